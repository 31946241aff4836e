#include <gmock/gmock.h>

#include "quillmoor/kit/scrolling/paged_scroll_view.h"
#include "quillmoor/platform/ui/label.h"
#include "quillmoor/platform/ui/window_template.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/widgets.h"

namespace quillmoor::kit {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Layout = ScrollView::ItemLayoutType;

class ScrollViewTest : public test::EngineFixture {
 protected:
  // A view of 300 by 200 with items of 100 by 40, each labelled with its index.
  template <class View = ScrollView>
  View& MakeList(int count, Layout layout = Layout::Vertical) {
    auto& screen = ui::Instantiate(ui::ParseTemplate("Screen Canvas\n  List .scroll-frame size=300,200\n  Item Label"));
    auto& list = ui::Child(screen, "List").AddComponent<View>();
    list.Viewport = &ui::RectOf(ui::Child(screen, "List/Viewport"));
    list.Content = &ui::RectOf(ui::Child(screen, "List/Viewport/Content"));
    list.itemTemplate = &ui::RectOf(ui::Child(screen, "Item"));
    list.itemTemplate->Object().SetActive(false);
    list.defaultItemSize = {100, 40};
    list.layoutType = layout;
    _count = count;
    list.SetItemCountFunc([this] { return _count; });
    list.SetUpdateFunc([this](int index, ui::RectTransform& item) {
      ++_fills;
      ui::Find<ui::Label>(item.Object(), ".").SetText(std::to_string(index));
    });
    return list;
  }

  static std::vector<int> Shown(const ScrollView& list) {
    std::vector<int> indices;
    for (auto* item : list.Content->Object().Children()) indices.push_back(std::stoi(test::TextOf(*item)));
    std::ranges::sort(indices);
    return indices;
  }

  static void Drag(ScrollView& list, glm::vec2 distance) { test::Drag(list.Object(), "Viewport", distance); }

