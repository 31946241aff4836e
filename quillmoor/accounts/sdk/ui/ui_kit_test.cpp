/*
 * Drives the account widgets on a test engine whose time moves only as the tests step it, and
 * checks what a user would see: texts, visibility, pixels and the effect of clicks or the Back
 * button. Most tests put their widgets under the one canvas that Canvas returns, either through
 * the UiUtil calls or by Build from a template text. The durations are chosen to fall just before
 * or after a deadline, so changing one can empty a check of its meaning. The easing curves need no
 * engine and are tested without the fixture.
 */
#include <glm/gtc/quaternion.hpp>

#include "host/desktop/screen.h"
#include "quillmoor/accounts/sdk/ui/account_sdk_ui_facade.h"
#include "quillmoor/accounts/sdk/ui/phone_code/country_phone_code.h"
#include "quillmoor/accounts/sdk/ui/widgets/ease.h"
#include "quillmoor/accounts/sdk/ui/widgets/small_components.h"
#include "quillmoor/accounts/sdk/ui/widgets/temp_message.h"
#include "quillmoor/accounts/sdk/ui/widgets/ui_util.h"
#include "quillmoor/accounts/sdk/util/resources_helper.h"
#include "quillmoor/kit/windows/common_ui_utils.h"
#include "quillmoor/platform/engine/device.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/widgets.h"

namespace quillmoor::accounts {
namespace {

using namespace std::chrono_literals;
using namespace test;
using testing::ElementsAre;

class UiKitTest : public EngineFixture {
 protected:
  UiKitTest() {
    host::UseDesktopFonts();
    ResourcesHelper::Instance().Inject(std::make_shared<ConcreteResources>());
  }

  static SceneObject& Canvas() { return AccountSdkUIFacade::GetCloudSaveCanvas(); }

