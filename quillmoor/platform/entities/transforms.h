#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "quillmoor/platform/entities/system.h"

// Where entities are: the components that say it, and the system that derives the world matrix from them.

namespace quillmoor::entities {

// Turns about z, then x, then y.
inline glm::quat EulerRotation(glm::vec3 degrees) {
  const glm::vec3 half = glm::radians(degrees) * 0.5f;
  const glm::vec3 s = glm::sin(half);
  const glm::vec3 c = glm::cos(half);
  return {c.x * c.y * c.z + s.x * s.y * s.z, s.x * c.y * c.z + c.x * s.y * s.z, c.x * s.y * c.z - s.x * c.y * s.z,
          c.x * c.y * s.z - s.x * s.y * c.z};
}

// Relative to the entity's `Parent`, or else to the world.
struct LocalTransform {
  glm::mat4 ToMatrix() const {
    const glm::mat3 axes = glm::mat3_cast(Rotation) * Scale;
    return {glm::vec4(axes[0], 0), glm::vec4(axes[1], 0), glm::vec4(axes[2], 0), glm::vec4(Position, 1)};
  }

  glm::vec3 Position{0};
  float Scale = 1;
  glm::quat Rotation{1, 0, 0, 0};
};

// A parent that is gone or has no transform counts as the world.
struct Parent {
  Entity Value;
};

// Columns 0 to 2 are the scaled axes, column 3 is the position.
struct LocalToWorld {
  glm::mat4 Value{1};
};

class TransformSystemGroup : public SystemGroup {};

// Writes the `LocalToWorld` of every entity that has a `LocalTransform`.
class LocalToWorldSystem : public System {
 public:
  LocalToWorldSystem();

 protected:
  void OnUpdate() override;
};

}  // namespace quillmoor::entities
