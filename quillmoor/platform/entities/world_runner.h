#pragma once

#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/entities/world.h"

namespace quillmoor::entities {

// Owns a world and updates it in every frame of the engine. Main thread only.
class WorldRunner : public Component {
 public:
  World& GetWorld() { return _world; }

 protected:
  void OnUpdate() override {
    _world.Update({Time::Delta(), Time::UnscaledDelta(), static_cast<float>(Time::FixedUnscaled())});
  }

  void OnDisable() override { _world.Entities().CompleteAllJobs(); }

 private:
  World _world;
};

}  // namespace quillmoor::entities
