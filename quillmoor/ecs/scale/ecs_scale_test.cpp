/*
 * Runs whole world updates and checks the world matrices that come out, both for scales set
 * directly and for one that was baked.
 */
#include "quillmoor/ecs/scale/ecs_scale.h"

#include <gtest/gtest.h>

#include "quillmoor/ecs/setup.h"
#include "quillmoor/platform/entities/transforms.h"

namespace quillmoor::ecs {
namespace {

TEST(EcsScale, ReplacesTheTransformsScaleAlongTheEntitysOwnAxes) {
  // A turn of 90 degrees about y takes x to -z and z to x, so the lengths 3, 0.5 and 1 give the
  // columns (0, 0, -3), (0, 0.5, 0) and (1, 0, 0).
  const glm::mat3 turned({0, 0, -3}, {0, 0.5f, 0}, {1, 0, 0});
  const glm::mat3 unturned({3, 0, 0}, {0, 0.5f, 0}, {0, 0, 1});
  // At 1e-5 the smallest measure, the squared normal, is about 1e-20, still a normal float, so the
  // rotation survives. At 0 it is lost.
  const std::pair<float, glm::mat3> cases[] = {{1, turned}, {2, turned}, {-2, turned}, {1e-5f, turned}, {0, unturned}};
  entities::World world;
  CreateSystems(world);
  for (const auto& [scale, axes] : cases) {
    const auto entity =
        world.Entities().CreateEntity(entities::LocalTransform{{1, 2, 3}, scale, entities::EulerRotation({0, 90, 0})},
                                      entities::LocalToWorld{}, EcsScale{{3, 0.5f, 1}});
    world.Update({});
    const auto matrix = world.Entities().GetComponent<const entities::LocalToWorld>(entity).Value;
    for (int axis = 0; axis < 3; ++axis) EXPECT_LT(glm::distance(matrix[axis], {axes[axis], 0}), 1e-5) << scale;
    EXPECT_EQ(matrix[3], glm::vec4(1, 2, 3, 1));
  }
}

TEST(EcsScale, TheBareAuthoringCollapsesItsEntityToAPoint) {
  auto& object = SceneObject::Create("Seed");
  object.AddComponent<EcsScaleAuthoring>();
  entities::World world;
  CreateSystems(world);
  const auto entity = CreateBakers().Bake(object, world.Entities());
  world.Update({});
  EXPECT_EQ(glm::mat3(world.Entities().GetComponent<const entities::LocalToWorld>(entity).Value), glm::mat3(0));
}

}  // namespace
}  // namespace quillmoor::ecs
