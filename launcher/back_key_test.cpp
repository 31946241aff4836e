/*
 * Sends Back to windows stacked over the launcher and checks that one press closes no more than
 * the one on top. The tests open windows through the tour, press the key, let time pass, then look
 * in the scene for what is left.
 */
#include "host/desktop/player.h"
#include "testing/launcher/tour_fixture.h"

namespace quillmoor::launcher {
namespace {

using namespace std::chrono_literals;

// Back reaches the window that the player sees on top, whatever made it.
class BackKeyTest : public test::TourFixture {
 protected:
  void SetUp() override { TourSteps().front().Play(_tour); }

  void PressBack() {
    _tour.Game().GoBack();
    _tour.Pass(250ms);
  }
};

// Both of the question's buttons answer it: "取消" tells the form that nothing was sent.
TEST_F(BackKeyTest, AQuestionOverTheRegistrationFormWaitsForItsAnswer) {
  constexpr std::string_view kForm = "TwoStepRegiste";
  _tour.Press("Login");
  _tour.Click("AccountLoginView", "SundryContent/GotoPhoneRegisteViewBtn");
  _tour.Type(kForm, "Step1/PhoneNumberInputField", "13800138001");
  _tour.Click(kForm, "Step1/PrivacyTog/Background");
  _tour.Click(kForm, "Step1/SendSmsBtn");
  _tour.Window("window_dialog");

  // The question ignores Back, and the form under it stays open but covered.
  PressBack();
  EXPECT_TRUE(Scene::Find("window_dialog"));
  EXPECT_FALSE(host::IsReachable(_tour.Window(kForm), "Step1/SendSmsBtn"));
  _tour.Click("window_dialog", "DialogContent/Btns/DisAgreeBtn");
  _tour.Pass(250ms);
  EXPECT_TRUE(host::IsReachable(_tour.Window(kForm), "Step1/SendSmsBtn"));
  // The studio is asked by the number with its country prefix, so 13800138001 as typed becomes
  // "+86 13800138001".
  EXPECT_EQ(_tour.Studio().Accounts.CodeFor("+86 13800138001"), "");

  // With the question answered, each press takes off one layer: first the form, then the login
  // window.
  PressBack();
  EXPECT_FALSE(Scene::Find(kForm));
  EXPECT_TRUE(host::IsReachable(_tour.Window("AccountLoginView"), "AccountLoginContent/LoginBtn"));
  PressBack();
  EXPECT_FALSE(Scene::Find("AccountLoginView"));
}

TEST_F(BackKeyTest, ClosesThePrivacyPageAndTheNews) {
  _tour.Press("Privacy");
  _tour.Window("PrivacySumWindow");
  PressBack();
  EXPECT_FALSE(Scene::Find("PrivacySumWindow"));

  _tour.Press("News");
  // The window's name does not tell what it shows; the title does.
  EXPECT_EQ(host::TextOf(_tour.Window("QM_PopWindow"), "title"), "公告");
  PressBack();
  EXPECT_FALSE(Scene::Find("QM_PopWindow"));
}

}  // namespace
}  // namespace quillmoor::launcher
