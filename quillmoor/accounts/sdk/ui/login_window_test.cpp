#include "host/desktop/screen.h"
#include "quillmoor/accounts/sdk/events/event_system.h"
#include "quillmoor/accounts/sdk/localization/translations.h"
#include "quillmoor/accounts/sdk/ui/account_sdk_ui_facade.h"
#include "quillmoor/accounts/sdk/ui/views/account_change_password_view.h"
#include "quillmoor/accounts/sdk/ui/views/account_information_view.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/engine/frames.h"
#include "testing/accounts/sdk_fixture.h"
#include "testing/platform/widgets.h"

namespace quillmoor::accounts {
namespace {

using namespace std::chrono_literals;
using namespace test;
using kit::UniversalSdkType;
using testing::ElementsAre;

constexpr kit::ProfileField kEditable{.Editable = kit::EditableKind::Always};

// Starts each test with a distro that shows a privacy policy and lets phone, email and password be
// edited. Tests that need other rules change them before they call Open or StartSdk.
class LoginWindowTest : public SdkFixture {
 protected:
  LoginWindowTest() {
    host::UseDesktopFonts();
    Config.Distro.ShowPrivacyPolicy = kit::PrivacyPolicyKind::ChinaMainland;
    // Tests reach through `Config.Distro.Profiles` without a check, which holds because it is
    // filled here.
    auto& profiles = Config.Distro.Profiles.emplace();
    profiles.Phone = profiles.Email = profiles.Password = kEditable;
  }

  static AccountSdkUIFacade& Root() { return AccountSdkUIFacade::GetAccountSdkUIFacade(); }
  static SceneObject& At(std::string_view path) { return ui::Child(LoginWindow(), path); }
  static SceneObject& LoginForm() { return At("AccountLoginView/AccountLoginContent"); }
  static bool Shown(std::string_view path) { return IsShown(LoginWindow(), path); }

  void Open() {
    StartSdk();
    Root().ShowPasswordLoginUI();
    StepFrames(2);
  }

  // Gives the click two frames to take effect. Tests use the bare Click when they must act or look
  // before that.
  void Press(SceneObject& from, std::string_view path) {
    Click(from, path);
    StepFrames(2);
  }
  void Press(std::string_view path) { Press(LoginWindow(), path); }

  void AnswerDialog(std::string_view button = "AgreeBtn") {
    // The dialog hangs under the SDK's root and not in the login window, so the path helpers for
    // the window cannot reach it. Waiting for the loading state to end as well keeps the press
    // from coming too early.
    RunUntil([&] { return Sdk->Root->Find("window_dialog") && !IsLoading(); });
    Step();
    Press(*Sdk->Root, "window_dialog/DialogContent/Btns/" + std::string(button));
  }

  // Confirms the number, and gives the code that the studio sends.
  std::string SendCode(SceneObject& from, std::string_view button, const std::string& phone) {
    Press(from, button);
    AnswerDialog();
    // The button goes dead once the code has been sent and its countdown runs, so this marks the
    // moment from which the studio can be asked for the code.
    RunUntil([&] { return !ui::Find<ui::Button>(from, button).Interactable() && !IsLoading(); });
    Step();
    return Accounts.CodeFor(phone);
  }

  // With the number typed and the policy accepted. Gives the code that the studio sent.
  std::string BeginPhoneRegistration() {
    Open();
    Press("AccountLoginView/SundryContent/GotoPhoneRegisteViewBtn");
    SceneObject& step1 = At("PhoneRegisteView/TwoStepRegiste/Step1");
    TypeInto(step1, "PhoneNumberInputField", "13800138000");
    Click(step1, "PrivacyTog/Background");
    // The form was given the bare number, but the studio files the code under the number with its
    // country code.
    return SendCode(step1, "SendSmsBtn", kPhone);
  }

  void WaitUntilHidden(std::string_view view) {
    // A hidden view alone is not enough, as a request may still be under way.
    RunUntil([&] { return !Shown(view) && !IsLoading(); });
    StepFrames(2);
  }

  // Needs the login form open and the policy not yet accepted, since the click on the box toggles
  // it. No frame is stepped after the last click, which lets callers catch the request or the
  // dialog that follows.
  void SubmitEmailLogin() {
    Press(LoginForm(), "LoginWayContent/SelectEmail");
    TypeInto(LoginForm(), "EmailContent/AccountInputField", kEmail);
    TypeInto(LoginForm(), "PasswordContent/PasswordInputField", "secret1");
    Click(LoginForm(), "PrivacyTog/Background");
    Click(LoginForm(), "LoginBtn");
  }

  void OpenLoggedIn() {
    // The studio must know the user before the form is sent.
    Accounts.AddUser(kEmail, "secret1");
    Open();
    SubmitEmailLogin();
    WaitUntilHidden("AccountLoginView");
    RunFor(5s, 250ms);
  }

