#pragma once

#include <string>
#include <vector>

#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/ui/input.h"
#include "quillmoor/platform/ui/label.h"

namespace quillmoor::services {

// A label that shows each <a href=URL>text</a> in a colour of its own and reports taps on it. Main thread only.
class QuillmoorHyperlinkText : public ui::Label, public ui::ClickHandler {
 public:
  // One character's box, in the label's local coordinates.
  struct ClickAreas {
    float xMin = 0;
    float xMax = 0;
    float yMin = 0;
    float yMax = 0;
  };

  struct HyperlinkInfo {
    // The link's vertices in the mesh: the first, and the one after the last.
    int startIndex = 0;
    int endIndex = 0;
    std::string linkText;
    // As written, with its quotes.
    std::string linkUrl;
    std::vector<ClickAreas> clickAreas;
  };

  using HrefClickEvent = Event<const HyperlinkInfo&>;
  HrefClickEvent onHrefClick;

  // The alpha is not used.
  void SetHyperLinkColorHtml(quillmoor::Color color);

  // The text with colour tags in place of its link tags. Rebuilds `hrefInfos`.
  // Callers use this spelling: keep it.
  virtual std::string GetDealedText(const std::string& originText);
  const std::vector<HyperlinkInfo>& hrefInfos() const { return _hrefInfos; }

  void MarkVerticesDirty() override;
  void OnPointerClick(const ui::PointerEvent& event) override;

 protected:
  std::string DisplayedText() override { return _colorAddedStr; }
  void OnMeshBuilt(const ui::TextMesh& mesh) override;

 private:
  std::string _colorAddedStr;
  std::string _colorStartStr = "<color=#4376e2>";
  std::vector<HyperlinkInfo> _hrefInfos;
};

}  // namespace quillmoor::services
