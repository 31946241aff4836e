/*
 * Finds an object's world matrix by climbing through its parents, anew at each call.
 */
#include "quillmoor/platform/render/transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace quillmoor::render {

glm::mat4 LocalToWorld(const SceneObject& object) {
  const glm::mat4 parent = object.Parent() ? LocalToWorld(*object.Parent()) : glm::mat4(1);
  const auto* local = object.GetComponent<Transform>();
  if (!local) return parent;
  // A point is scaled first, then rotated, then moved, and only then placed by the parent.
  return glm::scale(glm::translate(parent, local->Position) * glm::mat4_cast(local->Rotation), local->Scale);
}

glm::mat4 WorldToLocal(const SceneObject& object) {
  return glm::inverse(LocalToWorld(object));
}

}  // namespace quillmoor::render
