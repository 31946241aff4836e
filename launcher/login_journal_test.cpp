#include "host/desktop/player.h"
#include "launcher/identity_forms.h"
#include "testing/launcher/tour_fixture.h"

namespace quillmoor::launcher {
namespace {

using namespace std::chrono_literals;
using testing::StartsWith;

class LoginJournalTest : public test::TourFixture {
 protected:
  void SetUp() override { TourSteps().front().Play(_tour); }

  void TryPassword(std::string_view password) {
    const std::string form = "AccountLoginContent/";
    _tour.Type("AccountLoginView", form + "PasswordContent/PasswordInputField", password);
    _tour.Click("AccountLoginView", form + "LoginBtn");
  }
};

TEST_F(LoginJournalTest, TellsEachAttemptInTheWindowAsItEnds) {
  _tour.Studio().Accounts.AddUser("+86 13800138000", "towers5678");
  _tour.Press("Login");
  const std::string form = "AccountLoginContent/";
  _tour.Type("AccountLoginView", form + "AccountContent/AccountInputField", "13800138000");
  if (!host::IsShown(_tour.Window("AccountLoginView"), form + "PrivacyTog/Background/Checkmark")) {
    _tour.Click("AccountLoginView", form + "PrivacyTog/Background");
  }
  TryPassword("walls1234");
  EXPECT_THAT(_tour.NextLine(), StartsWith("Not logged in: "));
  ASSERT_NE(Scene::Find("AccountLoginView"), nullptr);
  _tour.Pass(1s);
  EXPECT_FALSE(_tour.HasUnreadLine());

  _tour.Pass(kPause);
  TryPassword("towers5678");
  EXPECT_EQ(_tour.NextLine(), "Logged in by phone");
}

TEST_F(LoginJournalTest, TellsOfAClosedWindowAndARefusedEntryInPlainWords) {
  _tour.Press("Login");
  _tour.Window("AccountLoginView");
  _tour.Game().GoBack();
  EXPECT_EQ(_tour.NextLine(), "Not logged in: the login window was closed");

  _tour.Press("Login");
  _tour.Type("AccountLoginView", "AccountLoginContent/AccountContent/AccountInputField", "12");
  _tour.Type("AccountLoginView", "AccountLoginContent/PasswordContent/PasswordInputField", "towers5678");
  if (!host::IsShown(_tour.Window("AccountLoginView"), "AccountLoginContent/PrivacyTog/Background/Checkmark")) {
    _tour.Click("AccountLoginView", "AccountLoginContent/PrivacyTog/Background");
  }
  _tour.Click("AccountLoginView", "AccountLoginContent/LoginBtn");
  EXPECT_EQ(_tour.NextLine(), "Not logged in: that is not a phone number or an e-mail address");
}

TEST_F(LoginJournalTest, TheCornerButtonsAreThereOnEveryPathAGuestsToo) {
  const auto cornerButtonsShown = [&] {
    return host::IsReachable(_tour.Window("LoginWindow"), "CloudSaveInfoBtn") &&
           host::IsReachable(_tour.Window("LoginWindow"), "AccountInformationBtn");
  };
  EXPECT_TRUE(cornerButtonsShown());
  _tour.Press("Guest");
  EXPECT_EQ(_tour.NextLine(), "Logged in as a guest");
  FillIdentity(_tour, "张三", "110101199003070011");
  _tour.Click("VerifyRealNameView", "content/buttonGroup/confirmButton");
  _tour.Expect("Player");
  EXPECT_TRUE(cornerButtonsShown());
  _tour.Pass(kPause);
  _tour.Press("Logout");
  _tour.Expect("Logged out");
  EXPECT_TRUE(cornerButtonsShown());
}

TEST_F(LoginJournalTest, RenewsAGuestAsAGuestAfterARestart) {
  _tour.Press("Guest");
  EXPECT_EQ(_tour.NextLine(), "Logged in as a guest");
  FillIdentity(_tour, "张三", "110101199003070011");
  _tour.Click("VerifyRealNameView", "content/buttonGroup/confirmButton");
  _tour.Expect("Player");

  _tour.Launch();
  _tour.Expect("Started");
  EXPECT_EQ(_tour.NextLine(), "Logged in as a guest, with the kept session");
  _tour.Expect("Player");
  EXPECT_EQ(Scene::Find("AccountLoginView"), nullptr);
}

}  // namespace
}  // namespace quillmoor::launcher
