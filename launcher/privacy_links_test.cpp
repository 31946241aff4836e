#include "host/desktop/player.h"
#include "testing/launcher/tour_fixture.h"

namespace quillmoor::launcher {
namespace {

using namespace std::chrono_literals;

class PrivacyLinksTest : public test::TourFixture {
 protected:
  void SetUp() override { TourSteps().front().Play(_tour); }

  // The list of agreements, over the window that has the link.
  void ExpectPrivacyPageOnTop() {
    auto& page = _tour.Window("PrivacySumWindow");
    EXPECT_TRUE(host::IsReachable(page, "bg/close"));
    _tour.Game().GoBack();
    _tour.Pass(250ms);
    EXPECT_FALSE(Scene::Find("PrivacySumWindow"));
  }
};

TEST_F(PrivacyLinksTest, TheLoginAndRegistrationWindowsShowThePolicy) {
  _tour.Press("Login");
  _tour.Click("AccountLoginView", "AccountLoginContent/PrivacyTog/Button");
  ExpectPrivacyPageOnTop();

  _tour.Click("AccountLoginView", "SundryContent/GotoPhoneRegisteViewBtn");
  _tour.Click("TwoStepRegiste", "Step1/PrivacyTog/Button");
  ExpectPrivacyPageOnTop();
  EXPECT_TRUE(host::IsReachable(_tour.Window("TwoStepRegiste"), "Step1/SendSmsBtn"));
}

}  // namespace
}  // namespace quillmoor::launcher
