#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace quillmoor::ecs {

// Two lossy ways to pack a unit vector into one number from 0 to 1. Any thread may call them.
class VectorUtils {
 public:
  // A sphere map with 5 bits a component, as position maps hold their normals.
  static float EncodeFloat3ToFloat1(const glm::vec3& normal);
  static glm::vec2 DecodeFloat1ToFloat2(float packed);
  static glm::vec3 DecodeFloat2ToFloat3(const glm::vec2& mapped);
  static glm::vec3 DecodeFloat1ToFloat3(float packed) { return DecodeFloat2ToFloat3(DecodeFloat1ToFloat2(packed)); }

  // Heading and inclination with 4 bits each. Packing counts the steps from 0 to 15, unpacking from 0 to 1.
  static glm::vec2 Float3ToFloat2(const glm::vec3& vector);
  static float Float2ToFloat(const glm::vec2& steps) { return (steps.x + steps.y * 16) / 255; }
  static float Float3ToFloat(const glm::vec3& vector) { return Float2ToFloat(Float3ToFloat2(vector)); }
  static glm::vec2 FloatToFloat2(float packed);
  static glm::vec3 Float2ToFloat3(const glm::vec2& angles);
  static glm::vec3 FloatToFloat3(float packed) { return Float2ToFloat3(FloatToFloat2(packed)); }
};

}  // namespace quillmoor::ecs
