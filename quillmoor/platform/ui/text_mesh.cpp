/*
 * Lays out text in two stages. A reader first turns the string into glyphs that know their look
 * and width, and takes the markup out on the way. `LayOutText` then cuts that list into lines and
 * places each below the last, counting down from zero. When the full height is known, it drops the
 * white space and shifts the block to its height in the area. Widths come from the font metrics in
 * force at that moment, so a mesh made earlier keeps its old ones.
 */
#include "quillmoor/platform/ui/text_mesh.h"

#include <algorithm>
#include <span>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/ui/painter.h"

namespace quillmoor::ui {
namespace {

// As shares of the font size.
constexpr float kLineHeight = 1.4f;
// From the top of the line down to the baseline. At size 10 a line is 14 high and its baseline
// lies 10.7 below the top, which leaves 3.3 for descenders.
constexpr float kAscent = 1.07f;

// A text that was given exactly its own width must not wrap through rounding.
constexpr float kWrapTolerance = 0.01f;

// This list is consulted before any other rule, so a line does not break in front of these even
// after a space.
constexpr std::u32string_view kNeverStartsLine = U"，。、；：？！）》」』】”’,.;:?!)";
constexpr std::u32string_view kNeverEndsLine = U"（《「『【“‘(";

// One threshold stands for all wide scripts. Full-width punctuation lies above it too, while the
// curly quotes lie below and count as narrow.
bool IsIdeographic(char32_t character) {
  return character >= 0x2E80;
}

// Stands in until real metrics are installed, and ignores boldness. At size 10 a letter is 5 wide
// and an ideograph 10.
class EstimatedMetrics final : public FontMetrics {
 public:
  float Advance(char32_t character, bool) override { return IsIdeographic(character) ? 1 : 0.5f; }
};

struct Fonts {
  std::shared_ptr<FontMetrics> Metrics = std::make_shared<EstimatedMetrics>();
};
AppStatic<Fonts> fonts;

// Reads the characters of a text, each with its look and width but not yet its place.
class MarkupReader {
 public:
  MarkupReader(const TextStyle& style, TextMesh& mesh) : _style(style), _mesh(mesh) {}

  void Read(std::string_view text) {
    // The loop has no step of its own: either a tag is skipped as a whole or `NextCodePoint` moves
    // the position on.
    for (std::size_t position = 0; position < text.size();) {
      if (_style.RichText && text[position] == '<') {
        // Stops at whichever bracket comes first. In "a<<b>" the first "<" meets another "<", so
        // it is plain text, and the second one opens the tag.
        const auto end = text.find_first_of("<>", position + 1);
        if (end != text.npos && text[end] == '>' && ApplyTag(text.substr(position + 1, end - position - 1))) {
          position = end + 1;
          continue;
        }
      }
      Append(NextCodePoint(text, position));
    }
  }

 private:
  template <class T>
  static bool Push(std::vector<T>& stack, std::optional<T> value) {
    // A value that could not be parsed pushes nothing and returns false, so its tag stays visible
    // as text.
    if (value) stack.push_back(*value);
    return value.has_value();
  }

  template <class T>
  static bool Pop(std::vector<T>& stack) {
    // A closing tag with nothing to close is swallowed, not shown.
    if (!stack.empty()) stack.pop_back();
    return true;
  }

  // Returns whether the tag was understood; on false, `Read` shows it character by character.
  // Names must match exactly, so "</b >" is shown.
  bool ApplyTag(std::string_view tag) {
    const auto equals = tag.find('=');
    if (equals != tag.npos) {
      return Open(Trim(tag.substr(0, equals)), TrimEnd(TrimStart(Trim(tag.substr(equals + 1)), '"'), '"'));
    }
    if (tag == "/color") return Pop(_colors);
    if (tag == "/size") return Pop(_sizes);
    if (tag == "b" || tag == "/b") {
      // Bold and underline are switches, not stacks: one closing tag ends them however often they
      // were opened. Colours and sizes do nest.
      _bold = tag == "b";
    } else if (tag == "u" || tag == "/u") {
      _underlined = tag == "u";
    } else if (tag == "/link") {
      _link = -1;
    } else if (tag == "br") {
      // Takes the same path as a newline in the text, so it breaks the line even when wrapping is
      // off.
      Append('\n');
    } else {
      return false;
    }
    return true;
  }

  bool Open(std::string_view name, std::string_view value) {
    if (name == "color") return Push(_colors, Color::FromHex(value));
    if (name == "size") return Push(_sizes, TryParseInteger<std::uint8_t>(value));
    if (name != "link") return false;
    // Taken before the push, so it is the index of the entry about to be added. Two links with the
    // same id get separate entries.
    _link = static_cast<int>(_mesh.Links.size());
    _mesh.Links.push_back({.Id = std::string(value)});
    return true;
  }

  void Append(char32_t character) {
    // Makes "\r\n" count as one line break.
    if (character == '\r') return;
    // Collected here because white space later disappears from the glyphs but belongs to the
    // link's text.
    if (_link >= 0) AppendCodePoint(_mesh.Links[_link].Text, character);
    Glyph glyph{.Character = character,
                .Size = _sizes.empty() ? _style.FontSize : _sizes.back(),
                .Bold = _style.Bold || _bold,
                .Underlined = _underlined,
                .Link = _link};
    if (!_colors.empty()) glyph.Color = _colors.back();
    // Control characters such as a tab are measured as a space.
    glyph.Box.Width = CurrentFontMetrics().Advance(character < ' ' ? ' ' : character, glyph.Bold) * glyph.Size;
    // A newline takes no width but keeps its size, which gives an empty line its height.
    if (character == '\n') glyph.Box.Width = 0;
    _mesh.Glyphs.push_back(glyph);
  }

