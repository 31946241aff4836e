/*
 * These tests follow links from the consent document's names to the taps a player makes. They
 * cover the functions that put link tags into plain text, the label that finds links by vertex
 * range, and the preprocessor and label that work with link ids. Label tests build a real canvas
 * through Show and tap words by their text, so layout, hit test and event are exercised together.
 */
#include "quillmoor/platform/ui/window_template.h"
#include "quillmoor/services/consent/consent_document.h"
#include "quillmoor/services/consent/hyperlink_rich_text.h"
#include "quillmoor/services/consent/hyperlink_text.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/widgets.h"

namespace quillmoor::services {
namespace {

using testing::ElementsAre;

class HyperlinksTest : public test::EngineFixture {
 protected:
  // Each call makes a canvas of its own, so a test that loops over texts starts with a new label
  // each time.
  template <class Text>
  Text& Show(std::string text) {
    auto& canvas = ui::Instantiate(ui::ParseTemplate("Canvas .canvas\n  Text size=200,300"));
    auto& label = ui::Child(canvas, "Text").AddComponent<Text>();
    label.SetText(std::move(text));
    Step();
    return label;
  }
};

TEST_F(HyperlinksTest, EachNameIsLinkedOnceAndTheLongestWins) {
  // The entry without an address, the bare 7 and the empty name must be passed over. The name "u1"
  // occurs only inside an address that has just been inserted, so linking it would break that tag.
  // "Kids Policy" must win over the "Policy" within it.
  const auto document = json::Parse(R"({"agreements": [{"name": "Policy", "url": "u1"}, {"name": "href"}, 7,
      {"name": "Kids Policy", "url": "u2"}, {"name": "u1", "url": "u3"}, {"name": "", "url": "u4"}]})");
  EXPECT_EQ(consent::ParseTextToHyperLinkText("Policy, Kids Policy, href Policy", document),
            R"(<a href="u1">Policy</a>, <a href="u2">Kids Policy</a>, href <a href="u1">Policy</a>)");
}

TEST_F(HyperlinksTest, TheOldRuleLinksOnlyAuthorisedTitles) {
  // Three outcomes in one sentence: an authorised title is linked, one without the flag is left
  // plain with an error, and one the document lacks is left plain with a warning.
  const auto document = json::Parse(R"({"agreements": [{"name": "《甲》", "url": "u1", "isAuthorized": true},
      {"name": "《乙》", "url": "u2"}]})");
  EXPECT_EQ(consent::ParseTextToHyperLinkTextOld("见《甲》《乙》《丙》。", document),
            R"(见<a href="u1">《甲》</a>《乙》《丙》。)");
  EXPECT_TRUE(Log.Contains("中的《乙》的isAuthorized", LogLevel::Error));
  EXPECT_TRUE(Log.Contains("未找到《丙》的相关配置", LogLevel::Warning));
}

TEST_F(HyperlinksTest, RangesCountOnlyCharactersThatHaveVertices) {
  using Ranges = std::vector<std::pair<int, int>>;
  // Four vertices for each visible character, none for spaces, line breaks or working tags. The
  // emoji counts as one character, so its link starts at 4. `<2>` is no tag and is shown, so
  // `1<2>3` takes five characters and the link starts at 20. The last address contains a space,
  // which makes it no link.
  const std::pair<std::string, Ranges> cases[] = {
      {"ab <a href=u>cd</a> e<a href=v>f</a>", {{8, 16}, {20, 24}}},
      {R"(<a href="u1">Terms of Use</a> and <a href="u2">Privacy</a>)", {{0, 40}, {52, 80}}},
      {R"(同意<a href="u">《甲》</a>)", {{8, 20}}},
      {"<size = 20><b>😀</b></size>\n<a href=u><b>c</b>\nd</a>", {{4, 12}}},
      {"1<2>3 <a href=u>c</a>", {{20, 24}}},
      {"<a href=a b>c</a>", {}},
  };
  for (const auto& [text, expected] : cases) {
    Ranges ranges;
    for (const auto& link : Show<QuillmoorHyperlinkText>(text).hrefInfos()) {
      ranges.emplace_back(link.startIndex, link.endIndex);
    }
    EXPECT_EQ(ranges, expected) << text;
  }
}

