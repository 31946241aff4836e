#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/platform/base/color.h"
#include "quillmoor/platform/ui/geometry.h"

// Turns a text into placed characters. Main thread only.
//
// Rich text knows <b>, <u>, <color=#rrggbb>, <size=20> and <link="id"> with their closing tags, and <br>. Any other
// tag is shown as it stands.

namespace quillmoor::ui {

struct TextStyle {
  float FontSize = 18;
  float LineSpacing = 1;
  ui::Alignment Alignment = Alignment::MiddleLeft;
  bool Bold = false;
  bool Wrap = true;
  bool RichText = true;

  bool operator==(const TextStyle&) const = default;
};

// A displayed character. Its box is as wide as its advance and as high as its line.
struct Glyph {
  char32_t Character = 0;
  Rect Box;
  float Baseline = 0;
  float Size = 0;
  std::optional<quillmoor::Color> Color;  // absent for the label's own
  bool Bold = false;
  bool Underlined = false;
  int Link = -1;  // an index into the mesh's links
};

struct TextLink {
  std::string Id;
  std::string Text;
};

struct TextMesh {
  std::vector<Glyph> Glyphs;  // none for white space and tags
  std::vector<TextLink> Links;
  glm::vec2 Size{0, 0};

  // Every glyph has four vertices: top-left, top-right, bottom-right, bottom-left.
  int VertexCount() const { return static_cast<int>(Glyphs.size()) * 4; }
  glm::vec2 Vertex(int index) const;
};

TextMesh LayOutText(std::string_view text, const TextStyle& style, const Rect& area);

}  // namespace quillmoor::ui
