/*
 * Checks widgets from the outside: each test writes a small template, opens it on the fixture's
 * canvas, then compares places, texts and counted events. Pointer and keys go through `Input`, as
 * a player's would. Where a layout or an animation has to catch up with a change, the test calls
 * `Step()` before it looks.
 */
#include "testing/platform/widgets.h"

#include <gmock/gmock.h>

#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/ui/input_field.h"
#include "quillmoor/platform/ui/properties.h"
#include "quillmoor/platform/ui/scroll_rect.h"
#include "quillmoor/platform/ui/window_template.h"
#include "testing/platform/engine_fixture.h"

namespace quillmoor::ui {
namespace {

using namespace std::chrono_literals;
using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

// Without the desktop's fonts a letter is half as wide as its size, and an ideograph as wide.
class WidgetsTest : public EngineFixture {
 protected:
  // Refreshes the canvases so that layouts have settled before the test reads a place.
  SceneObject& Open(std::string_view text) {
    SceneObject& window = Instantiate(ParseTemplate(text), &_canvas);
    RefreshCanvases();
    return window;
  }

  // From the window's lower-left corner.
  static Rect PlaceOf(SceneObject& window, std::string_view path) {
    const Rect rect = RectOf(Child(window, path)).WorldRect();
    const glm::vec2 origin = RectOf(window).WorldRect().Min();
    return {rect.X - origin.x, rect.Y - origin.y, rect.Width, rect.Height};
  }

  static std::vector<std::string> LinesOf(std::string_view text, float width) {
    std::vector<std::string> lines;
    // No glyph has this baseline, so the first one opens a line.
    float baseline = 1e9;
    for (const Glyph& glyph : LayOutText(text, {.FontSize = 10}, {0, 0, width, 100}).Glyphs) {
      // Glyphs of one size share a baseline exactly when they share a line. White space has no
      // glyphs, so "ab cd" comes back as "abcd".
      if (std::exchange(baseline, glyph.Baseline) != glyph.Baseline) lines.emplace_back();
      AppendCodePoint(lines.back(), glyph.Character);
    }
    return lines;
  }