  void Picture(const std::string& name) {
    SaveScreenshot(name);
    Translations::SetCurrentLanguage("English");
    StepFrames(2);
    SaveScreenshot(name + "_en");
    // Back to Chinese, because the tests compare texts in that language. Picture("login") thus
    // leaves "login" and "login_en" without changing what later checks see.
    Translations::SetCurrentLanguage("Chinese");
    StepFrames(2);
  }
};

TEST_F(LoginWindowTest, LogsInOnceThePolicyIsAccepted) {
  Accounts.AddUser(kPhone, "secret1");
  Open();
  // The form shakes when it refuses a login; this is the place it must come back to.
  const auto resting = ui::RectOf(LoginForm()).AnchoredPosition;
  TypeInto(LoginForm(), "AccountContent/AccountInputField", " 13800138000 ");
  TypeInto(LoginForm(), "PasswordContent/PasswordInputField", " secret1 ");
  Press(LoginForm(), "LoginBtn");
  EXPECT_NE(ui::RectOf(LoginForm()).AnchoredPosition, resting);
  // A second refusal while the form is still displaced. If the new shake took the current position
  // for its resting place, the form would end up shifted for good.
  Click(LoginForm(), "LoginBtn");
  RunFor(1600ms);
  EXPECT_EQ(ui::RectOf(LoginForm()).AnchoredPosition, resting);
  EXPECT_TRUE(IsShown(LoginForm(), "PrivacyTog/Background_Red"));
  // The refusal is local: nothing was sent.
  EXPECT_EQ(Server.Count(), 0);
  Picture("login");

  Press(LoginForm(), "PasswordContent/PasswordNotSeeBtn");
  // The reference is used again after the login, to see that the hidden field was cleared and
  // masked.
  auto& password = ui::Find<ui::InputField>(LoginForm(), "PasswordContent/PasswordInputField");
  EXPECT_EQ(password.ContentType(), ui::ContentType::Standard);
  Click(LoginForm(), "PrivacyTog/Background");
  EXPECT_FALSE(IsShown(LoginForm(), "PrivacyTog/Background_Red"));
  Click(LoginForm(), "LoginBtn");
  WaitUntilHidden("AccountLoginView");

  // The spaces around both entries are gone and the country code is added: " 13800138000 " is sent
  // as "+86 13800138000".
  EXPECT_EQ(Server.LastRequest("/UserAuth/Login").Body,
            R"({"loginType":"Phone","account":"+86 13800138000","password":"secret1"})");
  EXPECT_THAT(Toasts, ElementsAre("登录成功"));
  EXPECT_THAT(AccountStateManager::Instance().GameCache().UsedAccounts(), ElementsAre(kPhone));
  EXPECT_EQ(password.Text(), "");
  EXPECT_EQ(password.ContentType(), ui::ContentType::Password);
  // The password went out in the request body, but it may not appear in the log.
  EXPECT_FALSE(Log.Contains("secret1"));
  // With the view closed, nothing is left for Back to act on.
  EXPECT_TRUE(ViewManager::IsViewStackEmpty());
}

TEST_F(LoginWindowTest, OffersEachUsedAccountOnItsOwnTab) {
  StartSdk();
  LogIn(UniversalSdkType::Guest);
  // Five entries give two phones and one email. The bare number and the same number with its code
  // count as one, and the empty string is dropped.
  for (const auto* account : {"13800138000", kPhone, kEmail, "", "+84 912345678"}) Root().AddUsedAccount(account);
  Root().OpenLoginView({});
  StepFrames(2);
  SceneObject& pane = ui::Child(LoginForm(), "AccountContent");
  // The newest comes first, and the email is kept off this list because it belongs to the other
  // tab.
  EXPECT_THAT(ui::Find<ui::Dropdown>(pane, "AccountDropdown").Options(), ElementsAre("+84 912345678", kPhone));
  EXPECT_EQ(TextOf(pane, "PhoneCodeSelector/FirstLevelView/SelectedPhoneCodeText"), "+84");
  EXPECT_EQ(TextOf(LoginForm(), "EmailContent/AccountInputField"), kEmail);

  Press(pane, "AccountDropdown/Arrow");
  SaveScreenshot("used_accounts");
  // Items count from 0, so this is the second entry, kPhone. Picking it splits it into the bare
  // number and the country code of the selector.
  Press(pane, "AccountDropdown/Dropdown List/Viewport/Content/Item 1");
  EXPECT_EQ(TextOf(pane, "AccountInputField"), "13800138000");
  EXPECT_EQ(TextOf(pane, "PhoneCodeSelector/FirstLevelView/SelectedPhoneCodeText"), "+86");
}

TEST_F(LoginWindowTest, ADamagedListOfUsedAccountsIsStartedAfresh) {
  StartSdk();
  // JSON that breaks off inside its first string. The window must still open, and the next account
  // added must be the only one in the list.
  Core->Cache->SetString("UsedAccounts", "[\"a@b.c");
  Root().ShowPasswordLoginUI();
  Root().AddUsedAccount(kEmail);
  EXPECT_TRUE(Shown("AccountLoginView"));
  EXPECT_THAT(Core->Cache->UsedAccounts(), ElementsAre(kEmail));
}

TEST_F(LoginWindowTest, ARememberedLoginIsResumedAndForgottenOnceRefused) {
  Accounts.AddUser(kEmail, kPassword);
  StartSdk();
  Core->Cache->SetLastLoginSuccessAccount(kEmail);
  Core->Cache->SetLastLoginSuccessPassword(kPassword);
  // Nothing is typed or clicked: the two cached values are enough to log in.
  Root().ShowPasswordLoginUI();
  RunUntil([&] { return Manager().HasLoggedIn(); });

  Sdk->Logout();
  // The logout keeps the remembered login, so the next showing tries it again and this time is
  // refused.
  Server.ReplyWith("/UserAuth/Login", host::StudioReply::ServiceError(10001, "no"));
  Root().ShowPasswordLoginUI();
  // One event comes from the resumed login and the other from the refused one.
  RunUntil([&] { return LoginEvents.size() == 2; });
  // Joined, the two can only be empty when both are.
  EXPECT_EQ(Core->Cache->LastLoginSuccessAccount() + Core->Cache->LastLoginSuccessPassword(), "");
}

TEST_F(LoginWindowTest, TheResetFormTakesEachAccountAsGivenWhateverItHeldBefore) {
  StartSdk();
  // The order covers the first opening, the same account again, a change from phone to email, and
  // the way back.
  for (const auto* account : {kPhone, kPhone, kEmail, kPhone}) {
    // With no country code given, the account has to appear exactly as passed, prefix included.
    // The reset test further down passes the number and its code apart.
    Root().OpenChangePasswordView({account, AccountStateManager::MatchAccountTypeByAccount(account), {}});
    EXPECT_EQ(ui::Find<ui::InputField>(At("AccountChangePasswordView"), "Content/AccountInputField").Text(), account);
  }
}

TEST_F(LoginWindowTest, TheAccountButtonShowsUntilTheGameHidesItForNewWindows) {
  StartSdk();
  EXPECT_TRUE(Shown("AccountInformationBtn"));
  // Starts with true to show that the argument makes no difference: the call itself turns the
  // button off.
  for (const bool asked : {true, false, true}) {
    // The option is read only while a window is being made. The old one therefore has to go first,
    // and Shown then makes the next.
    LoginWindow().DestroyNow();
    AccountSdkUIFacade::SetAutoShowRightBottom(asked);
    EXPECT_FALSE(Shown("AccountInformationBtn")) << asked;
  }
}

TEST_F(LoginWindowTest, ADistroWithFewRulesGetsACompactFormAndAClosedGate) {
  PasswordGrant->AllowLogin = kit::PasswordAuthAccountType::Phone;
  PasswordGrant->AllowRegister->Disabled = true;
  // Without profile rules the form has no link to the password reset.
  Config.Distro.Profiles.reset();
  Config.Distro.ShowPrivacyPolicy = kit::PrivacyPolicyKind::None;
  Open();
  // With phones alone allowed there is nothing to choose between, so the tabs are gone.
  EXPECT_FALSE(IsShown(LoginForm(), "LoginWayContent"));
  EXPECT_FALSE(IsShown(LoginForm(), "PrivacyTog"));
  EXPECT_FALSE(Shown("AccountLoginView/SundryContent/GotoChangePasswordViewBtn"));
  Press("AccountLoginView/SundryContent/GotoPhoneRegisteViewBtn");
  // The link is still there, but a closed registration answers with a toast and not with the form.
  EXPECT_THAT(Toasts, ElementsAre("注册功能暂时关闭"));
  RunFor(400ms);
  SaveScreenshot("login_compact");
  Press("AccountLoginView/Title/ExitBtn");
  // No view is left open, yet the corner button still counts unless the caller asks to ignore it.
  EXPECT_FALSE(Root().GetAccountisActiveAndEnabled(true));
  EXPECT_TRUE(Root().GetAccountisActiveAndEnabled(false));
}

TEST_F(LoginWindowTest, RegistersAPhoneInTwoStepsAndReturnsToTheLogin) {
  const std::string code = BeginPhoneRegistration();
  SceneObject& step1 = At("PhoneRegisteView/TwoStepRegiste/Step1");
  SceneObject& step2 = At("PhoneRegisteView/TwoStepRegiste/Step2");
  // The countdown stands at its full 60 seconds right after sending.
  EXPECT_EQ(TextOf(step1, "SendSmsBtn"), "(60)秒后重新获取");
  TypeInto(step1, "SmsInputField", code);
  Picture("register_step1");
  Click(step1, "ConfirmSmsBtn");
  WaitUntilHidden("PhoneRegisteView/TwoStepRegiste/Step1");

  TypeInto(step2, "PasswordInputField", "abcd1234");
  // One character longer than the password above, so the two differ.
  TypeInto(step2, "ConfirmPasswordInputField", "abcd12345");
  Press(step2, "SetPasswordBtn");
  EXPECT_TRUE(IsShown(step2, "PasswordInputField/DiffImage"));
  Picture("register_step2");
  RunFor(2100ms);
  // The mark on differing passwords clears itself after about two seconds, without any typing.
  EXPECT_FALSE(IsShown(step2, "ConfirmPasswordInputField/DiffImage"));
  TypeInto(step2, "ConfirmPasswordInputField", "abcd1234");
  Click(step2, "SetPasswordBtn");
  WaitUntilHidden("PhoneRegisteView");
  // The code is the one the studio gave out, so the body is put together around it.
  EXPECT_EQ(Server.LastRequest("/UserAuth/RegisterByPhone").Body,
            R"({"phone":"+86 13800138000","password":"abcd1234","verification_code":")" + code + "\"}");
  // The new number is carried over to the login form, without its country code.
  EXPECT_EQ(TextOf(LoginForm(), "AccountContent/AccountInputField"), "13800138000");

