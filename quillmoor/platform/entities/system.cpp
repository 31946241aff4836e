/*
 * Updates systems and puts the members of a group in order. A group is itself a system, so one
 * call walks the whole tree: a group's OnUpdate updates its members, and its OnStopRunning stops
 * them. The _running flag pairs the start and stop hooks, so a system that was not running gets no
 * stop.
 */
#include "quillmoor/platform/entities/system.h"

#include <algorithm>
#include <utility>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/entities/world.h"

namespace quillmoor::entities {

Placement::Placement() {
  In<SimulationSystemGroup>();
}

EntityManager& System::Entities() const {
  return _world->Entities();
}

const FrameTime& System::Time() const {
  return _world->Time();
}

void System::Update() {
  if (!Enabled || !std::ranges::all_of(_requirements, [this](auto isMet) { return isMet(Entities()); })) {
    return StopRunning();
  }
  LogFailureOf([this] {
    if (!std::exchange(_running, true)) OnStartRunning();
    OnUpdate();
  });
}

void System::StopRunning() {
  if (!std::exchange(_running, false)) return;
  Dependency.Complete();
  LogFailureOf([this] { OnStopRunning(); });
}

void SystemGroup::OnUpdate() {
  // World only appends to _members, so a difference in size is enough to show that the order is
  // stale.
  if (_ordered.size() != _members.size()) Sort();
  for (System* const member : _ordered) member->Update();
}

void SystemGroup::OnStopRunning() {
  for (System* const member : _ordered) member->StopRunning();
}

bool SystemGroup::MustPrecede(const System& first, const System& second) {
  return std::ranges::count(first._placement._before, std::type_index(typeid(second))) > 0 ||
         std::ranges::count(second._placement._after, std::type_index(typeid(first))) > 0;
}

void SystemGroup::Sort() {
  _ordered.clear();
  for (auto waiting = _members; !waiting.empty();) {
    // Takes the first one waiting that no other must precede, so ties keep the order of creation.
    // Members A, B, C with A after C come out as B, C, A.
    auto next = std::ranges::find_if(waiting, [&](const System* candidate) {
      return std::ranges::none_of(waiting, [&](const System* other) { return MustPrecede(*other, *candidate); });
    });
    if (next == waiting.end()) {
      LogError("The systems of {} are ordered in a circle", typeid(*this).name());
      // Taking the oldest breaks the circle, so the loop ends and every member still updates.
      next = waiting.begin();
    }
    _ordered.push_back(*next);
    waiting.erase(next);
  }
}

}  // namespace quillmoor::entities
