#pragma once

#include <typeindex>
#include <vector>

#include "quillmoor/platform/entities/entity_manager.h"

// Systems, which a world updates once a frame, and the groups that order them. Main thread only.

namespace quillmoor::entities {

class SystemGroup;
class World;

// The clocks of one frame, in seconds.
struct FrameTime {
  float DeltaTime = 0;
  float UnscaledDeltaTime = 0;
  float FixedUnscaledTime = 0;  // at the latest fixed step
};

// Where a system updates: `Placement().In<SomeGroup>().After<Other>()`. The group is the simulation group unless one is
// named. An order counts only among the members of one group; where none is given, the older system goes first.
class Placement {
 public:
  Placement();

  template <class Group>
  Placement& In() {
    _group = [](World& world) -> SystemGroup& { return GroupOf<Group>(world); };
    return *this;
  }

  template <class Other>
  Placement& Before() {
    _before.emplace_back(typeid(Other));
    return *this;
  }

  template <class Other>
  Placement& After() {
    _after.emplace_back(typeid(Other));
    return *this;
  }

 private:
  friend SystemGroup;
  friend World;

  // The world's type is a parameter because it is not complete here.
  template <class Group, class W>
  static Group& GroupOf(W& world) {
    return world.template GetOrCreate<Group>();
  }

  SystemGroup& (*_group)(World&) = nullptr;
  std::vector<std::type_index> _before;
  std::vector<std::type_index> _after;
};

// Made by `World::GetOrCreate`. What an update throws is logged, and the frame goes on with the next system.
class System {
 public:
  System(const System&) = delete;
  System& operator=(const System&) = delete;
  virtual ~System() = default;

  bool Enabled = true;

 protected:
  explicit System(Placement placement = {}) : _placement(std::move(placement)) {}

  virtual void OnCreate() {}
  virtual void OnUpdate() = 0;
  virtual void OnDestroy() {}

  // Around each stretch of frames in which the system updates.
  virtual void OnStartRunning() {}
  virtual void OnStopRunning() {}

  // The system updates only while some entity has all these components.
  template <class... Ts>
  void RequireForUpdate() {
    _requirements.push_back([](EntityManager& entities) { return entities.Count<Ts...>() > 0; });
  }

  // These three serve from `OnCreate` on.
  World& GetWorld() const { return *_world; }
  EntityManager& Entities() const;
  const FrameTime& Time() const;

  // The jobs that this system has scheduled. They are complete before it stops running.
  JobHandle Dependency;

 private:
  friend SystemGroup;
  friend World;

  void Update();
  void StopRunning();

  Placement _placement;
  World* _world = nullptr;
  std::vector<bool (*)(EntityManager&)> _requirements;
  bool _running = false;
};

// A system that updates its members, in their order.
class SystemGroup : public System {
 protected:
  using System::System;

  void OnUpdate() override;
  void OnStopRunning() override;

 private:
  friend World;

  static bool MustPrecede(const System& first, const System& second);
  void Sort();

  std::vector<System*> _members;
  std::vector<System*> _ordered;
};

// The three groups of every world, in the order of a frame.
class InitializationSystemGroup : public SystemGroup {};
class SimulationSystemGroup : public SystemGroup {};
class LateSimulationSystemGroup : public SystemGroup {};

}  // namespace quillmoor::entities
