#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace quillmoor::kit {

// Clock readings, bit fields and plane geometry. Any thread may call it.
class MathUtil {
 public:
  static constexpr float SpringFactor = 0.2f;
  static constexpr float DampingFactor = 0.8944272f;
  static constexpr std::int32_t cSignMask = INT32_MIN;

  // The local wall clock in milliseconds: since year 1, and since 1970 to the nearest.
  static std::int64_t NowMillisecond();
  static std::uint64_t GetTimeNow();

  // Bits `n1` up to but not including `n2`, counted from the most significant or, `FromLow`, from the least. Here and
  // below, every shift is taken modulo the width.
  static std::uint32_t getIntegerSomeBit(std::uint32_t value, int n1, int n2);
  static std::uint64_t getUint64SomeBit(std::uint64_t value, int n1, int n2);
  static std::uint32_t getIntegerSomeBit_FromLow(std::uint32_t value, int n1, int n2);
  static std::uint64_t getIntegerSomeBit64_FromLow(std::uint64_t value, int n1, int n2);
  static int GetBit(std::int32_t mask, int index);
  static void SetBit(std::int32_t& mask, int index);

  static float DistanceBetweenTwoPoints(float x1, float y1, float x2, float y2);
  // Positive to the right of the line from P1 to P2, negative to its left.
  static float EvaluatePointToLine(float x, float y, float x1, float y1, float x2, float y2);
  static float DistanceFromPointToLine(float x, float y, float x1, float y1, float x2, float y2);

  // Touching counts in all of these.
  static bool IsPointInTriangle(float x, float y, float x1, float y1, float x2, float y2, float x3, float y3);
  static bool IsCircleIntersectLineSeg(float x, float y, float r, float x1, float y1, float x2, float y2);
  // The rectangle's centre is P0, and its half axes end at P1 and P2.
  static bool IsCircleIntersectRectangle(float x, float y, float r, float x0, float y0, float x1, float y1, float x2,
                                         float y2);
  // The fan's apex is P1, its axis ends at P2, and `theta` is its whole opening in radians.
  static bool IsCircleIntersectFan(float x, float y, float r, float x1, float y1, float x2, float y2, float theta);
  static bool isCollisionWithCircle(float x1, float y1, float x2, float y2, float r1, float r2);

  // In degrees.
  static float Vec2ToAngle(glm::vec2 v);
  static glm::vec2 AngleToVec2(float angle);
};

}  // namespace quillmoor::kit
