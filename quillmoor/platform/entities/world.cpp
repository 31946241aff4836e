#include "quillmoor/platform/entities/world.h"

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/entities/transforms.h"

namespace quillmoor::entities {

World::World()
    : _phases{&Keep(std::make_unique<InitializationSystemGroup>()), &Keep(std::make_unique<SimulationSystemGroup>()),
              &Keep(std::make_unique<LateSimulationSystemGroup>())} {
  GetOrCreate<LocalToWorldSystem>();
}

World::~World() {
  _entities.CompleteAllJobs();
  // Every system stops before any is destroyed, so that one may hand another a callback that holds it, as long as its
  // OnStopRunning takes the callback back.
  for (System* const phase : _phases) phase->StopRunning();
  for (auto index = _systems.size(); index-- > 0;) LogFailureOf([&] { _systems[index]->OnDestroy(); });
}

void World::Update(const FrameTime& time) {
  _entities.CompleteAllJobs();
  _time = time;
  for (System* const phase : _phases) phase->Update();
}

System* World::Find(std::type_index type) const {
  for (const auto& owned : _systems) {
    System& system = *owned;
    if (type == typeid(system)) return &system;
  }
  return nullptr;
}

System& World::Adopt(std::unique_ptr<System> system) {
  SystemGroup& group = system->_placement._group(*this);
  System& kept = Keep(std::move(system));
  kept.OnCreate();
  // Only now, so that a system whose creation failed never updates.
  group._members.push_back(&kept);
  return kept;
}

System& World::Keep(std::unique_ptr<System> system) {
  system->_world = this;
  return *_systems.emplace_back(std::move(system));
}

}  // namespace quillmoor::entities
