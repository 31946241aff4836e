#include "host/desktop/shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

// Every shape is a signed distance, negative inside, from which smooth edges, outlines and blur all follow.

namespace quillmoor::host {
namespace {

using ui::Shape;
using ui::ShapeKind;

float DistanceToBox(glm::vec2 point, glm::vec2 half, float radius) {
  radius = std::min({radius, half.x, half.y});
  const glm::vec2 beyond = glm::abs(point) - half + radius;
  return glm::length(glm::max(beyond, 0.f)) + std::min(std::max(beyond.x, beyond.y), 0.f) - radius;
}

float DistanceToSegment(glm::vec2 point, glm::vec2 from, glm::vec2 to) {
  const glm::vec2 span = to - from;
  const float along = from == to ? 0 : std::clamp(glm::dot(point - from, span) / glm::dot(span, span), 0.f, 1.f);
  return glm::distance(point, from + span * along);
}

float DistanceToPath(glm::vec2 point, const Shape& shape) {
  const bool closed = shape.Kind == ShapeKind::Polygon;
  glm::vec2 from = closed ? shape.Points.back() : shape.Points.front();
  float distance = glm::distance(point, from);
  bool inside = false;
  for (const glm::vec2 to : shape.Points) {
    distance = std::min(distance, DistanceToSegment(point, from, to));
    if ((from.y > point.y) != (to.y > point.y)) {
      inside ^= point.x < glm::mix(from.x, to.x, (point.y - from.y) / (to.y - from.y));
    }
    from = to;
  }
  return closed && inside ? -distance : distance;
}

float DistanceToArc(glm::vec2 point, const Shape& shape) {
  point -= shape.Points.front();
  const float sweep = glm::radians(shape.Sweep);
  const float angle = glm::pi<float>() - std::atan2(point.x, point.y);
  if (shape.Sweep >= 360 || angle <= sweep) return glm::length(point) - shape.Radius;
  const glm::vec2 end = glm::vec2(std::sin(sweep), -std::cos(sweep)) * shape.Radius;
  return std::min(glm::distance(point, {0, -shape.Radius}), glm::distance(point, end));
}

// `point` counts pixels from the middle of the rectangle, upward.
float Coverage(const Shape& shape, glm::vec2 point, glm::vec2 size, glm::vec2 grid, float scale) {
  float distance = 0;
  if (shape.Kind == ShapeKind::Box) {
    distance = DistanceToBox(point + glm::vec2(0, shape.Drop * scale), size / 2.f, shape.Radius * scale);
    if (shape.Blur > 0) return 1 - glm::smoothstep(-1.f, 1.f, distance / (shape.Blur * scale));
    if (shape.Stroke > 0) distance = std::max(distance, -distance - shape.Stroke * scale);
  } else {
    const float pixelsPerCell = std::min(size.x / grid.x, size.y / grid.y);
    const glm::vec2 onGrid = glm::vec2(point.x, -point.y) / pixelsPerCell + grid / 2.f;
    distance = shape.Kind == ShapeKind::Arc ? DistanceToArc(onGrid, shape) : DistanceToPath(onGrid, shape);
    if (shape.Stroke > 0) distance = std::abs(distance) - shape.Stroke / 2;
    distance *= pixelsPerCell;
  }
  return std::clamp(0.5f - distance, 0.f, 1.f);
}

Color Over(const Color& below, const Color& above, float coverage) {
  const float alpha = above.A * coverage;
  if (alpha <= 0) return below;
  const float total = alpha + below.A * (1 - alpha);
  const float share = alpha / total;
  return {glm::mix(below.R, above.R, share), glm::mix(below.G, above.G, share), glm::mix(below.B, above.B, share),
          total};
}

}  // namespace

int ShadowMargin(const ui::SpriteArt& art, float scale) {
  float reach = 0;
  for (const Shape& shape : art.Shapes) reach = std::max(reach, shape.Blur + std::abs(shape.Drop));
  return static_cast<int>(std::ceil(reach * scale));
}

Bitmap RasterizeShapes(const ui::SpriteArt& art, glm::ivec2 size, float scale) {
  const glm::ivec2 whole = size + 2 * ShadowMargin(art, scale);
  Bitmap picture(whole.x, whole.y);
  auto pixel = picture.Pixels().begin();
  for (int y = 0; y < whole.y; ++y) {
    for (int x = 0; x < whole.x; ++x) {
      const glm::vec2 point = glm::vec2(x, y) + 0.5f - glm::vec2(whole) / 2.f;
      Color color = kTransparent;
      for (const Shape& shape : art.Shapes)
        color = Over(color, shape.Color, Coverage(shape, point, size, art.Grid, scale));
      *pixel++ = Pixel::From(color);
    }
  }
  return picture;
}

}  // namespace quillmoor::host
