/*
 * Implements the clock readings, the bit fields and the plane geometry as functions without state.
 * The bit functions share one template for both widths. The geometry is built up from two
 * measures: the signed side of a line, which decides the triangle and the fan's wedge, and the
 * distance between points, with the segment, rectangle and fan tests combining them.
 */
#include "quillmoor/kit/math/math_util.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "quillmoor/platform/base/date_time.h"

namespace quillmoor::kit {
namespace {

using std::chrono::milliseconds;

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;

template <class Word>
struct Bits {
  static constexpr Word kAll = ~Word{0};
  static constexpr unsigned kWidth = std::numeric_limits<Word>::digits;

  // Shifting by the full width is undefined in C++, so counts wrap. A negative index arrives as a
  // large unsigned number and wraps as well: -1 becomes the top bit.
  static unsigned Shift(unsigned count) { return count % kWidth; }

  // The mask clears the bits before `first`, and the shift drops those from `end` on. For
  // 0xABCD1234 with 4 and 12 the mask leaves 0x0BCD1234, and shifting by 20 gives 0xBC.
  static Word FromHigh(Word value, unsigned first, unsigned end) {
    return (value & (kAll >> Shift(first))) >> Shift(kWidth - end);
  }

  // The mirror image: for 0xABCD1234 with 4 and 12 the mask keeps the low 12 bits, 0x234, and
  // shifting by 4 gives 0x23.
  static Word FromLow(Word value, unsigned first, unsigned end) {
    return (value & (kAll >> Shift(kWidth - end))) >> Shift(first);
  }
};

// Turns counterclockwise for positive angles, with y pointing up.
glm::vec2 Rotated(glm::vec2 vector, float radians) {
  const float cosine = std::cos(radians);
  const float sine = std::sin(radians);
  return {vector.x * cosine - vector.y * sine, vector.x * sine + vector.y * cosine};
}

// Compares squares, which needs no root and keeps the exact touch in whole-number cases such as 3,
// 4, 5.
bool IsWithin(glm::vec2 offset, float radius) {
  return glm::dot(offset, offset) <= radius * radius;
}

}  // namespace

std::int64_t MathUtil::NowMillisecond() {
  return std::chrono::floor<milliseconds>(DateTime::Now().SinceYearOne()).count();
}

std::uint64_t MathUtil::GetTimeNow() {
  constexpr std::chrono::microseconds kHalf(500);
  // Adding half a millisecond before rounding down rounds to the nearest: 7.5 ms becomes 8, and
  // 7.4 ms stays 7.
  return std::chrono::floor<milliseconds>(DateTime::Now() - DateTime(1970, 1, 1) + kHalf).count();
}

std::uint32_t MathUtil::getIntegerSomeBit(std::uint32_t value, int n1, int n2) {
  return Bits<std::uint32_t>::FromHigh(value, n1, n2);
}

std::uint64_t MathUtil::getUint64SomeBit(std::uint64_t value, int n1, int n2) {
  return Bits<std::uint64_t>::FromHigh(value, n1, n2);
}

std::uint32_t MathUtil::getIntegerSomeBit_FromLow(std::uint32_t value, int n1, int n2) {
  return Bits<std::uint32_t>::FromLow(value, n1, n2);
}

std::uint64_t MathUtil::getIntegerSomeBit64_FromLow(std::uint64_t value, int n1, int n2) {
  return Bits<std::uint64_t>::FromLow(value, n1, n2);
}

int MathUtil::GetBit(std::int32_t mask, int index) {
  // Shifting a negative mask copies the sign bit downwards, so the final `& 1` is what makes bit
  // 31 read as 1 and not -1.
  return (mask >> Bits<std::uint32_t>::Shift(index)) & 1;
}

void MathUtil::SetBit(std::int32_t& mask, int index) {
  mask |= 1 << Bits<std::uint32_t>::Shift(index);
}

float MathUtil::DistanceBetweenTwoPoints(float x1, float y1, float x2, float y2) {
  return std::hypot(x2 - x1, y2 - y1);
}

// The cross product of the line and the point's offset. Its size grows with the line's length, so
// only its sign can be used without dividing by that length.
float MathUtil::EvaluatePointToLine(float x, float y, float x1, float y1, float x2, float y2) {
  // Taken about P1, and in double, so that a point at either end gives exactly 0.
  return static_cast<float>(double{y2 - y1} * (x - x1) - double{x2 - x1} * (y - y1));
}

// P1 and P2 must differ, since for equal points this is 0 / 0, which is NaN.
float MathUtil::DistanceFromPointToLine(float x, float y, float x1, float y1, float x2, float y2) {
  return std::abs(EvaluatePointToLine(x, y, x1, y1, x2, y2)) / DistanceBetweenTwoPoints(x1, y1, x2, y2);
}

// Inside, the point is on the same side of all three edges. Accepting either sign lets the corners
// run clockwise or counterclockwise.
bool MathUtil::IsPointInTriangle(float x, float y, float x1, float y1, float x2, float y2, float x3, float y3) {
  const auto [lowest, highest] =
      std::minmax({EvaluatePointToLine(x, y, x1, y1, x2, y2), EvaluatePointToLine(x, y, x2, y2, x3, y3),
                   EvaluatePointToLine(x, y, x3, y3, x1, y1)});
  return lowest >= 0 || highest <= 0;
}

bool MathUtil::IsCircleIntersectLineSeg(float x, float y, float r, float x1, float y1, float x2, float y2) {
  const glm::vec2 centre(x - x1, y - y1);
  const glm::vec2 segment(x2 - x1, y2 - y1);
  const float squaredLength = glm::dot(segment, segment);
  // The nearest point's place on the segment, from 0 at P1 to 1 at P2. For centre (7, 4) and the
  // segment from (0, 0) to (4, 0) it is 28 / 16, clamped to 1, so the distance is taken from the
  // end. The test for a zero length avoids dividing by it.
  const float along = squaredLength > 0 ? std::clamp(glm::dot(centre, segment) / squaredLength, 0.f, 1.f) : 0;
  return IsWithin(centre - along * segment, r);
}

// The half axes must be perpendicular and not of zero length. With half axes of 4 and 2 along x
// and y, a centre at (7, 6) lies 4 and 3 beyond the sides, so a radius of 5 just reaches the
// corner.
bool MathUtil::IsCircleIntersectRectangle(float x, float y, float r, float x0, float y0, float x1, float y1, float x2,
                                          float y2) {
  // How far the centre lies beyond each pair of sides.
  const glm::vec2 beyond(DistanceFromPointToLine(x, y, x0, y0, x1, y1) - DistanceBetweenTwoPoints(x0, y0, x2, y2),
                         DistanceFromPointToLine(x, y, x0, y0, x2, y2) - DistanceBetweenTwoPoints(x0, y0, x1, y1));
  if (beyond.x > r || beyond.y > r) return false;
  // A value of 0 or less means the centre is between that pair of sides. Only when both are
  // positive is a corner the nearest point.
  return beyond.x <= 0 || beyond.y <= 0 || IsWithin(beyond, r);
}

bool MathUtil::IsCircleIntersectFan(float x, float y, float r, float x1, float y1, float x2, float y2, float theta) {
  const glm::vec2 apex(x1, y1);
  const glm::vec2 axis(x2 - x1, y2 - y1);
  // The axis length is the fan's radius, so this drops circles that do not reach the full disc.
  if (!isCollisionWithCircle(x, y, x1, y1, r, glm::length(axis))) return false;
  const auto left = apex + Rotated(axis, theta / 2);
  const auto right = apex + Rotated(axis, -theta / 2);
  // For an opening of up to pi, being right of the left edge and left of the right edge means
  // lying between them. The order of points in the second call reverses that edge, so both tests
  // want the same sign.
  const bool betweenEdges = EvaluatePointToLine(x, y, x1, y1, left.x, left.y) >= 0 &&
                            EvaluatePointToLine(x, y, right.x, right.y, x1, y1) >= 0;
  // A centre outside the wedge can still reach it across one of the straight edges.
  return betweenEdges || IsCircleIntersectLineSeg(x, y, r, x1, y1, left.x, left.y) ||
         IsCircleIntersectLineSeg(x, y, r, x1, y1, right.x, right.y);
}

bool MathUtil::isCollisionWithCircle(float x1, float y1, float x2, float y2, float r1, float r2) {
  return DistanceBetweenTwoPoints(x1, y1, x2, y2) <= r1 + r2;
}

// The result runs from -180 to 180.
float MathUtil::Vec2ToAngle(glm::vec2 v) {
  return std::atan2(v.y, v.x) * kDegreesPerRadian;
}

glm::vec2 MathUtil::AngleToVec2(float angle) {
  return Rotated({1, 0}, angle * kRadiansPerDegree);
}

}  // namespace quillmoor::kit
