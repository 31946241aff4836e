/*
 * Plays the lobby against the test server as a player would, by pressing buttons, typing and
 * reading the journal. Tests that need a player log in as a guest first and then wait for the line
 * that tells how it went. Where a line alone could mislead, the server's request counts show what
 * was really sent.
 */
#include "host/desktop/player.h"
#include "launcher/identity_forms.h"
#include "quillmoor/im/message_controller.h"
#include "quillmoor/kit/device/native_util.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/engine/device.h"
#include "testing/launcher/tour_fixture.h"

namespace quillmoor::launcher {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;

// The number decides how a guest's login ends here: this one gets into the game, while kMinor is
// refused play with code 505.
constexpr std::string_view kAdult = "110101199003070011";
constexpr std::string_view kMinor = "110101201201010011";

// The lobby's buttons as a player presses them, with what the journal and the terminal say of it.
class LobbyTest : public test::TourFixture {
 protected:
  // Leaves each test at the lobby with nobody logged in.
  void SetUp() override { TourSteps().front().Play(_tour); }

  // Returns when the form has been sent, not when it has been answered. The caller must still
  // expect the outcome, "Player" or a refusal, before it uses the game.
  void LogInAsGuest(std::string_view identity) {
    _tour.Press("Guest");
    _tour.Expect("Logged in as a guest");
    FillIdentity(_tour, "张三", identity);
    _tour.Click("VerifyRealNameView", "content/buttonGroup/confirmButton");
  }

  // The second press comes 120 ms after the first, as a double-click's does, when the first press's action has ended
  // sooner, as it does on a quick connection.
  void DoubleClick(std::string_view button, std::string_view outcome) {
    const auto pressed = Clock::Now();
    _tour.Press(button);
    _tour.Expect(outcome);
    const auto elapsed = Clock::Now() - pressed;
    // A slower first action would make the second press too late for a double-click, and the test
    // would prove nothing, so that counts as a failure.
    ASSERT_LT(elapsed, 120ms);
    // If the outcome took 30 ms, another 90 ms pass. The button may be on again by then, so it is
    // the double-click test in Lobby::Offer that has to drop the press.
    _tour.Pass(120ms - elapsed);
    host::ClickAgain(*_tour.Window("Lobby").FindDescendant(button), ".");
  }

