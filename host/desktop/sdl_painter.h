#pragma once

#include <map>
#include <tuple>

#include "host/desktop/sdl.h"
#include "quillmoor/platform/ui/painter.h"

namespace quillmoor::host {

// Draws the widgets with an SDL renderer, which must outlive it. Main thread only.
class SdlPainter final : private ui::Painter {
 public:
  explicit SdlPainter(SDL_Renderer& renderer) : _renderer(&renderer) {}

  // The backdrop, and every canvas over it. Textures are kept for as long as each frame uses them.
  void DrawScreen();

 private:
  struct Stamp {
    Owned<SDL_Texture> Texture{nullptr, SDL_DestroyTexture};
    glm::ivec2 Size{0, 0};
    glm::ivec2 Offset{0, 0};
    bool Used = true;
  };

  void Clip(const ui::Rect& area) override;
  void DrawSprite(const ui::Sprite& sprite, const ui::Rect& rect, const ui::Mapping& toScreen,
                  const Color& tint) override;
  void DrawCharacter(char32_t character, glm::vec2 pen, float size, bool bold, const Color& color) override;

  Stamp MakeStamp(const Bitmap& picture, glm::ivec2 offset) const;
  void Print(Stamp& stamp, const SDL_Rect& area, const Color& tint, float degrees = 0) const;
  void Fill(const SDL_Rect& area, const Color& color) const;
  SDL_Rect ToPixels(const ui::Rect& rect) const;

  SDL_Renderer* _renderer;
  glm::ivec2 _screen{0, 0};
  bool _clippedAway = false;
  std::map<std::tuple<ui::Sprite, int, int, float>, Stamp> _sprites;  // by width, height and scale
  std::map<std::tuple<char32_t, bool, int, int>, Stamp> _characters;  // by boldness, size and pen
};

}  // namespace quillmoor::host
