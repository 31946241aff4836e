/*
 * Keeps a list of timed callbacks for each sync point and runs those that are due in every update.
 * The end sync point first completes the jobs handed to it, so its callbacks can read what they
 * wrote. A static pointer for each of the two kinds leads callers to the latest system created.
 */
#include "quillmoor/ecs/sync/sync_points.h"

#include <algorithm>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/entities/world.h"

namespace quillmoor::ecs {
namespace {

AppStatic<StartSyncPointSystem*> startSystem;
AppStatic<EndSyncPointSystem*> endSystem;

}  // namespace

void SyncPointSystem::AddSyncPointWork(std::shared_ptr<WorkInfo> work, const System& caller) {
  if (!work) throw Error(ErrorKind::MissingArgument, "No sync-point work was given");
  // The caller's address is the key, so a system can have one item at each sync point.
  if (std::ranges::count(_syncPointWorkDic, &caller, &Registration::Caller) > 0) {
    throw Error(ErrorKind::InvalidArgument, "Sync-point work with the same key has already been added");
  }
  _syncPointWorkDic.push_back({&caller, std::move(work)});
  _modified = true;
}

void SyncPointSystem::RemoveSyncPointWork(const System& caller) {
  // Removing nothing does not count as a change, and an earlier change in the same round stays
  // noted.
  _modified |= std::erase_if(_syncPointWorkDic, [&](const auto& entry) { return entry.Caller == &caller; }) > 0;
}

void SyncPointSystem::OnUpdate() {
  const float now = Time().FixedUnscaledTime;
  _modified = false;
  for (const auto& registration : _syncPointWorkDic) {
    // A copy, because the callback may remove its own registration.
    const auto work = registration.Work;
    // With a duration of 0.5 and a last run at 10, the work is skipped at 10.25 and runs at 10.5.
    // A duration of 0 runs in every update.
    if (now - work->LastUpdateTime < work->UpdateDuration) continue;
    // Set before the call, so that work which throws also waits out its interval.
    work->LastUpdateTime = now;
    if (work->WorkCallback) work->WorkCallback();
    // Leaves before the loop advances, because a change to the vector may have invalidated its
    // iterators.
    if (_modified) throw Error(ErrorKind::InvalidOperation, "The sync-point work was modified while it ran");
  }
}

StartSyncPointSystem::StartSyncPointSystem()
    : SyncPointSystem(entities::Placement().In<entities::InitializationSystemGroup>()) {}

StartSyncPointSystem* StartSyncPointSystem::Instance() {
  return *startSystem;
}

void StartSyncPointSystem::OnCreate() {
  *startSystem = this;
}

void StartSyncPointSystem::OnDestroy() {
  SyncPointSystem::OnDestroy();
  // A newer system may have taken the place already, and must keep it.
  if (*startSystem == this) *startSystem = nullptr;
}

EndSyncPointSystem::EndSyncPointSystem()
    : SyncPointSystem(entities::Placement().In<entities::LateSimulationSystemGroup>()) {}

EndSyncPointSystem* EndSyncPointSystem::Instance() {
  return *endSystem;
}

void EndSyncPointSystem::OnCreate() {
  *endSystem = this;
}

void EndSyncPointSystem::OnUpdate() {
  entities::JobHandle::Combine(_dependencies).Complete();
  _dependencies.clear();
  SyncPointSystem::OnUpdate();
}

void EndSyncPointSystem::OnDestroy() {
  SyncPointSystem::OnDestroy();
  if (*endSystem == this) *endSystem = nullptr;
}

}  // namespace quillmoor::ecs
