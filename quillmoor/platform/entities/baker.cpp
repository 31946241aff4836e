/*
 * Turns a branch of scene objects into entities in two stages: CreateBranch makes the entities
 * with their poses and parents, then the bakers add to them. The list of object and entity pairs
 * links the stages and lets a failure undo the entities. The root comes first in it, which is how
 * Bake finds its result.
 */
#include "quillmoor/platform/entities/baker.h"

#include "quillmoor/platform/entities/transforms.h"
#include "quillmoor/platform/render/transform.h"

namespace quillmoor::entities {
namespace {

struct Baked {
  const SceneObject* Object = nullptr;
  Entity Result;
};

LocalTransform LocalPose(const SceneObject& object) {
  const auto* const transform = object.GetComponent<render::Transform>();
  return transform ? LocalTransform{transform->Position, transform->Scale.x, transform->Rotation} : LocalTransform();
}

LocalTransform WorldPose(const SceneObject& object) {
  const LocalTransform local = LocalPose(object);
  if (!object.Parent()) return local;
  const LocalTransform above = WorldPose(*object.Parent());
  // The matrix gives the position with the ancestors' full scale applied, while the scales
  // multiply as single numbers: 2 below 3 gives 6.
  return {glm::vec3(render::LocalToWorld(object)[3]), above.Scale * local.Scale, above.Rotation * local.Rotation};
}

void CreateBranch(const SceneObject& object, Entity parent, EntityManager& entities, std::vector<Baked>& baked) {
  // The root's entity has no parent to supply the poses of the ancestors, so it takes the world
  // pose.
  const bool isRoot = parent == Entity();
  const Entity entity =
      entities.CreateEntity(isRoot ? WorldPose(object) : LocalPose(object), LocalToWorld{render::LocalToWorld(object)});
  baked.push_back({&object, entity});
  if (!isRoot) entities.AddComponent(entity, Parent{parent});
  for (const SceneObject* child : object.Children()) {
    // An inactive child leaves out its whole branch; the root is baked whether active or not.
    if (child->ActiveSelf()) CreateBranch(*child, entity, entities, baked);
  }
}

}  // namespace

Entity Bakers::Bake(const SceneObject& root, EntityManager& entities) const {
  std::vector<Baked> baked;
  try {
    CreateBranch(root, Entity(), entities, baked);
    for (const auto bake : _bakers) {
      for (const auto [object, entity] : baked) bake(*object, entity, entities);
    }
  } catch (...) {
    for (const auto [object, entity] : baked) entities.DestroyEntity(entity);
    throw;
  }
  return baked.front().Result;
}

}  // namespace quillmoor::entities
