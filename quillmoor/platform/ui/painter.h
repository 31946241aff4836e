#pragma once

#include <memory>

#include "quillmoor/platform/ui/sprite.h"

// What the widgets need of their host: the width of a character, and something to draw with. Main thread only.

namespace quillmoor::ui {

class FontMetrics {
 public:
  virtual ~FontMetrics() = default;

  // How far the pen moves, as a share of the font size.
  virtual float Advance(char32_t character, bool bold) = 0;
};

// Install it before the first text is laid out. Until then, and after a shutdown, widths are estimated.
void InstallFontMetrics(std::shared_ptr<FontMetrics> metrics);
FontMetrics& CurrentFontMetrics();

// Positions are screen pixels from the lower-left corner.
class Painter {
 public:
  virtual ~Painter() = default;

  // Nothing is drawn outside the area until the next call.
  virtual void Clip(const Rect& area) = 0;

  // Without a sprite the rectangle is filled with the tint.
  virtual void DrawSprite(const Sprite& sprite, const Rect& rect, const Mapping& toScreen, const Color& tint) = 0;

  // `pen` is the character's start on the baseline.
  virtual void DrawCharacter(char32_t character, glm::vec2 pen, float size, bool bold, const Color& color) = 0;
};

}  // namespace quillmoor::ui
