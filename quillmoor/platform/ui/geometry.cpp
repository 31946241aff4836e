/*
 * Computes alignment shares, rectangle tests and mappings between widget spaces, with results that
 * depend on nothing but the values passed in.
 */
#include "quillmoor/platform/ui/geometry.h"

#include <glm/common.hpp>

namespace quillmoor::ui {

glm::vec2 ShareBefore(Alignment alignment) {
  const int index = static_cast<int>(alignment);
  // The enum runs row by row from the top: MiddleRight is 5, which gives (2, 1) * 0.5 = (1, 0.5).
  return glm::vec2(index % 3, index / 3) * 0.5f;
}

Rect Rect::Between(glm::vec2 corner, glm::vec2 opposite) {
  const glm::vec2 min = glm::min(corner, opposite);
  const glm::vec2 size = glm::abs(opposite - corner);
  return {min.x, min.y, size.x, size.y};
}

bool Rect::Contains(glm::vec2 point) const {
  return point.x >= X && point.x < X + Width && point.y >= Y && point.y < Y + Height;
}

bool Rect::Overlaps(const Rect& other) const {
  return X < other.X + other.Width && X + Width > other.X && Y < other.Y + other.Height && Y + Height > other.Y;
}

Rect Rect::Intersection(const Rect& other) const {
  const glm::vec2 min = glm::max(Min(), other.Min());
  // The max keeps Between from swapping the corners of rectangles that lie apart: spans 0 to 2 and
  // 5 to 7 give width 0 at 5.
  return Between(min, glm::max(min, glm::min(Max(), other.Max())));
}

Rect Mapping::Bounds(const Rect& rect) const {
  const glm::vec2 center = Point(rect.Center());
  const glm::vec2 half = (glm::abs(Right * rect.Width) + glm::abs(Up * rect.Height)) * 0.5f;
  return Rect::Between(center - half, center + half);
}

std::optional<Mapping> Mapping::Inverse() const {
  const float determinant = Right.x * Up.y - Up.x * Right.y;
  if (determinant == 0) return std::nullopt;
  Mapping inverse{glm::vec2(Up.y, -Right.y) / determinant, glm::vec2(-Up.x, Right.x) / determinant};
  // Vector does not read the origin, so it already works here.
  inverse.Origin = -inverse.Vector(Origin);
  return inverse;
}

}  // namespace quillmoor::ui