  // The base fixture is constructed before this member, so the engine is there when the canvas is
  // made.
  SceneObject& _canvas = Instantiate(ParseTemplate("Canvas .canvas"));
};

TEST_F(WidgetsTest, RectanglesFollowAnchorsScaleAndRotation) {
  auto& window = Open(R"(
Window at=bottom-left pos=100,50 size=400,200
  Corner at=top-right pos=-10,-20 size=40,30
  Filled inset=10,20,30,40
  Turned size=100,20 angles=0,0,90 scale=2,1,1)");
  // `at` sets the pivot as well as the anchors: the right edge is at 400 - 10 = 390 and the top at
  // 200 - 20 = 180.
  EXPECT_EQ(PlaceOf(window, "Corner"), (Rect{350, 150, 40, 30}));
  // The inset reads left, right, top, bottom: 400 - 10 - 20 = 370 wide and 200 - 30 - 40 = 130
  // high.
  EXPECT_EQ(PlaceOf(window, "Filled"), (Rect{10, 40, 370, 130}));
  EXPECT_NEAR(PlaceOf(window, "Turned").Height, 200, 0.01);
  // The window's centre is at (300, 150). The point lies 100 above it, which is along the turned x
  // axis and halved by the scale of 2.
  EXPECT_NEAR(RectOf(Child(window, "Turned")).WorldToLocal({300, 250}).x, 50, 0.01);

  auto& filled = RectOf(Child(window, "Filled"));
  filled.SetOffsetMin({30, 100});
  // The upper right corner stays at (380, 170), so moving the lower left one changes the size.
  EXPECT_EQ(PlaceOf(window, "Filled"), (Rect{30, 100, 350, 70}));
  filled.SetSize(kHorizontal, 100);
  // Counts from the window's pivot, which is its lower left corner. Half of 100 by 70 puts the
  // rectangle exactly into that corner.
  filled.SetLocalPosition({50, 35, 0});
  EXPECT_EQ(PlaceOf(window, "Filled"), (Rect{0, 0, 100, 70}));

  Screen::SetSize(2560, 1440);
  Step();
  EXPECT_NEAR(RectOf(window).WorldRect().Width, 800, 0.01);
}

TEST_F(WidgetsTest, LinesShareTheirRoomAndFollowTheirChildren) {
  auto& window = Open(R"(
Window size=200,0 .column padding=10 spacing=5 SizeFitter fitHeight=true
  Text Label fontSize=10 "一二三四五六七八九十一二三四五六七八九十"
  Row .row spacing=10
    Fixed size=40,30
    Hidden active=false
    One size=0,20 flex=1
    Two size=0,20 flex=2)");
  // Twenty ideographs of 10 do not fit into 180, so the text takes two lines of 14. Padding, text,
  // spacing and row give 10 + 28 + 5 + 30 + 10 = 83.
  EXPECT_EQ(PlaceOf(window, "."), (Rect{0, 0, 200, 83}));
  // The hidden child takes neither room nor a gap. Of 180, the fixed child and two gaps use 60;
  // the other 120 is shared 1 to 2, as 40 and 80.
  EXPECT_EQ(PlaceOf(window, "Row/One"), (Rect{60, 15, 40, 20}));
  EXPECT_EQ(PlaceOf(window, "Row/Two"), (Rect{110, 15, 80, 20}));

  Find<Label>(window, "Text").SetText("一");
  Find<RowLayout>(window, "Row").ReverseArrangement = true;
  Step();
  // One line of text less: 83 - 14 = 69.
  EXPECT_EQ(PlaceOf(window, "."), (Rect{0, 0, 200, 69}));
  EXPECT_EQ(PlaceOf(window, "Row/Two"), (Rect{10, 15, 80, 20}));
}

TEST_F(WidgetsTest, GridFillsFromItsCorner) {
  // Where the third cell lands. Two cells of 40 and a gap of 10 fit into 110, a third does not.
  // The block stays at the upper left whichever corner is filled first, and a fixed count may run
  // out of the grid, as -30 and 100 show.
  const std::pair<std::string, glm::vec2> cases[] = {
      {"", {0, 20}},
      {"startCorner=LowerRight", {50, 70}},
      {"startAxis=Vertical", {50, 70}},
      {"constraint=FixedColumnCount constraintCount=1", {0, -30}},
      {"constraint=FixedRowCount constraintCount=1", {100, 70}},
  };
  for (const auto& [settings, third] : cases) {
    auto& grid = Open("Grid size=110,110 GridLayout cellSize=40,40 spacing=10,10 " + settings + "\n  A\n  B\n  C");
    EXPECT_EQ(PlaceOf(grid, "C"), (Rect{third.x, third.y, 40, 40})) << settings;
  }
}

TEST_F(WidgetsTest, TextBreaksBetweenWordsAndIdeographs) {
  EXPECT_THAT(LinesOf("ab cd efg", 30), ElementsAre("abcd", "efg"));
  EXPECT_THAT(LinesOf("abcdefgh", 25), ElementsAre("abcde", "fgh"));
  // The comma would overflow the first line but may not start the next, so "吗" moves down with it.
  EXPECT_THAT(LinesOf("你好吗，很好", 30), ElementsAre("你好", "吗，很", "好"));
  // Without any room, each line still takes its first character.
  EXPECT_THAT(LinesOf("a\nb<br>c", 0), ElementsAre("a", "b", "c"));
  // Known tags vanish. A stray bracket, an unknown tag and a colour that cannot be read stay as
  // text.
  EXPECT_THAT(LinesOf("<b>1</b>>2<x>a<<color=no>", 500), ElementsAre("1>2<x>a<<color=no>"));
}

TEST_F(WidgetsTest, RichTextColoursCharactersAndFindsLinks) {
  auto& label = Find<Label>(Open("Text size=400,40 Label"), ".");
  label.SetText("a <color=#ff0000>b</color> <link=\"terms\">c d</link>e");
  const TextMesh& mesh = label.Mesh();
  // Five visible characters with four vertices each; the spaces have none.
  ASSERT_EQ(mesh.VertexCount(), 20);
  EXPECT_EQ(mesh.Glyphs[1].Color, (Color{1, 0, 0, 1}));
  EXPECT_FALSE(mesh.Glyphs[2].Color);
  // Vertices 4 to 7 belong to the "b": 4 is its top left, 6 its bottom right and 7 its bottom
  // left.
  EXPECT_EQ(Rect::Between(mesh.Vertex(4), mesh.Vertex(6)).Min(), mesh.Vertex(7));

  const auto linkAt = [&](int glyph, float right) {
    return label.LinkAt(label.Transform().LocalToWorld().Point(mesh.Glyphs[glyph].Box.Center() + glm::vec2(right, 0)));
  };
  // At size 18 a letter is 9 wide, so this point is in the space after "c", which has no glyph but
  // is still part of the link.
  ASSERT_TRUE(linkAt(2, 9));
  EXPECT_EQ(linkAt(2, 9)->Id, "terms");
  EXPECT_EQ(linkAt(3, 0)->Text, "c d");
  EXPECT_FALSE(linkAt(4, 0));
}

TEST_F(WidgetsTest, OnlyWhatIsInReachTakesAClick) {
  auto& window = Open("Window CanvasGroup\n  Ok .primary");
  auto& button = Find<Button>(window, "Ok");
  auto& group = Find<CanvasGroup>(window, ".");
  int clicks = 0;
  button.OnClick.Add([&] { ++clicks; });
  // The press lands on the button's label and still counts for the button.
  Click(window, "Ok/Text");
  EXPECT_EQ(clicks, 1);

  // A press that is released elsewhere is no click. Neither is one on a disabled button or in a
  // disabled group, so the count stays at 1.
  PressOn(window, "Ok");
  Input::PointerUp({0, 0});
  button.SetInteractable(false);
  Click(window, "Ok");
  button.SetInteractable(true);
  group.Interactable = false;
  Click(window, "Ok");
  EXPECT_EQ(clicks, 1);

  group.BlocksPointer = false;
  EXPECT_FALSE(IsReachable(window, "Ok"));
  group.BlocksPointer = true;

  // A later canvas covers an earlier one until its sorting order puts it below.
  auto& cover = Find<Canvas>(Instantiate(ParseTemplate("Cover .canvas Image")), ".");
  EXPECT_FALSE(IsReachable(window, "Ok"));
  cover.SortingOrder = -1;
  EXPECT_TRUE(IsReachable(window, "Ok"));
}

// "Verify" gives way to "Register" on the spot, as a form's next step does.
TEST_F(WidgetsTest, TheSecondPressOfADoubleClickReachesOnlyWhatTheFirstDid) {
  auto& window = Open("Window Image\n  Verify .primary\n  Register .primary active=false");
  std::string presses;
  const auto record = [&](std::string_view name) {
    presses += std::string(name) + (Input::IsDoubleClick() ? " again" : "") + ", ";
  };
  Find<Button>(window, "Verify").OnClick.Add([&] {
    record("verify");
    Child(window, "Verify").SetActive(false);
    Child(window, "Register").SetActive(true);
  });
  Find<Button>(window, "Register").OnClick.Add([&] { record("register"); });
  Click(window, "Verify");
  // Both quick presses land on a button that did not get the first one, so they are dropped. The
  // fresh click below counts, and so does its own second press.
  ClickAgain(window, "Register");
  ClickAgain(window, "Register");
  Click(window, "Register");
  ClickAgain(window, "Register");
  EXPECT_EQ(presses, "verify, register, register again, ");
}

TEST_F(WidgetsTest, AHandlerMayDestroyItsWindowOrThrow) {
  auto& window = Open("Ok .primary");
  Find<Button>(window, ".").OnClick.Add([&] {
    // The button is gone before its handler has returned, so the click must not touch it
    // afterwards. The error has to end up in the log, not in the caller.
    window.DestroyNow();
    throw Error(ErrorKind::General, "from the handler");
  });
  Click(window);
  Step();
  EXPECT_TRUE(Log.Contains("from the handler"));
  EXPECT_FALSE(Input::Selected());
}

// Counts how often it is asked; `Takes` decides whether the search for a taker ends with it.
struct BackTaker final : Component, BackHandler {
  bool OnBack() override {
    ++Asked;
    return Takes;
  }

