#pragma once

#include <glm/vec3.hpp>

#include "quillmoor/platform/entities/baker.h"
#include "quillmoor/platform/entities/system.h"

// A scale for each axis, which the local transform cannot hold. The system and the baker are for the main thread.

namespace quillmoor::ecs {

// Along the entity's own axes. It replaces whatever scale the transform systems put into the world matrix.
struct EcsScale {
  glm::vec3 value{0};
};

// Gives the entity a scale of zero, so that it stays invisible until something writes another.
class EcsScaleAuthoring : public Component {};

class EcsScaleBaker : public entities::Baker<EcsScaleAuthoring> {
 public:
  void Bake(const EcsScaleAuthoring&, entities::Entity entity, entities::EntityManager& entities) const override;
};

class EcsScaleFixSystemGroup : public entities::SystemGroup {
 public:
  EcsScaleFixSystemGroup();
};

// Rebuilds the world matrix of every entity that has an `EcsScale`. A matrix with an axis of length zero shows no
// rotation, and gets none.
class EcsScaleSystem : public entities::System {
 public:
  EcsScaleSystem();

 protected:
  void OnCreate() override;
  void OnUpdate() override;
};

}  // namespace quillmoor::ecs
