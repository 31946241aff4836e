#include "quillmoor/ecs/vertex_animation/baking/vector_utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace quillmoor::ecs {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The sphere map spreads -z over its whole rim. This point of the rim decodes to it exactly, in half precision too.
constexpr float kPackedMinusZ = 15.75f / 1024;

glm::vec3 UnitOrZero(const glm::vec3& vector) {
  const float length = glm::length(vector);
  return length > 0.00001f ? vector / length : glm::vec3(0);
}

// Rounding can take a unit vector's component just past 1.
float ArcCosine(float value) {
  return std::acos(std::clamp(value, -1.0f, 1.0f));
}

}  // namespace

float VectorUtils::EncodeFloat3ToFloat1(const glm::vec3& normal) {
  if (normal.z <= -1) return kPackedMinusZ;
  const glm::vec2 mapped = glm::clamp(glm::vec2(normal) / std::sqrt(8 * normal.z + 8) + 0.5f, 0.0f, 1.0f);
  return (mapped.y * 31 + std::floor(mapped.x * 31) * 32) / 1023;
}

glm::vec2 VectorUtils::DecodeFloat1ToFloat2(float packed) {
  const float bits = packed * 1024;
  const float high = std::floor(bits * 0.03125f);
  return glm::vec2(high, bits - 32 * high) / 31.5f;
}

glm::vec3 VectorUtils::DecodeFloat2ToFloat3(const glm::vec2& mapped) {
  const glm::vec2 centred = mapped * 4.0f - 2.0f;
  const float distance2 = glm::dot(centred, centred);
  // Packing rounds some normals near -z to just beyond the rim.
  const glm::vec3 normal(centred * std::sqrt(std::max(1 - distance2 / 4, 0.0f)), 1 - distance2 / 2);
  return glm::dot(normal, normal) > 1 ? glm::normalize(normal) : normal;
}

glm::vec2 VectorUtils::Float3ToFloat2(const glm::vec3& vector) {
  // The angle is that of x and y, and z gives only its sign.
  const float heading = ArcCosine(UnitOrZero({vector.x, 0, vector.y}).x) * (vector.z < 0 ? -1 : 1);
  return {std::nearbyint((heading / kPi + 1) * 0.5f * 15), std::nearbyint(ArcCosine(vector.y) / kPi * 15)};
}

glm::vec2 VectorUtils::FloatToFloat2(float packed) {
  return glm::vec2(std::fmod(256 * packed, 16.0f), std::floor(16 * packed)) / 15.0f;
}

glm::vec3 VectorUtils::Float2ToFloat3(const glm::vec2& angles) {
  const float heading = angles.x * 2 * kPi - kPi;
  const float height = (angles.y - 0.5f) * -2;
  const float reach = 1 - std::abs(height);
  return UnitOrZero({std::sin(heading + 2 * kPi) * reach, height, reach * std::cos(heading + kPi)});
}

}  // namespace quillmoor::ecs