  bool Takes = true;
  int Asked = 0;
};

TEST_F(WidgetsTest, BackReachesTheWindowOnTopFirstAndEachWindowBeforeTheOneAroundIt) {
  auto& lower = Open("Lower Image").AddComponent<BackTaker>();
  auto& upperWindow = Open("Upper CanvasGroup\n  Inner Image");
  auto& upper = upperWindow.AddComponent<BackTaker>();
  auto& inner = Child(upperWindow, "Inner").AddComponent<BackTaker>();
  inner.Takes = false;
  EXPECT_TRUE(Input::Back());
  // The inner one is asked first and declines, the one around it takes the step, and the lower
  // window hears nothing.
  EXPECT_EQ(std::tuple(inner.Asked, upper.Asked, lower.Asked), std::tuple(1, 1, 0));

  // A fully transparent window is passed over along with what is inside it, so just the lower
  // count rises.
  Find<CanvasGroup>(upperWindow, ".").Alpha = 0;
  EXPECT_TRUE(Input::Back());
  EXPECT_EQ(std::tuple(inner.Asked, upper.Asked, lower.Asked), std::tuple(1, 1, 1));
  lower.Takes = false;
  EXPECT_FALSE(Input::Back());
}

TEST_F(WidgetsTest, FieldsEditFilterAndMask) {
  auto& window = Open(R"(
Form .column
  Name .field "name" characterLimit=4
  Code .field contentType=IntegerNumber
  Fixed .field readOnly=true
  Secret .password)");
  std::vector<std::string> ended;
  Find<InputField>(window, "Name").OnEndEdit.Add([&](const std::string& text) { ended.push_back(text); });

  TypeInto(window, "Name", "Việt Nam");
  EXPECT_FALSE(Find<Label>(window, "Name/Placeholder").Enabled());
  // The limit of 4 leaves "Việt", counted in characters, not bytes. Left and Backspace remove the
  // "ệ", Home and Delete the "V", which leaves "it".
  for (const Key key : {Key::Left, Key::Backspace, Key::Home, Key::Delete}) Input::Press(key);
  Input::Type("好\n");
  Input::Press(Key::Tab);
  Input::Type("1a2");
  // Tab skips the read-only field, so the next text lands in the password.
  Input::Press(Key::Tab);
  Input::Type("密码");
  EXPECT_THAT(ended, ElementsAre("好it"));
  EXPECT_EQ(TextOf(window, "Code"), "12");
  EXPECT_EQ(TextOf(window, "Secret/Text"), "**");

  // The mask affects what is shown; the field held the real text all along.
  Find<InputField>(window, "Secret").SetContentType(ContentType::Standard);
  EXPECT_EQ(TextOf(window, "Secret/Text"), "密码");
  window.SetActive(false);
  Input::Type("x");
  EXPECT_EQ(TextOf(window, "Secret"), "密码");
}

TEST_F(WidgetsTest, ALongTextKeepsItsCaretInView) {
  auto& field = Open("Field .field size=80,48");
  TypeInto(field, ".", "0123456789");
  EXPECT_EQ(TextOf(field, "Text"), "56789");
  Input::Press(Key::Backspace);
  // The view moves back with the caret, so it stays full instead of leaving a gap at the end.
  EXPECT_EQ(TextOf(field, "Text"), "45678");
  Click(field);
  Input::Type("x");
  Input::Press(Key::Enter);
  // The click put the caret between the visible "6" and "7", in the middle of the field.
  EXPECT_EQ(TextOf(field), "0123456x78");
  // Once editing ends, the text is shown from its start again.
  EXPECT_EQ(TextOf(field, "Text"), "01234");
}

TEST_F(WidgetsTest, DropdownListsItsOptionsAboveLaterSiblings) {
  auto& window = Open("Form .column\n  Choice .dropdown options=a;b;c\n  Agree .toggle\n  Ok .primary");
  std::vector<int> picks;
  auto& dropdown = Find<Dropdown>(window, "Choice");
  dropdown.OnValueChanged.Add([&](int index) { picks.push_back(index); });

  Click(window, "Choice");
  // Items count from 0, so this is "b". The open list lies over the widgets below it, yet it gets
  // the click.
  Click(window, "Choice/Dropdown List/Viewport/Content/Item 1");
  EXPECT_THAT(picks, ElementsAre(1));
  EXPECT_EQ(TextOf(window, "Choice"), "b");

  Click(window, "Choice");
  // A press outside the list closes it.
  Input::PointerDown({1, 1});
  Input::PointerUp({1, 1});
  EXPECT_FALSE(dropdown.IsOpen());
  Click(window, "Agree");
  EXPECT_TRUE(IsShown(window, "Agree/Background/Checkmark"));

  Click(window, "Choice");
  window.SetActive(false);
  Step();
  EXPECT_FALSE(dropdown.IsOpen());
}

TEST_F(WidgetsTest, ScrollsWithinItsContentByDragWheelBarAndInertia) {
  auto& list = Open(R"(
List .scroll size=300,200
  Viewport/Content .column spacing=0
    First .primary size=0,300
    Last .primary size=0,300)");
  auto& scroll = Find<ScrollRect>(list, ".");
  // A reference, so each check below reads the present position.
  const glm::vec2& position = scroll.Content->AnchoredPosition;
  Find<Button>(list, "Viewport/Content/First").OnClick.Add([] { FAIL() << "A drag is no click"; });
  Step();
  // It begins 300 down in a view 200 high, so it is clipped away.
  EXPECT_FALSE(IsReachable(list, "Viewport/Content/Last"));

  Drag(list, "Viewport", {40, 50});
  EXPECT_EQ(position, glm::vec2(0, 50));
  Input::Wheel({640, 360}, -100);
  // Zero is the lower end: 600 of content less the view of 200, a position of 400.
  EXPECT_EQ(scroll.NormalizedPosition().y, 0);
  Step();
  Drag(list, "Scrollbar Vertical/Handle", {0, 64});
  EXPECT_NEAR(position.y, 200, 0.01);

  PressOn(list, "Viewport");
  Input::PointerMove({640, 380});
  Step(20ms);
  Input::PointerUp({640, 380});
  // The drag itself adds 20 to the 200; the rest of the way comes from inertia, which has to die
  // out within these two seconds.
  for (int frame = 0; frame < 100; ++frame) Step(20ms);
  EXPECT_GT(position.y, 260);
  EXPECT_EQ(scroll.Velocity, glm::vec2(0));

  Child(list, "Viewport/Content/Last").SetActive(false);
  Step();
  Step();
  // With 300 of content left, the view can be 100 down at most, so the position is pulled back.
  EXPECT_EQ(position.y, 100);
}

struct Badge final : Widget {
  void Expose(Properties& properties) override { properties.Add("labels", Labels).Add("owner", Owner); }
  // Throws when no label is linked, so references and texts must be in place before this is
  // called.
  void OnCreate() override { TextAtCreation = Labels.at(0)->Text(); }

