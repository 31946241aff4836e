#pragma once

#include <memory>
#include <vector>

#include "quillmoor/platform/base/bitmap.h"
#include "quillmoor/platform/ui/geometry.h"

namespace quillmoor::ui {

BOOST_DEFINE_ENUM_CLASS(ShapeKind, Box, Line, Polygon, Arc)

// One layer of a drawn sprite. A box follows the widget's rectangle and is measured in the widget's units. The other
// kinds are laid out on the sprite's grid, whose y grows downward and which is centred and scaled to fit.
struct Shape {
  ShapeKind Kind = ShapeKind::Box;
  quillmoor::Color Color = kWhite;
  float Stroke = 0;  // the width of the outline; 0 fills
  float Radius = 0;
  float Blur = 0;  // boxes only, like `Drop`, which moves a shadow down
  float Drop = 0;
  float Sweep = 360;  // degrees of an arc, clockwise from the top, around its one point
  std::vector<glm::vec2> Points;
};

// What an image shows: a picture stretched over its rectangle, or else shapes, which stay sharp at any size.
struct SpriteArt {
  Bitmap Picture;
  std::vector<Shape> Shapes;
  glm::vec2 Grid{24, 24};
};

// Immutable, so any thread may make and pass one. Null stands for no sprite.
using Sprite = std::shared_ptr<const SpriteArt>;

inline Sprite MakeSprite(Bitmap picture) {
  return std::make_shared<const SpriteArt>(SpriteArt{.Picture = std::move(picture)});
}

}  // namespace quillmoor::ui
