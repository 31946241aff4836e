/*
 * Link tags are swapped for colour tags, and the place of each link in the mesh is remembered as a
 * range of vertices. Marking the vertices dirty rebuilds the shown text and the ranges together;
 * once the mesh is built, OnMeshBuilt turns the ranges into boxes, and a tap is tested against
 * those.
 */
#include "quillmoor/services/consent/hyperlink_text.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "quillmoor/platform/base/regex.h"

namespace quillmoor::services {
namespace {

constexpr int kVerticesPerCharacter = 4;

// The layout is asked, since only it knows which tags it hides and which it shows as they stand.
int VertexCountOf(std::string_view text) {
  return ui::LayOutText(text, {.Wrap = false}, {}).VertexCount();
}

long ByteOf(float channel) {
  // Clamped before scaling, so each channel fits two hex digits: 0.5 gives 127.5, rounded to 128
  // or 80 in hex, and 2 gives FF.
  return std::lround(std::clamp(channel, 0.f, 1.f) * 255);
}

bool IsHit(const QuillmoorHyperlinkText::HyperlinkInfo& link, glm::vec2 point) {
  return std::ranges::any_of(link.clickAreas, [&](const auto& area) {
    // The comparisons are strict, so a box without width or height is never hit.
    return area.xMin < point.x && point.x < area.xMax && area.yMin < point.y && point.y < area.yMax;
  });
}

}  // namespace

void QuillmoorHyperlinkText::SetHyperLinkColorHtml(quillmoor::Color color) {
  // The tag must be set first, because MarkVerticesDirty writes it into the shown text.
  _colorStartStr = fmt::format("<color=#{:02X}{:02X}{:02X}>", ByteOf(color.R), ByteOf(color.G), ByteOf(color.B));
  MarkVerticesDirty();
}

std::string QuillmoorHyperlinkText::GetDealedText(const std::string& originText) {
  // The address ends at a space or `>`, so `<a href=a b>` is no link and stays in the text. The
  // link's text may run over several lines.
  static const Regex kHref(R"(<a href=([^>\s]+)>(.*?)</a>)", {.DotMatchesNewline = true});
  _hrefInfos.clear();
  std::string dealt;
  std::size_t last = 0;
  int vertices = 0;
  for (const auto& match : kHref.FindAll(originText)) {
    const auto before = std::string_view(originText).substr(last, match.Begin - last);
    const auto& text = match.Groups[2];
    // In `ab <a href=u>cd</a>` the space has no vertices, so the link starts at 8 and ends at 16.
    const int start = vertices + VertexCountOf(before);
    vertices = start + VertexCountOf(text);
    _hrefInfos.push_back({.startIndex = start, .endIndex = vertices, .linkText = text, .linkUrl = match.Groups[1]});
    dealt.append(before).append(_colorStartStr).append(text).append("</color>");
    last = match.End;
  }
  return dealt.append(originText, last);
}

void QuillmoorHyperlinkText::MarkVerticesDirty() {
  // DisplayedText returns this string, so it is renewed before the base class is told.
  _colorAddedStr = GetDealedText(Text());
  Label::MarkVerticesDirty();
}

void QuillmoorHyperlinkText::OnPointerClick(const ui::PointerEvent& event) {
  // Called for its effect: the click areas are filled when the mesh is built.
  Mesh();
  const auto point = Transform().WorldToLocal(event.Position);
  // A handler may change the text, and with it the list.
  const auto links = _hrefInfos;
  for (const auto& link : links) {
    if (IsHit(link, point)) onHrefClick.Raise(link);
  }
}

void QuillmoorHyperlinkText::OnMeshBuilt(const ui::TextMesh& mesh) {
  for (auto& link : _hrefInfos) {
    // The mesh can be built again for the same text, and old boxes would remain.
    link.clickAreas.clear();
    // The mesh may hold fewer vertices than were counted from the text.
    const int end = std::min(link.endIndex, mesh.VertexCount());
    for (int first = link.startIndex; first < end; first += kVerticesPerCharacter) {
      const auto topLeft = mesh.Vertex(first);
      // A character's first vertex is its top left corner and its third the bottom right, with y
      // growing upwards. The range 8 to 16 reads vertices 8 and 10, then 12 and 14.
      const auto bottomRight = mesh.Vertex(first + 2);
      link.clickAreas.push_back({.xMin = topLeft.x, .xMax = bottomRight.x, .yMin = bottomRight.y, .yMax = topLeft.y});
    }
  }
}

}  // namespace quillmoor::services
