/*
 * Draws the backdrop and then the canvases with an SDL renderer. DrawScreen passes itself to
 * ui::DrawCanvases, whose sprites and characters become stamps: textures made at first use and
 * kept in two maps. Print marks a stamp as used, and at the end of the frame those without a mark
 * are dropped, so the maps hold only what the last frame drew. The screen size taken at the start
 * of the frame serves to flip y for SDL.
 */
#include "host/desktop/sdl_painter.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "host/desktop/fonts.h"
#include "host/desktop/shapes.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/ui/canvas.h"

namespace quillmoor::host {
namespace {

constexpr Color kSky{0.22f, 0.36f, 0.52f};
constexpr Color kGround{0.55f, 0.69f, 0.71f};

// Halves go up for negative values too: -2.5 gives -2, where std::round would give -3, so
// something crossing the edge of the screen moves in even steps.
int Rounded(float value) {
  return static_cast<int>(std::floor(value + 0.5f));
}

template <class Stamps>
void DropUnused(Stamps& stamps) {
  // Erasing comes first; the marks that are left are then cleared for the next frame to set anew.
  std::erase_if(stamps, [](const auto& entry) { return !entry.second.Used; });
  for (auto& [key, stamp] : stamps) stamp.Used = false;
}

}  // namespace

void SdlPainter::DrawScreen() {
  _screen = {Screen::Width(), Screen::Height()};
  // The clip of the last frame may still be set and would cut the backdrop.
  SDL_RenderSetClipRect(_renderer, nullptr);
  for (int row = 0; row < _screen.y; ++row) {
    const float share = static_cast<float>(row) / static_cast<float>(_screen.y);
    const auto mix = [&](float Color::* channel) { return glm::mix(kSky.*channel, kGround.*channel, share); };
    Fill({0, row, _screen.x, 1}, {mix(&Color::R), mix(&Color::G), mix(&Color::B)});
  }
  ui::RefreshCanvases();
  ui::DrawCanvases(*this);
  DropUnused(_sprites);
  DropUnused(_characters);
}

void SdlPainter::Clip(const ui::Rect& area) {
  const SDL_Rect pixels = ToPixels(area);
  // SDL takes an empty rectangle for no clipping at all.
  _clippedAway = SDL_RectEmpty(&pixels);
  SDL_RenderSetClipRect(_renderer, &pixels);
}

void SdlPainter::DrawSprite(const ui::Sprite& sprite, const ui::Rect& rect, const ui::Mapping& toScreen,
                            const Color& tint) {
  const glm::vec2 scale(glm::length(toScreen.Right), glm::length(toScreen.Up));
  const glm::vec2 center = toScreen.Point(rect.Center());
  const glm::vec2 half = rect.Size() * scale / 2.f;
  // The upright box around the mapped centre. Its rotation is left out here and handed to Print,
  // so turning a sprite needs no new texture.
  const SDL_Rect area = ToPixels(ui::Rect::Between(center - half, center + half));
  if (_clippedAway || SDL_RectEmpty(&area)) return;
  if (!sprite) return Fill(area, tint);

  const bool drawn = !sprite->Shapes.empty();
  // Shapes are rasterized for one size and scale, so each combination has its own stamp. A picture
  // has a single stamp under zeros, which SDL stretches to any area.
  const auto [entry, isNew] =
      _sprites.try_emplace(drawn ? std::tuple(sprite, area.w, area.h, scale.y) : std::tuple(sprite, 0, 0, 0.f));
  if (isNew)
    entry->second = MakeStamp(drawn ? RasterizeShapes(*sprite, {area.w, area.h}, scale.y) : sprite->Picture, {});
  // The stamp of a sprite with a shadow reaches past its rectangle on every side, so the area
  // grows by as much.
  const int margin = ShadowMargin(*sprite, scale.y);
  // SDL turns clockwise, the mapping counter-clockwise: a Right of (0, 1) is 90 degrees and is
  // passed as -90.
  Print(entry->second, {area.x - margin, area.y - margin, area.w + 2 * margin, area.h + 2 * margin}, tint,
        -glm::degrees(std::atan2(toScreen.Right.y, toScreen.Right.x)));
}

void SdlPainter::DrawCharacter(char32_t character, glm::vec2 pen, float size, bool bold, const Color& color) {
  const int fineSize = Rounded(size * Fonts::kFineness);
  if (_clippedAway || fineSize <= 0) return;
  const float column = std::floor(pen.x);
  // The part of a pixel that the pen is past its column, in steps of 1 / kFineness. It belongs to
  // the key, as a glyph is rendered anew for each step; vertically the pen goes to whole pixels.
  const int finePen = static_cast<int>((pen.x - column) * Fonts::kFineness);
  const auto [entry, isNew] = _characters.try_emplace({character, bold, fineSize, finePen});
  Stamp& stamp = entry->second;
  if (isNew) {
    const auto rendered = Fonts::Shared()->Render(character, bold, fineSize, finePen);
    stamp = MakeStamp(rendered.Picture, rendered.Offset);
  }
  const glm::ivec2 corner = glm::ivec2(column, Rounded(pen.y)) + stamp.Offset;
  // The corner is the lower one, counted from below. On a screen 100 high, a stamp 12 high with
  // its corner at 20 starts at row 68.
  Print(stamp, {corner.x, _screen.y - corner.y - stamp.Size.y, stamp.Size.x, stamp.Size.y}, color);
}

SdlPainter::Stamp SdlPainter::MakeStamp(const Bitmap& picture, glm::ivec2 offset) const {
  Stamp stamp{.Size = {picture.Width(), picture.Height()}, .Offset = offset};
  // A picture without pixels gets no texture, and Print passes over it.
  if (picture.Pixels().empty()) return stamp;
  Bitmap topDown = picture.UpsideDown();
  // The texture has its own copy of the pixels, so `topDown` may go afterwards.
  stamp.Texture.reset(SDL_CreateTextureFromSurface(_renderer, SurfaceOver(topDown).get()));
  SDL_SetTextureScaleMode(stamp.Texture.get(), SDL_ScaleModeLinear);
  return stamp;
}

void SdlPainter::Print(Stamp& stamp, const SDL_Rect& area, const Color& tint, float degrees) const {
  // Marked even without a texture; otherwise an empty stamp would be dropped and made again every
  // frame.
  stamp.Used = true;
  SDL_Texture* texture = stamp.Texture.get();
  if (!texture) return;
  const Pixel pixel = Pixel::From(tint);
  // The tint multiplies the texture's colours at drawing time, so one stamp serves every colour
  // and opacity.
  SDL_SetTextureColorMod(texture, pixel.R, pixel.G, pixel.B);
  SDL_SetTextureAlphaMod(texture, pixel.A);
  SDL_RenderCopyEx(_renderer, texture, nullptr, &area, degrees, nullptr, SDL_FLIP_NONE);
}

void SdlPainter::Fill(const SDL_Rect& area, const Color& color) const {
  const Pixel pixel = Pixel::From(color);
  SDL_SetRenderDrawBlendMode(_renderer, pixel.A == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, pixel.R, pixel.G, pixel.B, pixel.A);
  SDL_RenderFillRect(_renderer, &area);
}

// The size is rounded by itself, so that something which moves keeps its texture.
SDL_Rect SdlPainter::ToPixels(const ui::Rect& rect) const {
  // A rectangle 20.2 wide at 10.4 or at 10.6 is 20 pixels wide both times. Rounding its two edges
  // instead would give 21 and then 20, and with them two stamps.
  return {Rounded(rect.X), _screen.y - Rounded(rect.Max().y), Rounded(rect.Width), Rounded(rect.Height)};
}

}  // namespace quillmoor::host
