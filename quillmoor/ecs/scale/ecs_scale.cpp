#include "quillmoor/ecs/scale/ecs_scale.h"

#include <cmath>

#include "quillmoor/platform/entities/transforms.h"
#include "quillmoor/platform/entities/world.h"

namespace quillmoor::ecs {
namespace {

using entities::LocalToWorld;

glm::mat3 RotationOf(const glm::mat3& axes) {
  const glm::vec3 normal = glm::cross(axes[0], axes[1]);
  const float xSquared = glm::dot(axes[0], axes[0]);
  const float normalSquared = glm::dot(normal, normal);
  const float volume = glm::dot(normal, axes[2]);
  if (!std::isnormal(xSquared) || !std::isnormal(normalSquared) || !std::isnormal(volume)) return glm::mat3(1);

  // A negative scale mirrors the axes, which is no part of the rotation.
  const glm::vec3 x = axes[0] * (std::copysign(1.f, volume) / std::sqrt(xSquared));
  const glm::vec3 z = normal * (1 / std::sqrt(normalSquared));
  return {x, glm::cross(z, x), z};
}

struct ScaleJob {
  void operator()(const EcsScale& scale, LocalToWorld& matrix) const {
    const glm::mat3 rotation = RotationOf(matrix.Value);
    for (int axis = 0; axis < 3; ++axis) matrix.Value[axis] = glm::vec4(rotation[axis] * scale.value[axis], 0);
    matrix.Value[3].w = 1;
  }
};

}  // namespace

void EcsScaleBaker::Bake(const EcsScaleAuthoring&, entities::Entity entity, entities::EntityManager& entities) const {
  entities.AddComponent(entity, EcsScale{});
}

EcsScaleFixSystemGroup::EcsScaleFixSystemGroup()
    : SystemGroup(entities::Placement().After<entities::TransformSystemGroup>()) {}

EcsScaleSystem::EcsScaleSystem() : System(entities::Placement().In<EcsScaleFixSystemGroup>()) {}

void EcsScaleSystem::OnCreate() {
  RequireForUpdate<EcsScale, LocalToWorld>();
}

void EcsScaleSystem::OnUpdate() {
  Dependency = Entities().ScheduleParallel(ScaleJob{}, Dependency);
}

}  // namespace quillmoor::ecs
