/*
 * Wraps the update of a job system: the child schedules behind the pre-dependency, and the
 * resulting handle goes to the end sync point.
 */
#include "quillmoor/ecs/sync/system_base.h"

#include "quillmoor/ecs/sync/sync_points.h"
#include "quillmoor/platform/base/error.h"

namespace quillmoor::ecs {

using entities::JobHandle;

void QMSystemBase::SetPreDependency(JobHandle dependency) {
  *_dependency = dependency;
}

void QMSystemBase::OnUpdate() {
  // Looked up before the child runs, so that no job is scheduled without a place to join it.
  auto* const syncPoint = EndSyncPointSystem::Instance();
  if (!syncPoint) throw Error(ErrorKind::InvalidOperation, "There is no EndSyncPointSystem to join the jobs at");
  // Even after a failure, since the sync point's work counts on no job running.
  const ScopeExit handOver([&] { syncPoint->AddDependency(Dependency); });
  OnChildUpdate(JobHandle::Combine(*_dependency, Dependency));
}

bool QMSystemBase::Exists(entities::Entity entity) const {
  // As unsigned, an index of -1 becomes 4294967295 and fails the capacity check, so the lookup
  // gets only indices within the capacity.
  return entity != entities::Entity() && static_cast<std::uint32_t>(entity.Index) < Entities().EntityCapacity() &&
         Entities().Exists(entity);
}

}  // namespace quillmoor::ecs
