/*
 * Measures and draws single characters through SDL_ttf. Both paths get a font that suits the
 * character from a set of faces, opened on first use and kept. Measuring works at one large size
 * and remembers the result; drawing renders too large, averages down and tells where the picture
 * lies from the pen. Both resize the same font objects, so each sets the size anew.
 */
#include "host/desktop/fonts.h"

#include <map>

#include <SDL_ttf.h>

#include "host/desktop/sdl.h"
#include "quillmoor/platform/base/app_static.h"

namespace quillmoor::host {
namespace {

constexpr const char* kRegularFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kBoldFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr long kSimplifiedChineseFace = 2;
// Emoji and other symbols that the CJK face lacks, in outline so that they take the text's colour.
constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";

// The fonts' own grid, on which advances are whole numbers.
constexpr int kMeasuringSize = 1000;

struct SharedFonts {
  std::shared_ptr<Fonts> Value = std::make_shared<Fonts>();
};
AppStatic<SharedFonts> sharedFonts;

int DivideRoundingUp(int value) {
  return (value + Fonts::kFineness - 1) / Fonts::kFineness;
}

// Averages the coverage of `fine`, moved right and down by `shift`.
Bitmap ScaleDown(const SDL_Surface& fine, glm::ivec2 shift) {
  Bitmap picture(DivideRoundingUp(fine.w + shift.x), DivideRoundingUp(fine.h + shift.y));
  std::vector<int> sums(picture.Pixels().size());
  for (int y = 0; y < fine.h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(fine.pixels) + y * fine.pitch;
    // SDL's rows run from the top, the bitmap's from the bottom: unshifted, fine rows 0 to 3 of a
    // picture 12 high go to row 11.
    const int first = (picture.Height() - 1 - (y + shift.y) / Fonts::kFineness) * picture.Width();
    for (int x = 0; x < fine.w; ++x) sums[first + (x + shift.x) / Fonts::kFineness] += row[x];
  }
  for (std::size_t index = 0; index < sums.size(); ++index) {
    // Sixteen fine pixels at 255 add up to 4080, which gives 255 again; places that the surface
    // does not reach count as zero.
    picture.Pixels()[index] = {255, 255, 255,
                               static_cast<std::uint8_t>(sums[index] / Fonts::kFineness / Fonts::kFineness)};
  }
  return picture;
}

}  // namespace

struct Fonts::Faces {
  // The CJK face where it has the character, and else the fallback, which has no bold of its own.
  TTF_Font* Sized(char32_t character, bool bold, int size) {
    TTF_Font* font = Opened(bold ? Face::Bold : Face::Regular);
    if (!TTF_GlyphIsProvided32(font, character)) {
      if (TTF_Font* fallback = Opened(Face::Fallback); TTF_GlyphIsProvided32(fallback, character)) font = fallback;
    }
    // The size belongs to the kept font, so the returned pointer has it only until the next call
    // that picks the same face.
    TTF_SetFontSize(font, size);
    return font;
  }

  enum class Face { Regular, Bold, Fallback };

  TTF_Font* Opened(Face kind) {
    auto face = Open.find(kind);
    if (face == Open.end()) {
      TTF_Font* font = kind == Face::Fallback ? TTF_OpenFont(kFallbackFile, kMeasuringSize)
                                              : TTF_OpenFontIndex(kind == Face::Bold ? kBoldFile : kRegularFile,
                                                                  kMeasuringSize, kSimplifiedChineseFace);
      face = Open.emplace(kind, Own(font, TTF_CloseFont, "open the font")).first;
      TTF_SetFontHinting(font, TTF_HINTING_NONE);
    }
    return face->second.get();
  }

  std::map<Face, Owned<TTF_Font>> Open;
  std::map<std::pair<char32_t, bool>, float> Advances;
};

const std::shared_ptr<Fonts>& Fonts::Shared() {
  return sharedFonts->Value;
}

Fonts::Fonts() : _faces(std::make_unique<Faces>()) {
  if (TTF_Init() != 0) ThrowSdlError("start the font engine");
}

Fonts::~Fonts() {
  // The faces must close while the font engine still runs, so they cannot wait for the members'
  // own destruction.
  _faces.reset();
  TTF_Quit();
}

float Fonts::Advance(char32_t character, bool bold) {
  const auto known = _faces->Advances.find({character, bold});
  if (known != _faces->Advances.end()) return known->second;
  int advance = 0;
  TTF_GlyphMetrics32(_faces->Sized(character, bold, kMeasuringSize), character, nullptr, nullptr, nullptr, nullptr,
                     &advance);
  // A share of the font size: 500 on the grid of 1000 gives 0.5. If the metrics fail, 0 is
  // remembered.
  return _faces->Advances[{character, bold}] = static_cast<float>(advance) / kMeasuringSize;
}

CharacterPicture Fonts::Render(char32_t character, bool bold, int fineSize, int finePen) {
  TTF_Font* font = _faces->Sized(character, bold, fineSize);
  int left = 0;
  int top = 0;
  TTF_GlyphMetrics32(font, character, &left, nullptr, nullptr, &top, nullptr);

  // A shaded glyph is one byte of coverage a pixel. It begins further out when the character overhangs its cell.
  const Owned<SDL_Surface> fine(TTF_RenderGlyph32_Shaded(font, character, {255, 255, 255, 255}, {0, 0, 0, 255}),
                                SDL_FreeSurface);
  if (!fine) return {};
  const glm::ivec2 overhang(std::max(-left, 0), std::max(top, TTF_FontAscent(font)));
  // Whole pixels, so that the origin falls on a pixel edge before `finePen` moves it: with `left`
  // at -3 the overhang is 3, the margin 1 and the shift 4 - 3 = 1, which puts the origin 4 fine
  // pixels in.
  const glm::ivec2 margin(DivideRoundingUp(overhang.x), DivideRoundingUp(overhang.y));
  Bitmap picture = ScaleDown(*fine, margin * kFineness - overhang + glm::ivec2(finePen, 0));
  // With 9 pixels above the baseline in a picture 12 high, the lower edge lies 3 below the pen.
  const glm::ivec2 offset(-margin.x, margin.y - picture.Height());
  return {std::move(picture), offset};
}

}  // namespace quillmoor::host
