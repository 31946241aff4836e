/*
 * Drives the four real-name windows through their real buttons and checks what the player sees and
 * what the subscribers hear. The fixture records SDK events and form answers in one list, Events,
 * so a test can check the order between them as well as their number. Launch opens a form and
 * keeps its subscription for the whole test. Time moves only as the tests step it or set the
 * clock, which makes the throttle and the picker's suggested date exact.
 */
#include "host/desktop/screen.h"
#include "quillmoor/accounts/sdk/localization/translations.h"
#include "quillmoor/accounts/sdk/state/account_state_manager.h"
#include "quillmoor/accounts/sdk/ui/widgets/temp_message.h"
#include "quillmoor/accounts/sdk/ui/widgets/view.h"
#include "quillmoor/accounts/sdk/util/resources_helper.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/realname/ui/anti_addiction_view.h"
#include "quillmoor/realname/ui/real_name_guide_view.h"
#include "quillmoor/realname/ui/verify_real_name_view.h"
#include "quillmoor/realname/ui/verify_real_name_view_vietnam.h"
#include "testing/platform/widgets.h"
#include "testing/realname/real_name_fixture.h"

namespace quillmoor::realname {
namespace {

using namespace std::chrono_literals;
using accounts::AccountStateManager;
using accounts::SdkEvents;
using accounts::Translations;
using test::Click;
using test::IsShown;
using test::TextOf;
using test::TypeInto;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using VietnamForm = VerifyRealNameViewVietnam;

class ViewsTest : public test::RealNameFixture {
 protected:
  ViewsTest() {
    host::UseDesktopFonts();
    Start();
    Translations::SetCurrentLanguage("Chinese");
    // The form names end in a space because the event's kind is appended: "show form 0" is the
    // mainland form, "show form 1" the Vietnamese one. The notice events carry an empty kind.
    Record(SdkEvents::ShouldShowAntiAddictionView(), "show notice");
    Record(SdkEvents::ShouldCloseAntiAddictionView(), "close notice");
    Record(SdkEvents::ShouldShowRealNameView(), "show form ");
    Record(SdkEvents::ShouldCloseRealNameView(), "close form ");
  }

  void Record(Event<const std::string&>& event, std::string name) {
    _subscriptions.push_back(event.Subscribe([this, name](const std::string& kind) { Events.push_back(name + kind); }));
  }

  template <class Form>
  SceneObject& Launch() {
    // Answers keeps the full data, while Events gets only the status code, which is 0 for a
    // submission and for a skip alike. The form opens during this call, so Live is set when it is
    // read below.
    _subscriptions.push_back(Form::LaunchSetRealNameViewObservable().Subscribe([this](const FormAnswer& answer) {
      Answers.push_back(answer);
      Events.push_back(fmt::format("answer {}", answer.Error.StatusCode));
    }));
    Step();
    return Form::Live()->Object();
  }

  static void Press(SceneObject& window, const std::string& button) { Click(window, "content/buttonGroup/" + button); }
  static SceneObject& RowsOf(SceneObject& form) { return ui::Child(form, "content/Scroll View/Viewport/Content"); }
  static bool IsLoggedIn() { return AccountStateManager::Instance().HasLoggedIn(); }

  // The date at which the picker opened, with its month counted from 1.
  std::string OpenPicker(SceneObject& rows, const std::string& field) {
    Click(rows, field + "/Button");
    // The latest recorded constructor call is the picker just opened. Arguments 3 to 5 are year,
    // month and day, so 2005, 1, 28 reads "2005-2-28".
    const auto args = JavaSide->Calls("<init>").back().Args;
    return fmt::format("{}-{}-{}", args.at(3).As<int>(), args.at(4).As<int>() + 1, args.at(5).As<int>());
  }

  std::vector<std::string> Events;
  std::vector<FormAnswer> Answers;

