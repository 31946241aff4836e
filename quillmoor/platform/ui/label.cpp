/*
 * Lays out a label's text on demand and caches the displayed string, the mesh on screen and one
 * measuring mesh for each axis. `MarkVerticesDirty` drops them all, while `Update` notices a
 * changed style or area by comparing. Drawing and link lookup share the mesh on screen;
 * `PreferredSize` keeps to its own.
 */
#include "quillmoor/platform/ui/label.h"

#include <glm/geometric.hpp>

#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::ui {

void Label::SetText(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  MarkVerticesDirty();
}

void Label::SetPreprocessor(std::shared_ptr<TextPreprocessor> preprocessor) {
  _preprocessor = std::move(preprocessor);
  MarkVerticesDirty();
}

void Label::MarkVerticesDirty() {
  _displayed.reset();
  _shown.reset();
  _measured = {};
}

const TextMesh& Label::Mesh() {
  // Only this mesh is reported to subclasses, not those made for measuring.
  if (Update(_shown, Style, Transform().LocalRect())) OnMeshBuilt(_shown->Mesh);
  return _shown->Mesh;
}

const TextLink* Label::LinkAt(glm::vec2 screenPoint) {
  const glm::vec2 point = Transform().WorldToLocal(screenPoint);
  const TextMesh& mesh = Mesh();
  const Glyph* previous = nullptr;
  for (const Glyph& glyph : mesh.Glyphs) {
    // The gap between two words of a link belongs to it.
    const bool continues = previous && previous->Link == glyph.Link && previous->Baseline == glyph.Baseline;
    // With words of a link at 0 to 30 and 36 to 60, a point at 33 counts as a hit. The same
    // baseline is required, so that a link broken across lines does not claim the area between
    // them.
    const Rect box = continues ? Rect::Between(previous->Box.Min(), glyph.Box.Max()) : glyph.Box;
    if (glyph.Link >= 0 && box.Contains(point)) return &mesh.Links[glyph.Link];
    previous = &glyph;
  }
  return nullptr;
}

float Label::PreferredSize(Axis axis) {
  TextStyle style = Style;
  // The preferred width is that of unwrapped text, while the height depends on the present width.
  style.Wrap &= axis == kVertical;
  // Without wrapping the width is given as 0, so that resizing does not invalidate the
  // measurement.
  Update(_measured[axis], style, {.Width = style.Wrap ? Transform().Size().x : 0});
  return _measured[axis]->Mesh.Size[axis];
}

void Label::Draw(Painter& painter, const Placement& placement) {
  // The length of the transformed up vector: at 2, a glyph of size 12 is drawn at 24.
  const float scale = glm::length(placement.ToScreen.Up);
  for (const Glyph& glyph : Mesh().Glyphs) {
    if (!placement.ToScreen.Bounds(glyph.Box).Overlaps(placement.Visible)) continue;
    const auto color = ShownColor(glyph.Color.value_or(Color), placement);
    const glm::vec2 pen = placement.ToScreen.Point({glyph.Box.X, glyph.Baseline});
    painter.DrawCharacter(glyph.Character, pen, glyph.Size * scale, glyph.Bold, color);
    if (glyph.Underlined) {
      const Rect line{glyph.Box.X, glyph.Baseline - glyph.Size / 5, glyph.Box.Width, 1};
      painter.DrawSprite(nullptr, line, placement.ToScreen, color);
    }
  }
}

void Label::Expose(Properties& properties) {
  Graphic::Expose(properties);
  properties.Add("text", _text).Add("fontSize", Style.FontSize).Add("lineSpacing", Style.LineSpacing);
  properties.Add("align", Style.Alignment).Add("bold", Style.Bold);
  properties.Add("wrap", Style.Wrap).Add("richText", Style.RichText);
}

std::string Label::DisplayedText() {
  return _preprocessor ? _preprocessor->PreprocessText(_text) : _text;
}

bool Label::Update(std::optional<CachedMesh>& cached, const TextStyle& style, const Rect& area) {
  if (cached && cached->Style == style && cached->Area == area) return false;
  // Made once and shared by all the meshes until the label is marked dirty.
  if (!_displayed) _displayed = DisplayedText();
  cached = {style, area, LayOutText(*_displayed, style, area)};
  return true;
}

}  // namespace quillmoor::ui