  Press("AccountLoginView/SundryContent/GotoChangePasswordViewBtn");
  // Leaving the reset form by its exit button must lead back to the login form and not to an empty
  // window.
  Press("AccountChangePasswordView/Title/ExitBtn");
  EXPECT_TRUE(Shown("AccountLoginView"));
}

// "注册" takes the place of "立即验证" as soon as the code is checked, sooner than a double-click ends.
TEST_F(LoginWindowTest, ADoubleClickOnVerifyLeavesTheNextStepUnpressed) {
  const std::string code = BeginPhoneRegistration();
  SceneObject& step1 = At("PhoneRegisteView/TwoStepRegiste/Step1");
  SceneObject& step2 = At("PhoneRegisteView/TwoStepRegiste/Step2");
  TypeInto(step1, "SmsInputField", code);
  // Drops the toasts of the registration so far, so that the lists below hold only what follows.
  Toasts.clear();
  Click(step1, "ConfirmSmsBtn");
  WaitUntilHidden("PhoneRegisteView/TwoStepRegiste/Step1");
  // Stands for the second half of the double-click, which lands on the button that has just
  // appeared. Had it counted, the empty password fields would have brought a second toast.
  ClickAgain(step2, "SetPasswordBtn");
  StepFrames(2);
  EXPECT_THAT(Toasts, ElementsAre("验证成功"));
  // A separate click does count. Without this check, a button that never worked would pass the one
  // above.
  Click(step2, "SetPasswordBtn");
  StepFrames(2);
  EXPECT_THAT(Toasts, ElementsAre("验证成功", "密码不少于八个字符，必须包含字母和数字"));
}

TEST_F(LoginWindowTest, AnEmailOnlyDistroRegistersAndLogsInOnOneView) {
  // Sets the login and the registration kind together, as one without the other would give a
  // different window.
  PasswordGrant->AllowLogin = PasswordGrant->AllowRegister->AccountType = kit::PasswordAuthAccountType::Email;
  Open();
  // Two panes of a single view, so switching between them never leaves EmailLoginRegisteView.
  SceneObject& login = At("EmailLoginRegisteView/EmailLoginRegisteContent/LoginView");
  SceneObject& form = At("EmailLoginRegisteView/EmailLoginRegisteContent/RegisteView");
  Picture("email_login");
  Press(login, "RegisteViewBtn");
  TypeInto(form, "RegisteEmailContent/RegisteEmailInputField", kEmail);
  TypeInto(form, "RegistePasswordContent/RegistePasswordInputField", "abcd1234");
  TypeInto(form, "RegisteConfirmPasswordInputField", "abcd1234");
  PressOn(form, "RegisteEmailContent/infoBtn");
  // The explanation shows only while the button is held, and comes up after a short delay.
  RunFor(300ms);
  EXPECT_TRUE(IsShown(form, "RegisteEmailContent/Explain"));
  Picture("email_register");
  ReleaseOn(form, "RegisteEmailContent/infoBtn");
  EXPECT_FALSE(IsShown(form, "RegisteEmailContent/Explain"));
  Click(form, "PrivacyTog/Background");
  Click(form, "RegisteBtn");
  AnswerDialog();
  WaitUntilHidden("EmailLoginRegisteView/EmailLoginRegisteContent/RegisteView");
  // The account is confirmed through the link in the mail. The login below depends on it, so the
  // test stops here if it fails.
  ASSERT_TRUE(Accounts.FollowLink(kEmail));

  TypeInto(login, "LoginPasswordInputField", "abcd1234");
  // The policy was accepted on the registration pane; the login pane has a box of its own.
  Click(login, "PrivacyTog/Background");
  Click(login, "LoginBtn");
  WaitUntilHidden("EmailLoginRegisteView");
  EXPECT_EQ(State().User.Email, kEmail);
}

TEST_F(LoginWindowTest, ResetsThePasswordOfTheNumberAndCountryItWasOpenedWith) {
  Accounts.AddUser("+84 912345678", "secret1");
  StartSdk();
  // Number and country code are passed apart, and the code has no plus sign; the selector adds it.
  Root().OpenChangePasswordView({"912345678", UniversalSdkType::Phone, "84"});
  StepFrames(2);
  SceneObject& form = At("AccountChangePasswordView/Content");
  SceneObject& picker = ui::Child(form, "AccountInputField/PhoneCodeSelector");
  EXPECT_EQ(TextOf(picker, "FirstLevelView/SelectedPhoneCodeText"), "+84");
  // Seven characters go in and six stay. Each of these takes three bytes in UTF-8, so the limit is
  // shown to count characters and not bytes.
  TypeInto(form, "SendSmsContent/SmsInputField", "一二三四五六七");
  EXPECT_EQ(TextOf(form, "SendSmsContent/SmsInputField"), "一二三四五六");
  Picture("reset_by_phone");

  Press(picker, "FirstLevelView");
  SaveScreenshot("countries");
  const auto found = [&](std::string_view search) {
    TypeInto(picker, "SecondLevelView/Header/SearchBar/InputField", search);
    StepFrames(2);
    std::vector<SceneObject*> entries =
        ui::Child(picker, "SecondLevelView/PagedScrollView/Viewport/Content").Children();
    // Entries that do not match stay in the list as inactive children, so they have to be left out
    // before counting.
    std::erase_if(entries, [](const SceneObject* entry) { return !entry->ActiveSelf(); });
    return entries;
  };
  EXPECT_EQ(found("44").size(), 0u);
  EXPECT_EQ(found("8").size(), 2u);
  // The search knows the English name although the list is shown in Chinese. `at` throws on an
  // empty result, where an index would read past the end.
  EXPECT_EQ(TextOf(*found("CHI").at(0), "CountryNameText"), "中国");
  // Guards the `front` below, which needs at least one entry.
  ASSERT_EQ(found("+84").size(), 1u);
  Press(*found("+84").front(), "ItemButton");

  // The argument is worked out first: the code is requested, and then it replaces the six
  // characters typed earlier. The studio knows the number only with its country code.
  TypeInto(form, "SendSmsContent/SmsInputField", SendCode(form, "SendSmsContent/SendSmsBtn", "+84 912345678"));
  TypeInto(form, "PasswordContent/PasswordInputField", "abcd1234");
  TypeInto(form, "ConfirmPasswordInputField", "abcd1234");
  Click(form, "ConfirmChangePasswordBtn");
  WaitUntilHidden("AccountChangePasswordView");
  // The reset leads to the login form with the number filled in, again without the code.
  EXPECT_EQ(TextOf(LoginForm(), "AccountContent/AccountInputField"), "912345678");

  // A new window takes the countdown over.
  LoginWindow().DestroyNow();
  // It is the phone-binding form that is checked, although the reset form sent the code. The
  // countdown is thus shared between forms and does not live in the window.
  EXPECT_FALSE(
      ui::Find<ui::Button>(LoginWindow(), "CommonPhoneVerifyView/Content/SmsContent/SendSmsBtn").Interactable());
}

TEST_F(LoginWindowTest, TheAccountPageShowsWhatIsKnownAndLeadsToItsForms) {
  OpenLoggedIn();
  State().User.IsEmailValidated = false;
  SdkEvents::OnGetLocalDataId().Add([] { return "save-7"; });
  // Masks the one address and blanks every other value. The result is kept in a variable so that
  // it lasts for the whole test.
  const auto masking = AccountInformationView::FixDataString(
      [](auto, const std::string& value) { return value == kEmail ? "a***@b.com" : ""; });
  Press("AccountInformationBtn");
  SceneObject& rows = At("AccountInformationView/EmailLoginRegisteContent");
  SceneObject& buttons = At("AccountInformationView/BtnContent");
  EXPECT_EQ(TextOf(rows, "EmailContent/EmailInputField"), "a***@b.com");
  // No phone is bound, so there is no row for it and the page offers binding instead of changing.
  EXPECT_FALSE(IsShown(rows, "PhoneNumberContent"));
  EXPECT_TRUE(IsReachable(buttons, "BindPhoneBtn"));
  EXPECT_FALSE(IsShown(buttons, "ChangePhoneBtn") || IsShown(buttons, "BindGoogleBtn"));
  PressOn(rows, "EmailContent/EmailInputField/InfoBtn");
  RunFor(300ms);
  EXPECT_EQ(TextOf(rows, "ExplainContent/Explain"), "用于登录霁岚游戏账号以及接收验证邮件");
  Picture("account_page");
  ReleaseOn(rows, "EmailContent/EmailInputField/InfoBtn");

  Press(buttons, "ChangePasswordBtn");
  SaveScreenshot("dialog");
  // The dialog asks which way to reset the password, so this button is an answer and not a cancel:
  // it opens the reset by email.
  AnswerDialog("DisAgreeBtn");
  EXPECT_TRUE(ui::Find<ui::InputField>(LoginWindow(), "AccountChangePasswordView/Content/AccountInputField").ReadOnly);
  // The masking is for the page only. The form gets the whole address, and locks it because the
  // account is known.
  EXPECT_EQ(TextOf(LoginWindow(), "AccountChangePasswordView/Content/AccountInputField"), kEmail);
  SaveScreenshot("reset_by_email");
  Press("AccountChangePasswordView/Title/ExitBtn");

  Press(buttons, "LogOutBtn");
  AnswerDialog();
  EXPECT_EQ(State().Status, LoginStatus::UnLogin);
  // The account button still opens the page after the logout, but the page no longer offers any
  // actions.
  Press("AccountInformationBtn");
  EXPECT_FALSE(IsShown(buttons));
}

// Back answers no question in the player's stead: it neither skips binding a phone nor picks a way to reset the
// password, and it closes the question whose "取消" only closes it.
TEST_F(LoginWindowTest, BackClosesAnAccountQuestionOnlyAsItsButtonThatOnlyClosesWould) {
  // Makes the login stop at a question about binding a phone before it is reported.
  Config.Distro.Profiles->Phone->Required = true;
  Accounts.AddUser(kEmail, "secret1");
  Open();
  SubmitEmailLogin();
  const auto question = [&] {
    RunUntil([&] { return Sdk->Root->Find("window_dialog") && !IsLoading(); });
    Step();
    // Held weakly, since the dialog can be destroyed while the test still has the handle.
    return Weak(Sdk->Root->Find("window_dialog"));
  };

  const auto bindPhone = question();
  EXPECT_FALSE(PressBack(*bindPhone));
  // The login is still waiting for the answer: Back has neither completed nor cancelled it.
  EXPECT_THAT(LoginEvents, testing::IsEmpty());
  EXPECT_FALSE(Shown("CommonPhoneVerifyView"));
  // Declining the binding lets the login finish, and it is reported once.
  AnswerDialog("DisAgreeBtn");
  ASSERT_EQ(LoginEvents.size(), 1u);
  WaitUntilHidden("AccountLoginView");

  SceneObject& buttons = At("AccountInformationView/BtnContent");
  Press("AccountInformationBtn");
  Press(buttons, "ChangePasswordBtn");
  const auto resetBy = question();
  // Both buttons of this question pick a way to reset, so none of them stands for Back.
  EXPECT_FALSE(PressBack(*resetBy));
  EXPECT_TRUE(Shown("AccountInformationView"));
  EXPECT_FALSE(Shown("AccountChangePasswordView"));
  // Removed by hand, as neither button would merely close it. Otherwise the next search would find
  // this dialog in place of the logout question.
  resetBy->Destroy();
  Step();

  Press(buttons, "LogOutBtn");
  EXPECT_TRUE(PressBack(*question()));
  EXPECT_EQ(State().Status, LoginStatus::LoggedIn);
  EXPECT_TRUE(Shown("AccountInformationView"));
}

TEST_F(LoginWindowTest, TheAccountPageOffersWhatTheKindOfLoginAllows) {
  AddChannel(UniversalSdkType::Google, kit::AndroidAgentType::GoogleAccount);
  Config.Distro.Profiles->Google = kEditable;
  Config.Distro.Profiles->Phone->ChannelAllowed = true;
  Config.Distro.Profiles->LogOut = kEditable;
  StartSdk();
  SdkEvents::OnGetLegencyAvailable().Add([] { return true; });
  // The state is written directly, so each kind of login can be tried without a request to the
  // studio.
  State().Status = LoginStatus::LoggedIn;
  const auto offered = [](UniversalSdkType loginBy) {
    State().Session.LoginBy = loginBy;
    // Opens the page anew, which makes it choose its buttons again for the kind just set.
    Root().ClickDataBtn();
    std::string names;
    // Gathers the visible buttons in the order of the page, each name followed by a space. The
    // comparisons below therefore check the order along with the choice.
    for (const auto* button : At("AccountInformationView/BtnContent").Children()) {
      if (button->ActiveSelf()) names += button->Name() + " ";
    }
    return names;
  };
  EXPECT_EQ(offered(UniversalSdkType::Email), "ChangeEmailBtn BindPhoneBtn ChangePasswordBtn BindGoogleBtn LogOutBtn ");
  // A guest is offered neither a change of address nor a phone to bind.
  EXPECT_EQ(offered(UniversalSdkType::Guest), "ChangePasswordBtn BindGoogleBtn LogOutBtn ");
  State().User.Phone = kPhone;
  State().User.GooglePlay = {"open-id"};
  // With a phone on the account, changing takes the place of binding, and the bound Google account
  // needs no button. Logging out is not offered for this kind of login.
  EXPECT_EQ(offered(UniversalSdkType::Google), "ChangePhoneBtn ChangePasswordBtn ");
}

TEST_F(LoginWindowTest, ChangesTheAddressButNotToItself) {
  OpenLoggedIn();
  SceneObject& form = At("ChangeEmailView/EmailLoginRegisteContent/Content");
  // Without a current address the form has no field to show it in. The second opening must notice
  // that one is there again.
  State().User.Email.reset();
  Root().OpenChangeEmailView();
  EXPECT_FALSE(IsShown(form, "EmailInputField"));
  State().User.Email = kEmail;
  Root().OpenChangeEmailView();
  StepFrames(2);
  EXPECT_TRUE(IsShown(form, "EmailInputField"));
  Picture("change_email");

  TypeInto(form, "NewEmailInputField", kEmail);
  Click(form, "VerificationCodeContent/SendVerificationCodeBtn");
  // Read right after the click, without a frame in between: the address is refused on the spot.
  EXPECT_EQ(Toasts.back(), "请修改不同的邮箱");
  TypeInto(form, "NewEmailInputField", "c@d.com");
  Click(form, "VerificationCodeContent/SendVerificationCodeBtn");
  // The code can be fetched only once the studio has issued it.
  RunUntil([&] { return !Accounts.CodeFor("c@d.com").empty() && !IsLoading(); });
  TypeInto(form, "VerificationCodeContent/VerificationCodeInputField", Accounts.CodeFor("c@d.com"));
  TypeInto(form, "PasswordInputField", "secret1");
  const auto id = State().User.Id;
  Click(form, "ChangeEmailBtn");
  AnswerDialog();
  WaitUntilHidden("ChangeEmailView");
  // Looks the user up at the studio by id, which shows that the change arrived there and not only
  // in the local state.
  EXPECT_EQ(Accounts.User(id).Email, "c@d.com");
}

TEST_F(LoginWindowTest, ThePhoneFormAnswersOnceWhetherClosedOrCompleted) {
  StartSdk();
  LogIn(UniversalSdkType::Guest);
  int answers = 0;
  const auto ask = [&] {
    Root().ShowCommonPhoneVerifyView([&] { ++answers; });
    StepFrames(2);
  };
  // Closing by the button and leaving by Back each answer one request, which makes two.
  ask();
  Press("CommonPhoneVerifyView/Title/CloseBtn");
  ask();
  EXPECT_TRUE(ViewManager::RunNavigationEvent(NavigationEvent::Back));
  EXPECT_EQ(answers, 2);
  // The button is disabled while the form is open and must be usable again afterwards.
  EXPECT_TRUE(Root().AccountInformationBtn->Interactable());

  // Two requests share one form. The single binding below answers both, which takes the count from
  // 2 to 4.
  ask();
  ask();
  SceneObject& form = At("CommonPhoneVerifyView/Content");
  // The session is a guest's, and ShowCommonPhoneVerifyView asks for the password only after an
  // email login.
  EXPECT_FALSE(IsShown(form, "PasswordInputField"));
  TypeInto(form, "PhoneNumberInputField", " 13800138000");
  TypeInto(form, "SmsContent/SmsInputField", SendCode(form, "SmsContent/SendSmsBtn", kPhone));
  SaveScreenshot("bind_phone");
  Click(form, "VerifySmsCodeBtn");
  WaitUntilHidden("CommonPhoneVerifyView");
  EXPECT_EQ(answers, 4);
  // Two callers were waiting, but the number is sent once.
  EXPECT_EQ(Server.Count("/UserProfile/UpdatePasswordAuthInfo"), 1);
  EXPECT_EQ(State().User.Phone, kPhone);

  State().Session.LoginBy = UniversalSdkType::Phone;
  Press("AccountInformationBtn");
  Press("AccountInformationView/BtnContent/ChangePhoneBtn");
  // Reached from the account page and not through ShowCommonPhoneVerifyView, the form does ask for
  // the password after a phone login.
  EXPECT_TRUE(IsReachable(form, "PasswordInputField"));
  Picture("change_phone");
  Press("CommonPhoneVerifyView/Title/ExitBtn");
  EXPECT_TRUE(Shown("AccountInformationView"));
  // The earlier callbacks were used up, so leaving the form this time calls none of them.
  EXPECT_EQ(answers, 4);
}

// The account page's forms hide it while they show, and their exit buttons return to it.
TEST_F(LoginWindowTest, BackLeavesEachFormOfTheAccountPageForThePage) {
  OpenLoggedIn();
  State().User.IsEmailValidated = false;
  Press("AccountInformationBtn");
  // A failed ASSERT leaves only this lambda, so the later calls still run; the trace names the
  // button that each failure belongs to.
  const auto backFrom = [&](std::string_view button, std::string_view form) {
    SCOPED_TRACE(button);
    Press("AccountInformationView/BtnContent/" + std::string(button));
    ASSERT_TRUE(Shown(form));
    ASSERT_FALSE(Shown("AccountInformationView"));
    EXPECT_TRUE(ViewManager::RunNavigationEvent(NavigationEvent::Back));
    StepFrames(2);
    EXPECT_FALSE(Shown(form));
    EXPECT_TRUE(IsReachable(LoginWindow(), "AccountInformationView/BtnContent/ChangePasswordBtn"));
  };
  backFrom("BindPhoneBtn", "CommonPhoneVerifyView");
  // The page shows its buttons anew each time it opens.
  State().User.Phone = kPhone;
  // Goes before the phone form on purpose. The page was last opened without a phone, and returning
  // from this form opens it anew, which is when ChangePhoneBtn appears.
  backFrom("ChangeEmailBtn", "ChangeEmailView");
  backFrom("ChangePhoneBtn", "CommonPhoneVerifyView");
}

// Back leaves each form of a waiting login as its exit button does: the side forms return to the login form, and the
// login form ends the login.
TEST_F(LoginWindowTest, BackLeavesEachFormOfAWaitingLoginAsItsExitButtonDoes) {
  // One row for each of the two login views. LoginButton is a path below LoginView, while the
  // links in SideForms are paths from the window itself.
  const struct {
    kit::PasswordAuthAccountType Plane;
    std::string_view LoginView;
    std::string_view LoginButton;
    std::vector<std::string_view> SideForms;
  } cases[] = {
      {kit::PasswordAuthAccountType::PhoneAndEmail,
       "AccountLoginView",
       "AccountLoginContent/LoginBtn",
       {"AccountLoginView/SundryContent/GotoPhoneRegisteViewBtn",
        "AccountLoginView/SundryContent/GotoChangePasswordViewBtn"}},
      {kit::PasswordAuthAccountType::Email,
       "EmailLoginRegisteView/EmailLoginRegisteContent/LoginView",
       "LoginBtn",
       {"EmailLoginRegisteView/EmailLoginRegisteContent/LoginView/RegisteViewBtn",
        "EmailLoginRegisteView/EmailLoginRegisteContent/LoginView/GotoChangePasswordBtn"}},
  };
  for (const auto& [plane, loginView, loginButton, sideForms] : cases) {
    SCOPED_TRACE(EnumName(plane));
    PasswordGrant->AllowLogin = PasswordGrant->AllowRegister->AccountType = plane;
    // The grants were changed just above, so the second round needs a restart to pick them up.
    Sdk ? RestartSdk() : StartSdk();
    const auto login = Sdk->Login(UniversalSdkType::Email).ToTask();
    StepFrames(2);
    for (const auto link : sideForms) {
      Press(link);
      EXPECT_FALSE(Shown(loginView)) << link;
      EXPECT_TRUE(ViewManager::RunNavigationEvent(NavigationEvent::Back));
      StepFrames(2);
      EXPECT_TRUE(IsReachable(LoginWindow(), std::string(loginView) + "/" + std::string(loginButton))) << link;
      // Going back from a side form is not giving up: the login goes on waiting.
      EXPECT_FALSE(login.IsDone());
    }
    // From the login form itself, Back does end the login, and it is reported as cancelled.
    EXPECT_TRUE(ViewManager::RunNavigationEvent(NavigationEvent::Back));
    StepFrames(2);
    // Stops the test before Get is called on a login that has not finished.
    ASSERT_TRUE(login.IsDone());
    EXPECT_EQ(login.Get().Error.Error, LoginErrorCode::Cancelled);
    EXPECT_FALSE(Shown(loginView));
  }
}

TEST_F(LoginWindowTest, BackKeepsAWindowThatMayNotBeClosed) {
  StartSdk();
  // Set after the SDK has started and before the login opens its form.
  State().View.Closable = false;
  const auto login = Sdk->Login(UniversalSdkType::Email).ToTask();
  StepFrames(2);
  // Back counts as handled although nothing closes, so the key is not passed on to anything else.
  EXPECT_TRUE(ViewManager::RunNavigationEvent(NavigationEvent::Back));
  StepFrames(2);
  EXPECT_TRUE(IsReachable(LoginWindow(), "AccountLoginView/AccountLoginContent/LoginBtn"));
  EXPECT_FALSE(login.IsDone());
}

TEST_F(LoginWindowTest, AChannelOnlyDistroHasNoLoginViewAndLinksToTheSite) {
  // Without this first grant type the distro has no password login left.
  Config.Distro.GrantTypes->erase(Config.Distro.GrantTypes->begin());
  Open();
  // ShowPasswordLoginUI hides the corner buttons for such a distro, so there is nothing to see
  // even when they are counted.
  EXPECT_FALSE(Root().GetAccountisActiveAndEnabled(false));
  kit::Settings::Edit([](auto& settings) { settings.CloudSaveWebUrl = "https://studio.test/saves"; });
  std::string opened;
  // Catches the address that would go to the browser, for as long as the subscription is held.
  const auto browser = App::OnOpenUrl().Subscribe([&](const std::string& url) { opened = url; });
  // Brings the corner buttons back, as the page can be reached only through one of them.
  Root().ShowRightBottom();
  Press("CloudSaveInfoBtn");
  Picture("cloud_saves");
  EXPECT_THAT(TextOf(LoginWindow(), "CloudSaveInfoView/Content/Scroll View"), testing::HasSubstr("渠道"));
  Press("CloudSaveInfoView/Content/Btns/CloudSaveInfoBtn");
  EXPECT_EQ(opened, "https://studio.test/saves");
}

TEST_F(LoginWindowTest, AWindowDestroyedDuringARequestLeavesNothingBehind) {
  Accounts.AddUser(kEmail, "secret1");
  Open();
  // Holds the answer back, so that the window can be destroyed while the request is under way.
  auto hold = Server.Hold("/UserAuth/Login");
  SubmitEmailLogin();
  // The request has to reach the studio first, or the window would be gone before anything was
  // pending.
  RunUntil([&] { return hold.Arrived() == 1; });
  LoginWindow().Destroy();
  StepFrames(2);
  hold.Release();
  // The result of the login is still reported, even though the window that asked for it no longer
  // exists.
  RunUntil([&] { return !LoginEvents.empty() && !IsLoading(); });
  // The handler of this event reaches the window through the getter. A subscription that had
  // outlived the window would make a new one here, and the next check would find it.
  EventSystem::Broadcast(NewUIEvents::CloseCloudSaveView);
  EXPECT_TRUE(Scene::FindComponents<AccountSdkUIFacade>().empty());
  EXPECT_TRUE(CommonUiUtil::WaitSmsTextAction().Empty());
  // False means that no view of the destroyed window is left to answer Back.
  EXPECT_FALSE(ViewManager::RunNavigationEvent(NavigationEvent::Back));
  // The late answer must not have touched the destroyed views, which would show up here as an
  // exception.
  EXPECT_THAT(Log.Lines(LogLevel::Exception), testing::IsEmpty());
}

}  // namespace
}  // namespace quillmoor::accounts