  std::vector<Weak<Label>> Labels;
  Weak<SceneObject> Owner;
  std::string TextAtCreation;
};

TEST_F(WidgetsTest, CopiesKeepTheirSettingsAndReferToThemselves) {
  ComponentClasses::Register<Badge>("Badge");
  auto& window = Open(R"(
Window
  Item .item "say \"hi\"" // the style's child gets the text
.item Badge labels=Text
  + owner=..
  Text .body)");
  EXPECT_EQ(Find<Badge>(window, "Item").TextAtCreation, "say \"hi\"");

  auto& copy = Clone(Child(window, "Item"), &window);
  EXPECT_EQ(Find<Badge>(copy, ".").TextAtCreation, "say \"hi\"");
  // A reference to something inside the copied object moves over to the copy's own child, while
  // one that points outside, like the owner, stays as it was.
  EXPECT_EQ(Find<Badge>(copy, ".").Labels[0].Get(), &Find<Label>(copy, "Text"));
  EXPECT_EQ(Find<Badge>(copy, ".").Owner.Get(), &window);
  EXPECT_EQ(TextOf(Open("Mine @Prefabs/QM_PopWindow\n  title \"changed\""), "title"), "changed");
}

TEST_F(WidgetsTest, AFaultyTemplateNamesItsLineAndLeavesNothing) {
  for (const std::string line :
       {"  B .none", "  B @None", "  B Nothing", "  B size=1", "  B what=1", "   B", "  B \"open",
        "  B Image sprite=none", "  B Toggle checkmark=C", "  B \"no label\"", ".a .a"}) {
    // The bad line comes second in each case, as the expected message says. A style that refers to
    // itself needs a first line that uses it.
    const auto text = (line == ".a .a" ? "A .a\n" : "A\n") + line;
    EXPECT_THAT([&] { Open(text); }, ThrowsMessage<Error>(HasSubstr("template:2: "))) << line;
  }
  // Just the fixture's canvas is left, without children: a template that fails takes back what it
  // had built.
  EXPECT_EQ(Scene::Roots().size(), 1);
  EXPECT_TRUE(_canvas.Children().empty());
  EXPECT_FALSE(LoadTemplate("None"));
}

}  // namespace
}  // namespace quillmoor::ui