  const std::vector<std::string>& Journal() { return _tour.Game().Lobby().Journal(); }
};

TEST_F(LobbyTest, ADoubleClickClaimsAndBuysOnce) {
  LogInAsGuest(kAdult);
  _tour.Expect("Player");
  DoubleClick("Mail", "Received 50 stone");
  DoubleClick("Buy", "Bought for 68 yuan");
  // Gives a wrongly started second action the time to reach the server and the journal, before
  // both are checked.
  _tour.Pass(2s);
  EXPECT_FALSE(_tour.HasUnreadLine()) << Journal().back();
  EXPECT_EQ(Server().Count("/Mail/AcceptAttachments"), 1);
  EXPECT_EQ(Server().Count("/Idcheck/ChangePurchasedAmount"), 1);
}

// The code is typed with a stray blank, which the field trims as the library's fields do.
TEST_F(LobbyTest, NobodyRedeemsOrLogsOutBeforeLoggingIn) {
  _tour.Press("Logout");
  // Logging out with nobody in is told as an ordinary line, without the "Failed: " that the
  // redeeming below gets.
  _tour.Expect("Nobody is logged in");
  _tour.Type("Lobby", "Panel/Shop/Code", std::string(Studio::kGiftCode) + " ");
  _tour.Press("Redeem");
  _tour.Expect("Failed: Log in first");
  // RequirePlayer stops the feature before the code is sent.
  EXPECT_EQ(Server().Count("/v1/GiftCode/Exchange"), 0);

  LogInAsGuest(kAdult);
  _tour.Expect("Player");
  // The code is not typed again: the field has kept it through the failed try and the login.
  _tour.Press("Redeem");
  _tour.Expect("Redeemed 100 gold");
  // The trimming changes the field itself and not just the text that is sent.
  EXPECT_EQ(host::TextOf(_tour.Window("Lobby"), "Panel/Shop/Code"), Studio::kGiftCode);
}

TEST_F(LobbyTest, ChatCountsTheMessageOnTheScreenAsRead) {
  LogInAsGuest(kAdult);
  _tour.Expect("Player");
  // The message arrives some time after the login. A press before that could find no conversation
  // and open no window.
  _tour.Until("the friend's welcome", [&] {
    const auto conversations = _tour.Game().Chat()->MessageController().GetConversations();
    return !conversations.empty() && conversations.front()->UnreadCount == 1;
  });
  _tour.Press("Chat");
  // The count was 1 just before, so the 0 shows that OpenChat waited for the store to catch up. A
  // single message also takes the singular.
  _tour.Expect("Chat: 1 message, 0 unread");
}

TEST_F(LobbyTest, ChangingTheAccountOnTheRealNameFormOpensTheLoginWindow) {
  _tour.Press("Guest");
  _tour.Click("VerifyRealNameView", "content/buttonGroup/changeAccountButton");
  _tour.Expect("Not verified, code 1002: 用户切换账号");
  // Looked for in the whole journal, so its order relative to the refusal does not matter.
  EXPECT_THAT(Journal(), Contains("Logged out"));
  // Nothing is done with the window; asking the tour for it is the check.
  _tour.Window("AccountLoginView");
}

// As the Vietnam form opens it. Back, "Cancel" and the × give no answer, as on a phone.
TEST_F(LobbyTest, ADatePickerOffersItsDateAndGivesTheDayTyped) {
  std::vector<std::array<int, 3>> picked;
  const auto open = [&] {
    kit::NativeUtil::Inst().CallShowDatePicker(
        [&](DateTime date) { picked.push_back({date.Year(), date.Month(), date.Day()}); }, DateTime(2007, 3, 5));
    // Held weakly, so that it turns null when the picker is destroyed and the closing can be seen.
    return Weak(&_tour.Window("DatePicker"));
  };
  const auto picker = open();
  EXPECT_EQ(host::TextOf(*picker, "Date/Day"), "5");
  EXPECT_EQ(host::TextOf(*picker, "Date/Month"), "3");
  EXPECT_EQ(host::TextOf(*picker, "Date/Year"), "2007");
  // 2007 is not a leap year, so 29 February does not exist: the picker must stay open and say so.
  // The 28th is then accepted.
  _tour.Type("DatePicker", "Date/Day", "29");
  _tour.Type("DatePicker", "Date/Month", "2");
  _tour.Click("DatePicker", "Buttons/Pick");
  EXPECT_TRUE(host::IsShown(*picker, "NoSuchDay"));
  _tour.Type("DatePicker", "Date/Day", "28");
  _tour.Click("DatePicker", "Buttons/Pick");
  // Leaves the window a moment to close.
  _tour.Pass(250ms);
  EXPECT_FALSE(picker);
  // One entry only, so the refused 29 February did not reach the callback.
  EXPECT_THAT(picked, ElementsAre(std::array{2007, 2, 28}));

  const std::function<void()> closings[] = {[&] { _tour.Click("DatePicker", "Buttons/Cancel"); },
                                            [&] { _tour.Click("DatePicker", "Close"); },
                                            [&] { _tour.Game().GoBack(); }};
  for (const auto& close : closings) {
    const auto closing = open();
    close();
    _tour.Pass(250ms);
    EXPECT_FALSE(closing);
  }
  // Still the one date from above: none of the three closings has called back.
  EXPECT_EQ(picked.size(), 1u);
}

// The library's windows are made to fit an upright phone, and so are the launcher's.
TEST_F(LobbyTest, EveryWindowShowsWholeOnAnUprightScreen) {
  Screen::SetSize(450, 760);
  // Opened from its template directly and not through OpenTown, so no graphics device is needed.
  _tour.Game().Lobby().OpenWindow("Launcher/Town");
  kit::NativeUtil::Inst().CallShowDatePicker([](DateTime) {}, DateTime(2007, 3, 5));
  _tour.Pass(250ms);
  const ui::Rect screen{.Width = 450, .Height = 760};
  for (const auto* path : {"Lobby/Title", "Lobby/Panel", "Lobby/Town", "Lobby/DatePicker"}) {
    const auto shown = ui::RectOf(*Scene::Find(path)).WorldRect();
    // A rectangle equals its intersection with the screen only if it lies wholly inside. One
    // reaching from 400 to 500 across would be cut at 450 and differ.
    EXPECT_EQ(shown.Intersection(screen), shown) << path;
  }
}

TEST_F(LobbyTest, QuittingOnThePlayTimeNoticeIsTold) {
  // Empty as long as the game has not ended itself, so the line below can only come from the
  // button.
  EXPECT_EQ(_tour.Game().ClosingLine(), "");
  LogInAsGuest(kMinor);
  _tour.Expect("May not play, code 505");
  // The refusal leaves the notice open, and its quit button both asks the app to quit and sets the
  // closing line.
  _tour.Click("AntiAddictionView", "content/buttonGroup/quitButton");
  EXPECT_TRUE(App::QuitRequested());
  EXPECT_EQ(_tour.Game().ClosingLine(), "退出游戏 on the play-time notice closed the game.");
}

}  // namespace
}  // namespace quillmoor::launcher
