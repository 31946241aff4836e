#pragma once

#include <array>
#include <memory>
#include <vector>

#include "quillmoor/platform/entities/entity_manager.h"
#include "quillmoor/platform/entities/system.h"

namespace quillmoor::entities {

// Entities, and the systems that work on them. A new world has the three groups of a frame and the transform systems.
// Main thread only.
class World {
 public:
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  EntityManager& Entities() { return _entities; }
  const FrameTime& Time() const { return _time; }

  // The world's one system of this type. It lives as long as the world.
  template <class T>
  T& GetOrCreate() {
    System* const existing = Find(typeid(T));
    return static_cast<T&>(existing ? *existing : Adopt(std::make_unique<T>()));
  }

  // Runs one frame. Jobs that no system has waited for may go on until the next frame begins.
  void Update(const FrameTime& time);

 private:
  System* Find(std::type_index type) const;
  System& Adopt(std::unique_ptr<System> system);
  System& Keep(std::unique_ptr<System> system);

  EntityManager _entities;
  FrameTime _time;
  std::vector<std::unique_ptr<System>> _systems;
  std::array<System*, 3> _phases;
};

}  // namespace quillmoor::entities