 private:
  std::vector<Subscription> _subscriptions;
};

TEST_F(ViewsTest, TheOneNoticeOffersWhatTheConfigurationAllows) {
  // The last row has both ways out allowed, yet expects only the confirm button, since justNotice
  // overrides the configuration.
  const struct {
    bool JustNotice, Exit, Logout;
    std::vector<std::string> Buttons;
  } cases[] = {{false, true, true, {"quitButton", "changeAccountButton"}},
               {false, true, false, {"quitButton"}},
               {false, false, true, {"changeAccountButton"}},
               {false, false, false, {}},
               {true, true, true, {"confirmButton"}}};
  auto& notice = AntiAddictionView::Show("first", true);
  for (const auto& each : cases) {
    AntiAddictionRules().UiOption.IsShowExitButton = each.Exit;
    AntiAddictionRules().UiOption.IsShowLogoutButton = each.Logout;
    // Hiding first makes the next Show enable the same window again, with the flag of the previous
    // case still in it. The address check shows that the window is reused, not rebuilt.
    AntiAddictionView::Hide();
    EXPECT_EQ(&AntiAddictionView::Show("later", each.JustNotice), &notice);
    EXPECT_THAT(NoticeButtons(), ElementsAreArray(each.Buttons));
  }
  EXPECT_EQ(NoticeText(), "later");
  // One event for the first Show and one for each of the five cases; Hide raises none.
  EXPECT_EQ(Events, std::vector<std::string>(6, "show notice"));

  EXPECT_EQ(TextOf(notice.Object(), "title"), "提示");
  // Show is not called after this, so the new button text can come only from the view's own
  // language subscription.
  Translations::SetCurrentLanguage("English");
  EXPECT_EQ(TextOf(notice.Object(), "content/buttonGroup/confirmButton"), "Got it");
  Step();
  Press(notice.Object(), "confirmButton");
  EXPECT_EQ(Events.back(), "close notice");
  // Closing clears the stored instance at once, although the old window goes only at the end of
  // the frame, so this Show must build another.
  EXPECT_NE(&AntiAddictionView::Show("anew", true), &notice);
  Step();
  EXPECT_EQ(NoticeText(), "anew");
}

TEST_F(ViewsTest, ABlockingNoticeQuitsOrLogsOut) {
  VerifyAs(kMinorBirthday);
  // At this time a player verified with kMinorBirthday gets the blocking notice, with both ways
  // out on it.
  SetServerTime(kFridayAt20 - 1);
  CheckAntiAddiction();
  Step();
  test::SaveScreenshot("anti_addiction_notice");
  auto& notice = AntiAddictionView::Live()->Object();
  Press(notice, "quitButton");
  EXPECT_TRUE(App::QuitRequested());

  // Quitting leaves the notice open, so its second button can still be pressed, and the one close
  // event comes from changing the account.
  Press(notice, "changeAccountButton");
  EXPECT_THAT(Events, ElementsAre("show notice", "close notice"));
  EXPECT_FALSE(IsLoggedIn());
}

TEST_F(ViewsTest, TheMainlandFormSubmitsOnceASecondUntilThePlayerLeaves) {
  auto& form = Launch<VerifyRealNameView>();
  test::SaveScreenshot("real_name_form");
  TypeInto(form, "content/nameInput", "张三");
  TypeInto(form, "content/idInput", "X1");
  // The presses fall at 0, 999 and 1000 ms. The second is inside the pause and is dropped; the
  // third comes just as the pause ends and passes, hence two answers.
  for (const auto pause : {999ms, 1ms, 1000ms}) {
    Press(form, "confirmButton");
    Step(pause);
  }
  ASSERT_EQ(Answers.size(), 2u);
  const auto& entered = Answers.back().Data;
  EXPECT_EQ(std::tuple(entered.Name, entered.IdCardNumber, entered.Type), std::tuple("张三", "X1", "0"));

  // The second quit adds nothing, as each way out answers once. Confirm adds nothing either,
  // because the first quit ended the submissions, but changing the account still yields its own
  // error before the close event.
  for (const auto* button : {"quitButton", "quitButton", "confirmButton", "changeAccountButton"}) Press(form, button);
  EXPECT_THAT(Events, ElementsAre("show form 0", "answer 0", "answer 0", "answer 1003", "answer 1002", "close form 0"));
  EXPECT_TRUE(App::QuitRequested());
  EXPECT_FALSE(IsLoggedIn());
}

// The forms and the notice are no views of the accounts windows, and their only ways out are their own buttons.
TEST_F(ViewsTest, BackLeavesTheRealNameWindowsWaitingForTheirButtons) {
  auto& mainland = Launch<VerifyRealNameView>();
  auto& vietnam = Launch<VietnamForm>();
  VerifyAs(kMinorBirthday);
  SetServerTime(kFridayAt20 - 1);
  CheckAntiAddiction();
  Step();
  auto& notice = AntiAddictionView::Live()->Object();
  // Back must neither raise an event nor yield an answer, so the list has to be the same
  // afterwards.
  const auto shown = Events;

  EXPECT_FALSE(accounts::ViewManager::RunNavigationEvent(accounts::NavigationEvent::Back));
  EXPECT_FALSE(PressBack(notice));
  EXPECT_EQ(Events, shown);
  for (SceneObject* window : {&mainland, &vietnam, &notice}) EXPECT_TRUE(IsShown(*window)) << window->Path();
  // Each window lies above the earlier ones, so they are worked from the top down: notice,
  // Vietnamese form, mainland form. One answer from each form shows that both were still
  // listening.
  Press(notice, "changeAccountButton");
  Press(vietnam, "submitButton");
  VietnamForm::DoDestroy();
  Step();
  Press(mainland, "confirmButton");
  EXPECT_EQ(Answers.size(), 2u);
}

// A notice that is only acknowledged, and the guide, have one button, which only closes them.
TEST_F(ViewsTest, BackClosesTheWindowsWhoseOnlyButtonOnlyClosesThem) {
  // Held weakly to show that the first Back closes only the notice above it, and the second one
  // the guide. The guide adds nothing to Events.
  const Weak guide(&RealNameGuideView::Show());
  EXPECT_TRUE(PressBack(AntiAddictionView::Show("还剩15分钟", true).Object()));
  ASSERT_TRUE(guide);
  EXPECT_TRUE(PressBack(guide->Object()));
  EXPECT_THAT(Events, ElementsAre("show notice", "close notice"));
}

TEST_F(ViewsTest, TheFormsHideTheWaysOutThatAreSwitchedOff) {
  // Set before the launch, because the form reads its switches when it is created.
  RealNameRules().UiOption.IsShowExitButton = false;
  auto& mainland = Launch<VerifyRealNameView>();
  EXPECT_FALSE(IsShown(mainland, "content/buttonGroup/quitButton"));
  EXPECT_TRUE(IsShown(mainland, "content/buttonGroup/changeAccountButton"));
  EXPECT_FALSE(IsShown(Launch<VietnamForm>(), "content/buttonGroup/skipButton"));
}

TEST_F(ViewsTest, TheVietnamFormYieldsEverySubmissionUntilTheSkip) {
  // The skip button's visibility and the phone are both read at creation, so they are set before
  // the form opens.
  RealNameRules().IsAllowSkip = true;
  State().User.Phone = " +84 912345678 ";
  auto& form = Launch<VietnamForm>();
  auto& rows = RowsOf(form);
  EXPECT_EQ(TextOf(rows, "nameInput"), "Họ và tên *");
  TypeInto(rows, "addressInput/InputField", "Hà Nội");
  test::SaveScreenshot("vietnam_form");

  // The window is kept, and with it the typed address and the subscription made by Launch. Only
  // the second "show form 1" below tells of the reopening.
  VietnamForm::Hide();
  VietnamForm::Show();
  Step();
  Press(form, "submitButton");
  Press(form, "submitButton");
  EXPECT_EQ(TextOf(rows, "phoneInput/InputField"), "+84 912345678");
  Press(form, "skipButton");

  // Two submissions and the skip give three successful answers, and the skip's comes before the
  // close event.
  EXPECT_THAT(Events, ElementsAre("show form 1", "show form 1", "answer 0", "answer 0", "answer 0", "close form 1"));
  const auto& entered = Answers.front().Data;
  EXPECT_EQ(std::tuple(entered.Address, entered.PhoneNumber, entered.Type), std::tuple("Hà Nội", "+84 912345678", "1"));
  EXPECT_TRUE(Answers.back().Data.IsSkip);
  // A skip sets no form kind, unlike a submission, whose Type is "1".
  EXPECT_FALSE(Answers.back().Data.Type);
}

// "登录成功" comes to rest while the form that the login asks for opens.
TEST_F(ViewsTest, AToastRestsClearOfTheFormsTitlesAndTheLastRowIsScrolledTo) {
  auto& mainland = Launch<VerifyRealNameView>();
  auto& vietnam = Launch<VietnamForm>();
  accounts::ResourcesHelper::Instance().Inject(std::make_shared<accounts::ConcreteResources>());
  accounts::UITempMsg::ShowTmpMsg(vietnam.Parent(), "登录成功", 2);
  // The toast was just added under the same parent as the form, so it is the last child.
  const Weak toast = vietnam.Parent()->Children().back();
  RunFor(600ms);
  // The layout is brought up to date before the rectangles are compared in world space, where the
  // toast and both forms can be measured together.
  ui::RefreshCanvases();
  const ui::Rect band = ui::RectOf(ui::Child(*toast, "Box")).WorldRect();
  for (SceneObject* form : {&mainland, &vietnam}) {
    EXPECT_FALSE(band.Overlaps(ui::RectOf(ui::Child(*form, "title")).WorldRect())) << form->Path();
  }

  auto& rows = RowsOf(vietnam);
  // The row must be out of reach at first, or the scrolling below would prove nothing.
  EXPECT_FALSE(test::IsReachable(rows, "approvalAuthPlaceInput/InputField"));
  test::Wheel(vietnam, "content/Scroll View", 2);
  StepFrames(2);
  EXPECT_TRUE(test::IsReachable(rows, "approvalAuthPlaceInput/InputField"));
}

TEST_F(ViewsTest, EachDateHasItsOwnPickerWhichMayOutliveTheForm) {
  DeviceZone::Set(0min);
  // Nineteen years before a leap day is a year without one, so the suggested date falls back to 28
  // February 2005. The zero zone offset keeps the device's date equal to the UTC one.
  TestClock.SetUtcNow(std::chrono::sys_days(std::chrono::February / 29 / 2024));
  auto& form = Launch<VietnamForm>();
  auto& rows = RowsOf(form);
  EXPECT_EQ(OpenPicker(rows, "birthdayInput/yearInput"), "2005-2-28");
  Phone.PickDate(2000, 3, 5);
  Step();
  // The fields now hold the picked date, so the picker opens there, whichever of the three buttons
  // is pressed. The approval date is still empty and gets the suggestion.
  EXPECT_EQ(OpenPicker(rows, "birthdayInput/monthInput"), "2000-3-5");
  EXPECT_EQ(OpenPicker(rows, "approvalDateInput/dayInput"), "2005-2-28");
  Phone.PickDate(2018, 12, 31);
  Step();

  Press(form, "submitButton");
  const auto& entered = Answers.at(0).Data;
  EXPECT_EQ(std::tuple(entered.BirthYear, entered.BirthMonth, entered.BirthDay), std::tuple("2000", "3", "5"));
  EXPECT_EQ(std::tuple(entered.ApprovalDateYear, entered.ApprovalDateMonth, entered.ApprovalDateDay),
            std::tuple("2018", "12", "31"));

  // The picker is left open while its form is destroyed, and the date is picked only afterwards.
  // Fill must then return without touching the fields, and the log is searched for signs that it
  // did not.
  OpenPicker(rows, "birthdayInput/dayInput");
  VietnamForm::DoDestroy();
  Step();
  Phone.PickDate(1999, 1, 1);
  Step();
  EXPECT_FALSE(Log.Contains("is gone"));
}

TEST_F(ViewsTest, TheGuideIsKeptUntilItIsClosed) {
  const Weak guide(&RealNameGuideView::Show());
  // Hidden as well as carried over a scene load, the guide must still be the same object when
  // shown again.
  RealNameGuideView::Hide();
  Scene::Load();
  Step();
  EXPECT_EQ(&RealNameGuideView::Show(), guide.Get());
  Step();
  test::SaveScreenshot("real_name_guide");

  Click(guide->Object(), "close");
  Step();
  // Destruction takes effect at the end of the frame, so the weak pointer is checked only after a
  // step.
  EXPECT_FALSE(guide);
  EXPECT_TRUE(IsShown(RealNameGuideView::Show().Object()));
  EXPECT_THAT(Events, IsEmpty());
}

}  // namespace
}  // namespace quillmoor::realname