  int _count = 0;
  int _fills = 0;
};

TEST_F(ScrollViewTest, KeepsObjectsOnlyForWhatIsInViewAndReusesThem) {
  auto& list = MakeList(100);
  list.UpdateData(true);
  EXPECT_THAT(Shown(list), ElementsAre(0, 1, 2, 3, 4));
  EXPECT_EQ(list.criticalItemIndex(ScrollView::UpToShow), 0);
  EXPECT_EQ(list.criticalItemIndex(ScrollView::DownToShow), 5);
  const auto first = list.managedItems()[0].item;

  Drag(list, {0, 45});
  EXPECT_THAT(Shown(list), ElementsAre(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(list.managedItems()[5].item, first);
  EXPECT_EQ(first->WorldRect(), (ui::Rect{490, 265, 100, 40}));

  Drag(list, {0, 1955});
  EXPECT_THAT(Shown(list), ElementsAre(50, 51, 52, 53, 54));
  Drag(list, {0, -5000});
  EXPECT_THAT(Shown(list), ElementsAre(0, 1, 2, 3, 4));
  EXPECT_THAT(list.itemPool()->ToString(), testing::StartsWith("ItemPool: item=[RectTransform], inUse=[5], restIn"));
}

TEST_F(ScrollViewTest, LaysOutEachDirectionAndScrollsToAnyIndex) {
  const std::tuple<Layout, ui::Rect, glm::vec2> cases[] = {
      {Layout::Vertical, {0, -280, 100, 40}, {0, 1240}},
      {Layout::Horizontal, {600, -40, 100, 40}, {3100, 0}},
      {Layout::HorizontalThenVertical, {0, -120, 100, 40}, {300, 440}},
      {Layout::VerticalThenHorizontal, {100, -80, 100, 40}, {700, 200}},
  };
  for (const auto& [layout, seventh, contentSize] : cases) {
    auto& list = MakeList(31, layout);
    list.UpdateData(true);
    EXPECT_EQ(list.GetItemLocalRect(6), seventh);
    EXPECT_EQ(list.GetItemLocalRect(31), ui::Rect{});
    EXPECT_EQ(list.Content->SizeDelta, contentSize);
    for (const auto& [index, expected] : {std::pair{-1, 30}, {-99, 0}, {99, 30}, {15, 15}}) {
      list.ScrollTo(index);
      EXPECT_THAT(Shown(list), testing::Contains(expected));
    }
  }

  auto& fitting = MakeList(5);
  fitting.UpdateData(true);
  fitting.ScrollTo(4);
  EXPECT_EQ(fitting.Content->AnchoredPosition, glm::vec2(0));
}

TEST_F(ScrollViewTest, RequestsMergeAndWaitUntilTheViewIsActive) {
  auto& list = MakeList(2);
  list.UpdateData(false);
  list.UpdateDataIncrementally(false);
  EXPECT_EQ(_fills, 0);
  Step();
  EXPECT_EQ(_fills, 2);

  list.defaultItemSize = {100, 60};
  list.UpdateDataIncrementally(true);
  EXPECT_EQ(list.GetItemLocalRect(1).Y, -80);

  list.Object().SetActive(false);
  list.UpdateDataIncrementally(false);
  Step();
  EXPECT_EQ(_fills, 4);
  list.Object().SetActive(true);
  Step();
  EXPECT_EQ(list.GetItemLocalRect(1).Y, -120);
}

TEST_F(ScrollViewTest, TheUpdateFunctionMayReplaceItself) {
  auto& list = MakeList(3);
  std::vector<std::string> filled;
  list.SetUpdateFunc([&, name = std::string(40, 'x')](int, ui::RectTransform&) {
    list.SetUpdateFunc(nullptr);
    filled.push_back(name);
  });
  list.UpdateData(true);
  EXPECT_THAT(filled, ElementsAre(std::string(40, 'x')));
}

TEST_F(ScrollViewTest, AListThatShrinksWhileScrolledShowsItsNewEnd) {
  auto& list = MakeList(100);
  list.SetDefaultPoolSize(0);
  list.UpdateData(true);
  list.ScrollTo(-1);
  const auto last = list.managedItems()[99].item;
  _count = 10;
  list.UpdateDataIncrementally(true);
  Step();
  EXPECT_THAT(Shown(list), ElementsAre(5, 6, 7, 8, 9));
  EXPECT_EQ(list.managedItems().size(), 100);
  EXPECT_FALSE(last);
}

TEST_F(ScrollViewTest, FailingFunctionsAreLoggedAndTheRestGoesOn) {
  auto& list = MakeList(100);
  const auto fail = [](const char* what) { throw Error(ErrorKind::General, what); };
  list.SetItemSizeFunc([&](int index) { return index == 1 ? (fail("no size"), glm::vec2(0)) : glm::vec2(100, 40); });
  list.SetItemGetAndRecycleFunc(
      [&](int index) {
        if (index == 2 || index == 5) fail("no item");
        return &ui::RectOf(ui::Clone(list.itemTemplate->Object(), nullptr));
      },
      [](ui::RectTransform& item) { item.Object().DestroyNow(); });
  list.UpdateData(true);
  Drag(list, {0, 10});
  EXPECT_THAT(Shown(list), ElementsAre(0, 1, 3, 4));
  Drag(list, {0, 230});
  EXPECT_THAT(Shown(list), ElementsAre(6, 7, 8, 9, 10));

  list.SetItemCountFunc([&] { return fail("no count"), 1; });
  list.UpdateData(true);
  EXPECT_THAT(Shown(list), IsEmpty());
  for (const char* text : {"no size", "no item", "no count"}) EXPECT_TRUE(Log.Contains(text)) << text;
}

TEST_F(ScrollViewTest, APagedListJumpsToThePageOfAnIndex) {
  auto& list = MakeList<PagedScrollView>(1000);
  list.ScrollTo(500);
  EXPECT_EQ(list.startOffset(), 475);
  EXPECT_NEAR(list.NormalizedPosition().y, 0.4444, 0.0001);
  EXPECT_THAT(Shown(list), ElementsAre(500, 501, 502, 503, 504));

  _count = 60;
  list.UpdateData(true);
  EXPECT_EQ(list.startOffset(), 10);
  _count = 0;
  list.ScrollTo(3);
  list.UpdateData(true);
  EXPECT_THAT(Shown(list), IsEmpty());
}

TEST_F(ScrollViewTest, PagesShiftUnderTheFingerWithoutAJump) {
  for (const auto& [layout, axis] :
       {std::pair{Layout::Vertical, ui::kVertical}, {Layout::Horizontal, ui::kHorizontal}}) {
    auto& list = MakeList<PagedScrollView>(200, layout);
    const auto sizeOf = [](int index) { return glm::vec2(30 + index % 7 * 5); };
    list.SetItemSizeFunc(sizeOf);
    list.UpdateData(true);

    // Whatever the page, the first item in view is the one that the distance dragged leads to.
    float distance = 0;
    for (int stroke = 0; stroke < 300; ++stroke) {
      // The odd first stroke keeps the view's edge off the items' edges, where rounding would decide.
      const float step = stroke == 0 ? 37 : stroke < 150 ? 35 : -35;
      distance += step;
      Drag(list, axis == ui::kVertical ? glm::vec2(0, step) : glm::vec2(-step, 0));
      // The page shifts in the first frame, and the list has settled on it after the second.
      Step(Duration::zero());
      Step(Duration::zero());
      int expected = 0;
      for (float end = sizeOf(0).x; end <= distance; end += sizeOf(expected).x) ++expected;
      ASSERT_EQ(Shown(list).front(), expected) << stroke;
    }
    EXPECT_EQ(list.managedItems().size(), 50);
  }
}

}  // namespace
}  // namespace quillmoor::kit
