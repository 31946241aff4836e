/*
 * Checks that dragging a scroll view costs about the same however long its list is. The same
 * strokes are timed on 100,000 and on 1,000 items, and the ratio of the two is the figure: near 1
 * when a frame's work does not depend on the length, far higher if it visits all the items.
 */
#include "bench/harness.h"
#include "quillmoor/kit/scrolling/scroll_view.h"
#include "quillmoor/platform/engine/engine.h"
#include "quillmoor/platform/ui/label.h"
#include "quillmoor/platform/ui/window_template.h"

namespace quillmoor::bench {
namespace {

constexpr std::string_view kList = R"(
Screen Canvas
  List size=400,600 ScrollView viewport=Viewport content=Viewport/Content verticalScrollbar=Bar
    + itemTemplate=Item defaultItemSize=400,40
    Viewport at=fill Image Clip
      Content
    Bar at=fill-right size=10,0 Scrollbar
    Item Image active=false
      Text at=fill Label
)";

// Drags up and down from the middle of the list, so that a scan from either end would show.
double SecondsOfDragging(int itemCount) {
  constexpr int kFrames = 20000;
  constexpr int kFramesPerStroke = 20;
  constexpr float kPixelsPerFrame = 13;

  Engine engine({});
  // Comes before the template is instantiated, which names this class.
  ComponentClasses::Register<kit::ScrollView>("ScrollView");
  auto& list = ui::Find<kit::ScrollView>(ui::Instantiate(ui::ParseTemplate(kList)), "List");
  // Both callbacks are in place before UpdateData, as the list gets its length and the text of its
  // items from them.
  list.SetItemCountFunc([itemCount] { return itemCount; });
  list.SetUpdateFunc([](int index, ui::RectTransform& item) {
    ui::Find<ui::Label>(item.Object(), "Text").SetText(std::to_string(index));
  });
  list.UpdateData(true);
  list.ScrollTo(itemCount / 2);

  glm::vec2 pointer = list.Transform().WorldRect().Center();
  // The press and the filling of the list stay outside the timing, which covers the moves and the
  // frames.
  ui::Input::PointerDown(pointer);
  return SecondsOf([&] {
    for (int frame = 0; frame < kFrames; ++frame) {
      // Changes direction every 20 frames: frames 0 to 19 add 13 pixels each, 260 in all, and
      // frames 20 to 39 take them back. The pointer thus stays near the middle over all 1,000
      // strokes.
      pointer.y += frame / kFramesPerStroke % 2 == 0 ? kPixelsPerFrame : -kPixelsPerFrame;
      ui::Input::PointerMove(pointer);
      engine.Step();
    }
  });
}

Measurement ScrollGrowth() {
  // The long list stands as "ours" and the short one as the floor, so a limit of 1.2 allows 20%
  // more time for a hundred times the items.
  return Ratio({"100,000 items", [] { return SecondsOfDragging(100'000); }},
               {"1,000 items", [] { return SecondsOfDragging(1'000); }});
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  using namespace quillmoor::bench;
  return RunRows(argc, argv, {{"scroll_growth", 1.2, ScrollGrowth}});
}
