/*
 * Follows the consent screen from the first question through refusal, agreement and reopening to
 * withdrawal. Relaunching shows which answers last: after a refusal or a withdrawal the screen
 * comes up again, after an agreement it does not.
 */
#include "host/desktop/player.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/ui/input.h"
#include "quillmoor/platform/ui/label.h"
#include "testing/launcher/tour_fixture.h"

namespace quillmoor::launcher {
namespace {

using namespace std::chrono_literals;
using testing::IsEmpty;

// The activity's consent screen, and Back on the windows around it.
class ConsentScreenTest : public test::TourFixture {
 protected:
  bool ConsentShown() const { return Scene::Find("Consent") != nullptr; }

  void OpenAgreedEntry() {
    // Closing the consent screen leaves the privacy page open beneath it, so a second call may
    // find the page there already.
    if (!Scene::Find("PrivacySumWindow")) _tour.Press("Privacy");
    host::Click(ui::Child(_tour.Window("bg"), "Scroll View/Viewport/Content"), "item");
    _tour.Window("Consent");
  }
};

TEST_F(ConsentScreenTest, ANewPhoneAsksBeforeTheGameStartsUntilThePlayerAgrees) {
  _tour.Launch();
  _tour.Window("Consent");
  // Before the agreement Back is no answer: it neither closes the screen nor refuses.
  _tour.Game().GoBack();
  _tour.Pass(1s);
  EXPECT_TRUE(ConsentShown());
  _tour.Click("Consent", "Refuse");
  EXPECT_TRUE(App::QuitRequested());
  EXPECT_EQ(_tour.Game().Phone().Consent.End(), host::ConsentScreen::Ending::Refused);
  // The start-up reports to this journal, so an empty one shows that it did not run behind the
  // question.
  EXPECT_THAT(_tour.Game().Lobby().Journal(), IsEmpty());

  _tour.Launch();
  _tour.AgreeToConsent();
  _tour.Expect("Started");
  // The start-up logs "True" and then the setup's extra text, which here is "安卓原生".
  EXPECT_TRUE(_log.Contains("授权状态：True安卓原生"));

  _tour.Launch();
  _tour.Expect("Started");
  EXPECT_FALSE(ConsentShown());
}

TEST_F(ConsentScreenTest, AfterTheAgreementThePrivacyPageShowsItAgainToCloseOrWithdraw) {
  _tour.Reinstall();
  _tour.Expect("Started");
  OpenAgreedEntry();
  _tour.Game().GoBack();
  _tour.Pass(250ms);
  EXPECT_FALSE(ConsentShown());

  // The agreement that is not yet authorised opens upright in the web view, which Back closes.
  host::Click(*ui::Child(_tour.Window("bg"), "Scroll View/Viewport/Content").Children().back());
  _tour.Window("Browser");
  // Narrower than high means upright. Closing the web view must also turn the screen back, which
  // the opposite check below shows.
  EXPECT_LT(Screen::Width(), Screen::Height());
  _tour.Game().GoBack();
  _tour.Pass(250ms);
  EXPECT_FALSE(Scene::Find("Browser"));
  EXPECT_GT(Screen::Width(), Screen::Height());

  _tour.Click("bg", "close");
  OpenAgreedEntry();
  _tour.Click("Consent", "Withdraw");
  _tour.Pass(250ms);
  EXPECT_FALSE(App::QuitRequested());
  EXPECT_EQ(host::TextOf(_tour.Window("Consent"), "Text"), "撤回后将无法继续游戏，确定要撤回吗？");
  EXPECT_EQ(host::TextOf(_tour.Window("Consent"), "Withdraw"), "撤回并退出");
  // Back on the warning drops the withdrawal, and the reopened screen starts again with its first
  // button text.
  _tour.Game().GoBack();
  _tour.Pass(250ms);
  EXPECT_FALSE(ConsentShown());

  // A double-click only warns, and a press once the warning has been read withdraws.
  OpenAgreedEntry();
  EXPECT_EQ(host::TextOf(_tour.Window("Consent"), "Withdraw"), "撤回同意");
  _tour.Click("Consent", "Withdraw");
  _tour.Pass(120ms);
  // This press comes 120 ms after the warning appeared, within the reading time, so it does not
  // confirm.
  host::Click(_tour.Window("Consent"), "Withdraw");
  _tour.Pass(120ms);
  EXPECT_FALSE(App::QuitRequested());
  EXPECT_EQ(host::TextOf(_tour.Window("Consent"), "Withdraw"), "撤回并退出");
  // The whole reading time passes on top of the 240 ms already gone, so the next press counts.
  _tour.Pass(host::ConsentScreen::kReadingTime);
  host::Click(_tour.Window("Consent"), "Withdraw");
  EXPECT_TRUE(App::QuitRequested());
  EXPECT_TRUE(_log.Contains("The consent screen was answered: consent withdrawn"));
  EXPECT_EQ(_tour.Game().Phone().Consent.End(), host::ConsentScreen::Ending::Withdrawn);
  _tour.Launch();
  _tour.Window("Consent");
}

TEST_F(ConsentScreenTest, TheAgreementsNamesOpenTheirPages) {
  _tour.Launch();
  auto& text = ui::Find<ui::Label>(_tour.Window("Consent"), "Text");
  const auto& glyphs = text.Mesh().Glyphs;
  const auto linked = std::ranges::find_if(glyphs, [](const auto& glyph) { return glyph.Link >= 0; });
  // Must stop the test here, since the iterator is dereferenced next.
  ASSERT_NE(linked, glyphs.end());
  // The glyph's box is in the label's own space, while the pointer needs a point in the world.
  const glm::vec2 point = text.Transform().LocalToWorld().Point(linked->Box.Center());
  ui::Input::PointerDown(point);
  ui::Input::PointerUp(point);
  EXPECT_EQ(host::TextOf(_tour.Window("Browser"), "Page/Address"), "https://agreements.quillmoor.test/terms");
  _tour.Game().GoBack();
  _tour.Pass(250ms);
  EXPECT_FALSE(Scene::Find("Browser"));
  EXPECT_TRUE(ConsentShown());
}

}  // namespace
}  // namespace quillmoor::launcher
