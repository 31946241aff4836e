#pragma once

#include "quillmoor/platform/ui/sprite.h"

// Turns a sprite's shapes into pixels. Any thread may call these.

namespace quillmoor::host {

// How many pixels the sprite's shadows reach beyond its rectangle, at `scale` pixels a unit.
int ShadowMargin(const ui::SpriteArt& art, float scale);

// The shapes in a rectangle of `size` pixels, with the shadow margin all round.
Bitmap RasterizeShapes(const ui::SpriteArt& art, glm::ivec2 size, float scale);

}  // namespace quillmoor::host
