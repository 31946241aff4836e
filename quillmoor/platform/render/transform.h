#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "quillmoor/platform/engine/scene.h"

namespace quillmoor::render {

// Places a scene object in three dimensions, relative to its parent. An object without one is where its parent is. Main
// thread only.
class Transform : public Component {
 public:
  explicit Transform(glm::vec3 position = glm::vec3(0), glm::quat rotation = {1, 0, 0, 0},
                     glm::vec3 scale = glm::vec3(1))
      : Position(position), Rotation(rotation), Scale(scale) {}

  glm::vec3 Position;
  glm::quat Rotation;
  glm::vec3 Scale;
};

glm::mat4 LocalToWorld(const SceneObject& object);
glm::mat4 WorldToLocal(const SceneObject& object);

}  // namespace quillmoor::render