  const TextStyle& _style;
  TextMesh& _mesh;
  std::vector<Color> _colors;
  std::vector<std::uint8_t> _sizes;
  bool _bold = false;
  bool _underlined = false;
  int _link = -1;
};

// The prohibitions come first because "吗" and "，" are both wide and would otherwise allow a break
// between them. Between narrow characters only white space gives one.
bool MayBreakBetween(char32_t before, char32_t after) {
  if (kNeverStartsLine.find(after) != kNeverStartsLine.npos) return false;
  if (kNeverEndsLine.find(before) != kNeverEndsLine.npos) return false;
  return IsWhiteSpace(before) || IsIdeographic(before) || IsIdeographic(after);
}

// How many glyphs go on the next line; at least one. A word that is wider than a line is cut.
std::size_t NextLineLength(std::span<const Glyph> glyphs, std::optional<float> room) {
  float width = 0;
  std::size_t lastBreak = 0;
  for (std::size_t index = 0; index < glyphs.size(); ++index) {
    const char32_t character = glyphs[index].Character;
    if (character == '\n') return index + 1;
    width += glyphs[index].Box.Width;
    // The first glyph is never too wide, which guarantees progress. White space may hang over the
    // edge, though its width counts for what follows.
    if (index == 0 || IsWhiteSpace(character)) continue;
    if (MayBreakBetween(glyphs[index - 1].Character, character)) lastBreak = index;
    // The break just before this glyph has been noted already, so it can be used. With "abcdefgh"
    // at size 10 and room for 25, "f" reaches 30 without any break, and the line is cut to
    // "abcde".
    if (room && width > *room + kWrapTolerance) return lastBreak > 0 ? lastBreak : index;
  }
  return glyphs.size();
}

// Places a line below the given height and returns its size, which leaves out trailing white space.
glm::vec2 PlaceLine(std::span<Glyph> line, const TextStyle& style, const Rect& area, float top) {
  // The largest glyph sets the height and baseline of the whole line. The line must not be empty,
  // which `NextLineLength` sees to.
  const float fontSize = std::ranges::max(line, {}, &Glyph::Size).Size;
  glm::vec2 size(0, fontSize * kLineHeight);
  float pen = 0;
  for (Glyph& glyph : line) {
    glyph.Box = {pen, top - size.y, glyph.Box.Width, size.y};
    glyph.Baseline = top - fontSize * kAscent;
    pen += glyph.Box.Width;
    // Spaces between words are included once a visible glyph follows them; those at the end are
    // not.
    if (!IsWhiteSpace(glyph.Character)) size.x = pen;
  }
  const float left = area.X + (area.Width - size.x) * ShareBefore(style.Alignment).x;
  for (Glyph& glyph : line) glyph.Box.X += left;
  return size;
}

}  // namespace

// Must not be null, since `CurrentFontMetrics` dereferences it unchecked.
void InstallFontMetrics(std::shared_ptr<FontMetrics> metrics) {
  fonts->Metrics = std::move(metrics);
}

FontMetrics& CurrentFontMetrics() {
  return *fonts->Metrics;
}

// Index 6 is corner 2 of glyph 1, its bottom right. An index past the last glyph throws.
glm::vec2 TextMesh::Vertex(int index) const {
  const Rect& box = Glyphs.at(index / 4).Box;
  const int corner = index % 4;
  return {corner == 1 || corner == 2 ? box.Max().x : box.X, corner < 2 ? box.Max().y : box.Y};
}

TextMesh LayOutText(std::string_view text, const TextStyle& style, const Rect& area) {
  TextMesh mesh;
  MarkupReader(style, mesh).Read(text);

  const auto room = style.Wrap ? std::optional(area.Width) : std::nullopt;
  float depth = 0;
  // The span looks into the mesh's own vector, so no glyph may be added or removed until the loop
  // is done. A newline at the very end adds no further line.
  for (std::span<Glyph> rest = mesh.Glyphs; !rest.empty();) {
    const auto line = rest.first(NextLineLength(rest, room));
    const glm::vec2 size = PlaceLine(line, style, area, -depth);
    // The height is taken before the spacing is applied, so the spacing acts between lines and not
    // below the last. Two lines of size 10 at spacing 1.5 are 21 + 14 = 35 high.
    mesh.Size = {std::max(mesh.Size.x, size.x), depth + size.y};
    depth += size.y * style.LineSpacing;
    rest = rest.subspan(line.size());
  }

  // Has to wait until here, because white space takes up width and decides where lines break.
  std::erase_if(mesh.Glyphs, [](const Glyph& glyph) { return IsWhiteSpace(glyph.Character); });
  const float top = area.Max().y - (area.Height - mesh.Size.y) * ShareBefore(style.Alignment).y;
  for (Glyph& glyph : mesh.Glyphs) {
    glyph.Box.Y += top;
    glyph.Baseline += top;
  }
  return mesh;
}

}  // namespace quillmoor::ui