TEST_F(HyperlinksTest, OnlyATapOnALinksCharacterRaisesIt) {
  auto& label = Show<QuillmoorHyperlinkText>(R"(<a href="u1">Terms of Use</a> and <a href=u2>Privacy for Kids</a>.)");
  std::vector<std::string> taps;
  label.onHrefClick.Add([&](const auto& link) { taps.push_back(link.linkUrl + link.linkText); });
  // One word inside each link and one piece of text outside each, so exactly two taps may arrive.
  for (const auto* part : {"Use", "and", "Kids", "."}) test::ClickText(label.Object(), ".", part);
  // The first address keeps the quotes it was written with; this label does not strip them.
  EXPECT_THAT(taps, ElementsAre("\"u1\"Terms of Use", "u2Privacy for Kids"));

  EXPECT_EQ(label.Mesh().Glyphs[0].Color, Color::FromHex("#4376e2"));
  // The half rounds up to 80, the 2 is clamped to FF and the alpha of 0 has no effect.
  label.SetHyperLinkColorHtml({1, 0.5f, 2, 0});
  EXPECT_EQ(label.Mesh().Glyphs[0].Color, Color::FromHex("#ff80ff"));
  EXPECT_EQ(label.GetDealedText("a<a href=u>b</a>c"), "a<color=#FF80FF>b</color>c");
}

TEST_F(HyperlinksTest, ThePreprocessorGivesEachLinkAnId) {
  LinkTagPreprocessor links;
  // Mixes the accepted spellings: straight, curly and single quotes, spaces around the equals
  // sign, no equals sign at all, a link closed only by the line's end, and a closing tag with a
  // space.
  EXPECT_EQ(links.PreprocessText("<qmlink=\"u0\">rules</qmlink>, <a href = “u1” >open\n<qmlink 'u2'>c</qmlink >"),
            "<link=\"qmlink_0\">rules</link>, <link=\"qmlink_1\">open</link>\n<link=\"qmlink_2\">c</link>");
  for (const auto* number : {"0", "1", "2"}) {
    EXPECT_EQ(links.GetLinkInfoByLinkId(std::string("qmlink_") + number), std::string("u") + number);
  }
  EXPECT_THAT(Log.Lines(LogLevel::Error), testing::IsEmpty());

  // The hand-written link is kept although its id uses the reserved prefix; it only causes the
  // error counted below. The two equal tags share the first id.
  EXPECT_EQ(links.PreprocessText("<link='qmlink_9'>x</link><a href=v>y</a><a href=v>y</a>"),
            R"(<link='qmlink_9'>x</link><link="qmlink_0">y</link><link="qmlink_0">y</link>)");
  // This id belonged to the text before, whose table is gone.
  EXPECT_EQ(links.GetLinkInfoByLinkId("qmlink_2"), std::nullopt);
  EXPECT_EQ(Log.Count("[中台]", LogLevel::Error), 1);

  // Same address but different content, and the first content begins the second, so each needs its
  // own id.
  EXPECT_EQ(links.PreprocessText("<a href=v>Terms</a>, <a href=v>Terms of Use</a>"),
            R"(<link="qmlink_0">Terms</link>, <link="qmlink_1">Terms of Use</link>)");
}

TEST_F(HyperlinksTest, RichTextReportsGeneratedAndHandWrittenLinksOnce) {
  auto& label = Show<HyperLinkRichText>(R"(<a href="u1">Terms</a> or <link="u2">Help</link>)");
  std::vector<std::string> taps;
  const auto listener = [&](const auto& link) { taps.push_back(link.linkUrl + link.linkText); };
  label.AddHyperLinkClickListener(this, listener);
  // Added twice under one id on purpose: each tap must still be reported once.
  label.AddHyperLinkClickListener(this, listener);
  for (const auto* part : {"Terms", "or", "Help"}) test::ClickText(label.Object(), ".", part);
  EXPECT_THAT(taps, ElementsAre("u1Terms", "u2Help"));
}

}  // namespace
}  // namespace quillmoor::services
