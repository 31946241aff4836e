#pragma once

#include <optional>

#include <boost/describe/enum.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// The plain values of widget geometry. In every space x grows to the right and y grows upward.

namespace quillmoor::ui {

// Also the index into a vector.
enum Axis { kHorizontal = 0, kVertical = 1 };

BOOST_DEFINE_ENUM_CLASS(Alignment, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight)

// The share of the free room that lies to the left of, and above, what is aligned.
glm::vec2 ShareBefore(Alignment alignment);

// X and Y are the lower-left corner.
struct Rect {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;

  static Rect Between(glm::vec2 corner, glm::vec2 opposite);

  glm::vec2 Min() const { return {X, Y}; }
  glm::vec2 Max() const { return {X + Width, Y + Height}; }
  glm::vec2 Size() const { return {Width, Height}; }
  glm::vec2 Center() const { return {X + Width / 2, Y + Height / 2}; }

  bool Contains(glm::vec2 point) const;

  // Rectangles that only touch do not overlap.
  bool Overlaps(const Rect& other) const;
  Rect Intersection(const Rect& other) const;

  bool operator==(const Rect&) const = default;
};

struct Padding {
  float Left = 0;
  float Right = 0;
  float Top = 0;
  float Bottom = 0;

  glm::vec2 Leading() const { return {Left, Top}; }
  glm::vec2 Total() const { return {Left + Right, Top + Bottom}; }

  bool operator==(const Padding&) const = default;
};

// Carries points from one space into another: where the two unit vectors and the origin land.
struct Mapping {
  glm::vec2 Right{1, 0};
  glm::vec2 Up{0, 1};
  glm::vec2 Origin{0, 0};

  glm::vec2 Point(glm::vec2 point) const { return Origin + Vector(point); }
  glm::vec2 Vector(glm::vec2 vector) const { return Right * vector.x + Up * vector.y; }

  // The smallest upright rectangle around the mapped one.
  Rect Bounds(const Rect& rect) const;

  // The mapping that applies `inner` first.
  Mapping operator*(const Mapping& inner) const { return {Vector(inner.Right), Vector(inner.Up), Point(inner.Origin)}; }

  // Absent when a scale is zero.
  std::optional<Mapping> Inverse() const;
};

}  // namespace quillmoor::ui
