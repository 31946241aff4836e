// A server's text with links, laid out in both kinds of label and tapped. Nothing here may throw.

#include "fuzz/harness.h"
#include "quillmoor/platform/ui/window_template.h"
#include "quillmoor/services/consent/hyperlink_rich_text.h"
#include "quillmoor/services/consent/hyperlink_text.h"

namespace quillmoor::fuzz {
namespace {

template <class Label>
void ShowAndTap(const std::string& text) {
  // Parsed once for each Label type and reused for all later inputs.
  static const auto window = ui::ParseTemplate("Canvas .canvas\n  Text size=200,300");
  auto& canvas = ui::Instantiate(window);
  auto& object = ui::Child(canvas, "Text");
  auto& label = object.template AddComponent<Label>();
  label.SetText(text);
  label.Mesh();

  const auto area = ui::Find<ui::RectTransform>(canvas, "Text").WorldRect();
  // Nine columns, from 0.02 to 0.98 of the width, by three rows make 27 taps, which reach close to
  // each edge as well as the middle.
  for (float part = 0.02f; part < 1; part += 0.12f) {
    for (const float y : {0.02f, 0.5f, 0.98f}) {
      label.OnPointerClick({{area.X + area.Width * part, area.Y + area.Height * y}});
    }
  }
  // The app outlives the input, so a canvas left here would add to those of later inputs.
  canvas.DestroyNow();
}

}  // namespace

void Run(const std::string& input) {
  ShowAndTap<services::QuillmoorHyperlinkText>(input);
  ShowAndTap<services::HyperLinkRichText>(input);
  // The result is dropped, since only an exception would matter here.
  services::LinkTagPreprocessor().RemoveTagsAndReturnContent(input);
  StepFrame();
}

}  // namespace quillmoor::fuzz