  SceneObject& Build(std::string_view text) {
    SceneObject& built = UiUtil::Instantiate(ui::ParseTemplate(text), &Canvas());
    // One frame passes before the object is handed back, so a test does not act on it in the frame
    // of its creation.
    Step();
    return built;
  }
};

TEST_F(UiKitTest, TheLoadingWindowRestartsItsTimerOrStaysUntilHidden) {
  UiUtil::ShowLoadingWindow(&Canvas(), 1);
  RunFor(800ms);
  UiUtil::ShowLoadingWindow(&Canvas(), 1);
  // At 1.6 s the first timer, due at 1 s, would have ended, but the second call moved the end to
  // 1.8 s. The single child shows that the two calls did not stack two windows. The next check, at
  // 1.9 s, finds it gone.
  RunFor(800ms);
  EXPECT_EQ(Canvas().Children().size(), 1u);
  RunFor(300ms);
  EXPECT_TRUE(Canvas().Children().empty());

  UiUtil::ShowLoadingWindow(&Canvas(), 1);
  UiUtil::HideLoadingWindow(&Canvas());
  // A duration of -1 sets no end: the window outlasts the 5 s below. Hiding with a null parent
  // must not touch it, and Back is consumed without closing it.
  UiUtil::ShowLoadingWindow(&Canvas(), -1);
  UiUtil::HideLoadingWindow(nullptr);
  RunFor(5s, 250ms);
  EXPECT_TRUE(ui::Input::Back());
  EXPECT_EQ(Canvas().Children().size(), 1u);
}

TEST_F(UiKitTest, ADialogAnswersOnceAndCentresOnlyShortTexts) {
  int answers = 0;
  // 28 characters are the longest text that is still centred, and 29 the shortest that is aligned
  // left.
  for (const int length : {28, 29}) {
    SceneObject& dialog =
        UiUtil::ShowDialogWindow(
            &Canvas(), "a\\nb", std::string(length, 'x'), [&] { ++answers; }, nullptr, DialogOption::OnlyAgreeBtn)
            .Object();
    Step();
    // The title was passed with a backslash and an "n", which the dialog turns into a real line
    // break.
    EXPECT_EQ(TextOf(dialog, "DialogContent/Title"), "a\nb");
    EXPECT_EQ(ui::Find<ui::Label>(dialog, "DialogContent/Content").Style.Alignment,
              length == 28 ? ui::Alignment::MiddleCenter : ui::Alignment::MiddleLeft);
    EXPECT_FALSE(IsShown(dialog, "DialogContent/Btns/DisAgreeBtn"));
    Click(dialog, "DialogContent/Btns/AgreeBtn");
    // The second click on the same button must not answer again: four clicks on two dialogs give
    // two answers.
    Click(dialog, "DialogContent/Btns/AgreeBtn");
    Step();
    EXPECT_TRUE(Canvas().Children().empty());
  }
  EXPECT_EQ(answers, 2);
}

// A button counts only while it shows: a hidden cancel button's callback can never run.
TEST_F(UiKitTest, BackClosesADialogAsItsShownButtonWithoutACallbackWouldAndRunsNone) {
  std::string answers;
  const UiCallback acts = [&] { answers += "acted"; };
  const auto named = [](DialogButton confirm, DialogButton cancel) {
    return [confirm, cancel] { return &UiUtil::ShowDialogWindow(&Canvas(), "忘记密码", "c", confirm, cancel); };
  };
  const auto optioned = [](UiCallback confirm, UiCallback cancel, DialogOption option) {
    return [confirm, cancel, option] {
      return &UiUtil::ShowDialogWindow(&Canvas(), "警告", "c", confirm, cancel, option);
    };
  };
  // Closes is true where some visible button has no callback. "log out or not" closes because 取消
  // has none, while the last case stays open because its confirm button, the one without a
  // callback, is hidden.
  const struct {
    const char* Name;
    std::function<UIWindowDialog*()> Show;
    bool Closes;
  } cases[] = {
      {"phone or e-mail", named({"手机号", acts}, {"邮箱", acts}), false},
      {"log out or not", named({"确定", acts}, {"取消", nullptr}), true},
      {"one button that acts", named({"确定", acts}, {"", nullptr}), false},
      {"bind or go on", optioned(acts, acts, DialogOption::Both), false},
      {"acknowledge", optioned(nullptr, nullptr, DialogOption::OnlyAgreeBtn), true},
      {"acknowledge and log out", optioned(acts, nullptr, DialogOption::OnlyAgreeBtn), false},
      {"a hidden cancel that acts", optioned(nullptr, acts, DialogOption::OnlyAgreeBtn), true},
      {"a hidden confirm without a callback", optioned(nullptr, acts, DialogOption::OnlyDisAgreeBtn), false},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Name);
    EXPECT_EQ(BackCloses(each.Show()->Object()), each.Closes);
  }
  EXPECT_EQ(answers, "");
}

TEST_F(UiKitTest, AToastRestsBelowTheNotchAndLeaves) {
  Screen::SetOrientation(ScreenOrientation::Portrait);
  Screen::SetInsets({.Top = 80});
  UITempMsg::ShowTmpMsg(&Canvas(), "A message that is far too long for one line of an upright phone, and so must wrap",
                        1);
  // Held weakly, because the last check is that the toast has been destroyed.
  const Weak toast = Canvas().Children().back();
  // The message is given 1 s, yet it is still up at 1.1 s and gone only by 1.7 s, so its coming
  // and going take time beyond that second.
  RunFor(1100ms);
  EXPECT_EQ(ui::RectOf(*toast).AnchoredPosition.y, -40);
  // A height above 60 shows that the text has wrapped.
  EXPECT_GT(ui::RectOf(ui::Child(*toast, "Box")).Size().y, 60);
  SaveScreenshot("toast");
  RunFor(600ms);
  EXPECT_FALSE(toast);
}

// The window is tall enough for its white panel to reach behind the toast.
TEST_F(UiKitTest, AToastStaysOverTheWindowsThatOpenAfterIt) {
  UITempMsg::ShowTmpMsg(&Canvas(), "登录成功", 2);
  SceneObject& toast = *Canvas().Children().back();
  RunFor(500ms);
  // Brings the layout up to date before the world rectangle is read from it.
  ui::RefreshCanvases();
  const glm::ivec2 middle = ui::RectOf(ui::Child(toast, "Box")).WorldRect().Center();
  // Makes sure the sampled point is dark before the window opens. Otherwise the same check at the
  // end would prove nothing about which of the two lies on top.
  ASSERT_LT(host::RenderScreen().At(middle.x, middle.y).R, 64);

  std::string lines = "请完成实名认证";
  for (int line = 0; line < 40; ++line) lines += "\n请完成实名认证";
  kit::CommonUIUtils::ShowWindowOneButton("实名认证", lines, "确定", nullptr);
  StepFrames(2);
  SaveScreenshot("toast_over_window");
  const Pixel covered = host::RenderScreen().At(middle.x, middle.y);
  EXPECT_LT(covered.R, 64);
}

TEST_F(UiKitTest, NavigationGoesDownTheStackAndPastAViewThatThrows) {
  struct Faulty : BaseUIView {
    bool OnEvent(NavigationEvent) override { throw Error(ErrorKind::General, "faulty view"); }
  };
  auto& lower = Build("Lower").AddComponent<BaseUIView>();
  auto& upper = Build("Upper").AddComponent<BaseUIView>();
  auto& faulty = Build("Faulty").AddComponent<Faulty>();
  // Showing upper a second time moves it up instead of stacking it twice, which leaves lower,
  // upper, faulty. Back then meets faulty first, logs its exception and goes on to upper, which
  // closes.
  for (BaseUIView* view : std::initializer_list<BaseUIView*>{&upper, &lower, &upper, &faulty}) view->ShowView();
  EXPECT_TRUE(ViewManager::RunNavigationEvent(NavigationEvent::Back));
  EXPECT_TRUE(Log.Contains("faulty view"));
  EXPECT_TRUE(lower.Active() && !upper.Active());

  faulty.Object().DestroyNow();
  // The destroyed view no longer counts, so lower is on top. With it popped the stack is empty:
  // peeking throws, and Home finds no taker until lower is added as a persistent view.
  EXPECT_EQ(&ViewManager::PopView(), &lower);
  EXPECT_EQ(KindThrownBy(ViewManager::PeekView), ErrorKind::InvalidOperation);
  EXPECT_FALSE(ViewManager::RunNavigationEvent(NavigationEvent::Home));
  ViewManager::AddPersistView(lower);
  EXPECT_TRUE(ViewManager::RunNavigationEvent(NavigationEvent::Home));
}

TEST_F(UiKitTest, ADelayedConfirmationUnlocksAndForgetsAnAbandonedCountdown) {
  SceneObject& panel = Build(
      "Ask .dialog active=false DelayConfirm AgreeButton=Yes DisagreeButton=No\n"
      "  Yes .primary\n  No .secondary");
  int agreed = 0;
  const auto ask = [&](int seconds) {
    ui::Find<DelayConfirm>(panel, ".").ShowDelayConfirm("", "", [&] { ++agreed; }, nullptr, seconds, "好", "不");
    Step();
  };
  ask(2);
  // 1.1 s into a countdown of 2 s the label shows one second left, and the button does not act
  // yet. After another second it does.
  RunFor(1100ms);
  EXPECT_EQ(TextOf(panel, "Yes"), "好(1)");
  Click(panel, "Yes");
  EXPECT_EQ(agreed, 0);
  RunFor(1s);
  Click(panel, "Yes");
  // Refused in mid-countdown. Were that countdown still alive, the label of the next question,
  // which has none, would not be the plain "好".
  ask(5);
  Click(panel, "No");
  ask(0);
  EXPECT_EQ(TextOf(panel, "Yes"), "好");
  Click(panel, "Yes");
  EXPECT_EQ(agreed, 2);

  // Back hides the panel as "不" without an action would, and keeps it where both buttons act.
  ask(0);
  EXPECT_TRUE(PressBack(panel));
  ui::Find<DelayConfirm>(panel, ".").ShowDelayConfirm("", "", [&] { ++agreed; }, [&] { ++agreed; }, 0, "好", "不");
  EXPECT_FALSE(PressBack(panel));
  // Still 2, so neither press of Back ran an action.
  EXPECT_EQ(agreed, 2);
}

TEST_F(UiKitTest, TemplatesAttachHoldsFlipBooksAndEyes) {
  SceneObject& panel = Build(
      "Form .dialog\n  Secret .field\n  Hold .primary LongTouch longTouchTime=0.5\n"
      "  Eye .primary UITrick ClearOrCipherInputField=../Secret\n"
      "  Book .icon SimpleAnimator image=. sprites=eye;mail;user isRepeat=false");
  std::vector<bool> holds;
  ui::Find<LongTouch>(panel, "Hold").onLongTouch = [&](bool held) { holds.push_back(held); };
  // Against a longTouchTime of 0.5 s, the press of 300 ms reports nothing, while that of 900 ms
  // reports true when the time is reached and false on release. The same 1.2 s let the flip book,
  // which does not repeat, come to rest on its last sprite.
  for (const Duration time : {300ms, 900ms}) {
    PressOn(panel, "Hold");
    RunFor(time);
    ReleaseOn(panel, "Hold");
  }
  EXPECT_THAT(holds, ElementsAre(true, false));
  EXPECT_EQ(ui::Find<ui::Image>(panel, "Book").Sprite, ui::LoadSprite("user"));

  const auto& secret = ui::Find<ui::InputField>(panel, "Secret");
  Click(panel, "Eye");
  EXPECT_EQ(secret.ContentType(), ui::ContentType::Standard);
  // Hiding the form masks the secret again, though the eye was left open.
  panel.SetActive(false);
  EXPECT_EQ(secret.ContentType(), ui::ContentType::Password);
}

TEST_F(UiKitTest, TheCountryLoaderAddsVietnameseNamesAndRefusesALineWithoutATab) {
  const auto load = [](std::string names) {
    auto loader = std::make_unique<CountryPhoneCodeLoader>();
    const auto data = loader->countryCodeData = std::make_shared<CountryPhoneCodeData>();
    loader->countryCodesJson = R"([{"chinese_name":"中国","phone_code":"86"}])";
    loader->countriesVNName = std::move(names);
    // Attaching runs OnCreate, so every field must be set before it. The loader is moved away
    // here, which is why the data is held separately.
    SceneObject::Create("Loader").Attach(std::move(loader));
    return data->countryCodes;
  };
  // The line for 越南 matches no country and is passed over. The blank after the tab and the
  // trailing '\r' are trimmed off the name.
  EXPECT_EQ(load("越南\tViệt Nam\n中国\t Trung Quốc\r").at(0).vietnam_name, "Trung Quốc");
  // The final line break yields an empty last line without a tab. That alone fails the load,
  // although the name before it was found.
  EXPECT_TRUE(load("中国\tTrung Quốc\n").empty());
  EXPECT_TRUE(Log.Contains("Failed to parse country codes: "));
}

TEST(EaseTest, EveryCurveJoinsItsEndsAndPassesItsKnownPoint) {
  // The share of the change after a quarter of the time, by style.
  constexpr float kQuarter[] = {.25,    .25,    .25,    .25,    -.06414, .81741, -.09968, .02734, .47266, .11719,
                                .03175, .66144, .06699, .01563, .57813,  .0625,  -.00552, .91161, .01197, .00452,
                                .82322, .01563, .0625,  .4375,  .125,    .00391, .68359,  .03125, .00098, .7627,
                                .01563, .07612, .38268, .14645, .00098,  .7627,  .01563};
  for (int style = 0; style < std::ssize(kQuarter); ++style) {
    SCOPED_TRACE(style);
    // The arguments are the time, the start, the change and the duration. For style 0, 0.5 of 2 is
    // a quarter of the way: 10 + 4 * 0.25 = 11.
    const Ease& ease = EaseMethods::GetEase(EaseStyle{style});
    EXPECT_NEAR(ease(0, 10, 4, 2), 10, 1e-4);
    EXPECT_NEAR(ease(0.5f, 10, 4, 2), 10 + 4 * kQuarter[style], 1e-4);
    // ExpoEaseIn ends a thousandth of the change short: 14 - 4 * 0.001 = 13.996.
    EXPECT_NEAR(ease(2, 10, 4, 2), EaseStyle{style} == EaseStyle::ExpoEaseIn ? 13.996 : 14, 1e-4);
    // Each third style eases both in and out and is symmetric, so its value at three quarters
    // mirrors that at one quarter. Style 15 has 0.0625 there, which gives 14 - 0.25 = 13.75.
    if (style > 0 && style % 3 == 0) EXPECT_NEAR(ease(1.5f, 10, 4, 2), 14 - 4 * kQuarter[style], 1e-4);
  }
  // The styles run from 0 to 36, and a number outside them yields an empty function.
  EXPECT_FALSE(EaseMethods::GetEase(EaseStyle{37}) || EaseMethods::GetEase(EaseStyle{-1}));
  // Here the third argument is the end value, so halfway from 10 to 20 is 15. CubicBezier below
  // takes it as the change: 10 + 20 * 0.5 = 20.
  EXPECT_EQ(EaseMethods::FromScalingAnimationCurve(render::Curve::Linear(0, 0, 1, 1))(1, 10, 20, 2), 15);
  EXPECT_EQ(EaseMethods::CubicBezier(0, 0, 1, 1)(1, 10, 20, 2), 20);
  const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0, 0, 1));
  // At 0.7 this curve overshoots to about 1.08, yet the rotation stops at its target of 1 radian.
  EXPECT_NEAR(glm::angle(EaseMethods::EaseQuaternion(EaseMethods::BackEaseOut(), {1, 0, 0, 0}, turned, 0.7f, 1)), 1,
              1e-4);
}

}  // namespace
}  // namespace quillmoor::accounts
