#include "quillmoor/accounts/sdk/hooks/cloud_save_ui_util.h"
#include "quillmoor/accounts/sdk/util/email_util.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "testing/accounts/account_fixture.h"
#include "testing/accounts/ui_recorder.h"

namespace quillmoor::accounts {
namespace {

using namespace std::chrono_literals;
using host::StudioReply;
using testing::ElementsAre;
using testing::HasSubstr;
using Controller = AccountSdkController;
using Type = kit::UniversalSdkType;

constexpr char kNewPassword[] = "abcd1234";
constexpr char kUpdate[] = "/UserProfile/UpdatePasswordAuthInfo";

class PasswordFlowsTest : public test::AccountFixture {
 protected:
  PasswordFlowsTest() {
    test::AddAccountAgent(Config, Type::Google, kit::AndroidAgentType::GoogleAccount);
    StartAccounts();
    SdkEvents::LoginResultAction().Add([this](const auto& result) { Logins.push_back(result); });
    SdkEvents::SignUpResultAction().Add([this](const auto& result) { SignUps.push_back(result); });
    SdkEvents::LogoutAction().Add([this](bool) { ++Logouts; });
  }

  FlowResult SendCode() {
    const auto sending = Controller::SendSmsCode(kPhone);
    Ui.Dialogs.back().Confirm.OnClick();
    return Await(sending);
  }

  void RefuseNext(int code) { Server.ReplyWith("/User*", StudioReply::ServiceError(code, "m")); }

  test::UiRecorder Ui;
  std::vector<AccountGenericResult> Logins;
  std::vector<AccountGenericResult> SignUps;
  int Logouts = 0;
};

TEST_F(PasswordFlowsTest, RegistersByPhoneThenLogsInAsANewUserAndOut) {
  EXPECT_TRUE(SendCode().Ok);
  EXPECT_EQ(Ui.Dialogs.at(0).Content, "我们将发送验证码短信到这个号码  +86 13800138000");
  EXPECT_EQ(Server.LastRequest().Text(), R"({"type":2,"account":"+86 13800138000"})");
  const auto code = Accounts.CodeFor(kPhone);
  EXPECT_TRUE(Await(Controller::VerifySmsCode(kPhone, code)).Ok);
  EXPECT_TRUE(Await(Controller::CommonRegiste(kPhone, code, kNewPassword, kNewPassword)).Ok);
  EXPECT_EQ(SignUps.at(0).Data, (AccountSuccessResult{Type::Phone, true, false}));
  EXPECT_EQ(State().Status, LoginStatus::RegisteSuccess);
  EXPECT_EQ(Core->Context->Token(), "");

  EXPECT_TRUE(Await(Controller::EmailOrPhoneLogin(kPhone, " abcd1234 ")).Ok);
  EXPECT_EQ(Server.LastRequest().Text(), R"({"loginType":"Phone","account":"+86 13800138000","password":"abcd1234"})");
  EXPECT_EQ(Logins.at(0).Data, (AccountSuccessResult{Type::Phone, false, false}));
  EXPECT_TRUE(State().User.IsNewUser);
  EXPECT_FALSE(Log.Contains(kNewPassword) || Log.Contains(code) || Log.Contains(*State().Session.Token));

  Controller::LogoutAll();
  Controller::LogoutAll();
  EXPECT_EQ(Logouts, 1);
  EXPECT_THAT(Ui.Toasts, ElementsAre("验证码已发送", "验证成功", "注册成功", "登录成功", "退出登录成功"));
  EXPECT_EQ(Ui.Loading, 0);
}

TEST_F(PasswordFlowsTest, RegistersAndResetsByEmailThroughTheMailbox) {
  EXPECT_THAT(Await(Controller::CommonRegiste(kEmail, "", kNewPassword, kNewPassword)).Message, HasSubstr(kEmail));
  EXPECT_EQ(State().Status, LoginStatus::UnLogin);
  Ui.Dialogs.at(0).Confirm.OnClick();
  EXPECT_THAT(Ui.OpenedUrls, ElementsAre(EmailUtil::GetEmailMainUrl(kEmail)));
  Accounts.FollowLink(kEmail);

  EXPECT_TRUE(Await(Controller::CommonChangePassword(kEmail, "other123", "other123", "")).Ok);
  Accounts.FollowLink(kEmail);
  EXPECT_TRUE(Await(Controller::EmailOrPhoneLogin(kEmail, "other123")).Ok);
}

TEST_F(PasswordFlowsTest, BadInputIsReportedAndNeverSent) {
  Server.ClearRequests();
  const std::pair<Task<FlowResult>, std::string> cases[] = {
      {Controller::EmailOrPhoneLogin("nobody", kPassword), "账号格式不正确"},
      {Controller::EmailOrPhoneLogin("nobody", "12345"), "密码长度过短"},
      {Controller::EmailOrPhoneLogin(kEmail, std::string(33, 'a')), "密码长度过长"},
      {Controller::DefaultLogin(), "没有缓存数据"},
      {Controller::EmailRegiste(kEmail, "", "weak", "weak"), "字母和数字"},
      {Controller::PhoneRegiste(kEmail, "", kNewPassword, kNewPassword), "手机号格式不正确"},
      {Controller::PhoneRegiste(kPhone, "", kNewPassword, "another1"), "两次输入密码不一致"},
      {Controller::VerifySmsCode(kPhone, "12345"), "六位数字"},
      {Controller::CommonChangePassword("nobody", kNewPassword, kNewPassword, ""), "账号格式不正确"},
      {Controller::CommonChangeAccount(kPhone, kPassword, "123456"), "您尚未登录"},
      {Controller::PhoneChangeAccount(kPhone, "", "123456"), "密码不能为空"},
      {Controller::AccountBindPhone(kPhone, kPassword, "123456"), "您尚未登录"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].first.Get(), (FlowResult{false, Ui.Toasts.at(i)}));
    EXPECT_THAT(Ui.Toasts.at(i), HasSubstr(cases[i].second));
  }
  EXPECT_EQ(Server.Count(), 0);
  std::vector<std::string> codes;
  for (const auto& events : {Logins, SignUps}) {
    for (const auto& result : events) codes.push_back(result.Error.Error.ErrMsg);
  }
  EXPECT_THAT(codes, ElementsAre("InvalidAccount", "InvalidAccount&Password", "InvalidPassword", "InvalidPassword",
                                 "PasswordDifferent"));
  EXPECT_EQ(KindOf(Controller::CommonRegiste("name", "", "", "").Failure()), ErrorKind::NotImplemented);
}

TEST_F(PasswordFlowsTest, AWrongPasswordIsForgottenAndAThirdTryFrozen) {
  Accounts.AddUser(kEmail, kPassword);
  Core->Cache->SetLastLoginSuccessAccount(kEmail);
  Core->Cache->SetLastLoginSuccessPassword("outdated");
  EXPECT_EQ(Await(Controller::DefaultLogin()).Message, "登录失败: 账号或密码错误");
  EXPECT_EQ(Core->Cache->LastLoginSuccessAccount() + Core->Cache->LastLoginSuccessPassword(), "");
  EXPECT_EQ(services::DetailOf(Logins.at(0).Error.Details, "account"), kEmail);

  Await(Controller::EmailOrPhoneLogin("c@d.com", kPassword));
  EXPECT_EQ(Ui.Dialogs.at(0).Content, "该账号未注册，请注册后重新登录");
  EXPECT_FALSE(Await(Controller::EmailOrPhoneLogin(kEmail, kPassword)).Ok);
  EXPECT_EQ(Logins.at(2).Error.Error.ErrMsg, "FrequentClick");
  EXPECT_EQ(Ui.Loading, 5);
}

TEST_F(PasswordFlowsTest, ABanIsExplainedAndADeactivationCanBeWithdrawn) {
  const auto id = Accounts.AddUser(kEmail, kPassword);
  Server.ReplyWith("/UserAuth/Login", StudioReply::Text(R"({"error":10004,"errordetails":{"reason":"r"}})", 400));
  EXPECT_EQ(Await(Controller::EmailOrPhoneLogin(kEmail, kPassword)).Message, "您的账号已冻结了");
  EXPECT_EQ(Ui.Dialogs.at(0).Content, "检测到该账号有异常行为");

  Accounts.EditUser(id, [](host::StudioUser& user) { user.CancelDeactivationToken = "undo-token"; });
  EXPECT_FALSE(Await(Controller::EmailOrPhoneLogin(kEmail, kPassword)).Ok);
  Ui.Dialogs.at(1).Confirm.OnClick();
  RunUntil([&] { return !Ui.Toasts.empty(); });
  EXPECT_THAT(Ui.Toasts, ElementsAre("您的账号已激活成功"));
  EXPECT_EQ(Accounts.User(id).CancelDeactivationToken, "");
  EXPECT_FALSE(Log.Contains("undo-token"));
}

TEST_F(PasswordFlowsTest, TheLoginEventWaitsForThePhoneReminder) {
  Manager().Config->Distro.Profiles.emplace().Phone = {.Required = true};
  UiCallback onFormClosed;
  CloudSaveUiUtil::OpenBindPhoneViewAction().Add([&](const UiCallback& callback) { onFormClosed = callback; });
  Accounts.AddUser(kEmail, kPassword);
  EXPECT_TRUE(Await(Controller::EmailOrPhoneLogin(kEmail, kPassword)).Ok);
  Ui.Dialogs.at(0).Confirm.OnClick();
  EXPECT_TRUE(Logins.empty());
  onFormClosed();
  EXPECT_TRUE(Logins.at(0).IsOk());
}

TEST_F(PasswordFlowsTest, CodesNeedAConfirmationAndShareOneMinute) {
  std::vector<float> countdowns;
  CommonUiUtil::WaitSmsTextAction().Add([&](float seconds) { countdowns.push_back(seconds); });
  const auto cancelled = Controller::SendSmsCode(kPhone);
  Ui.Dialogs.at(0).Cancel.OnClick();
  Ui.Dialogs.at(0).Confirm.OnClick();
  EXPECT_EQ(cancelled.Get().Message, "取消发送");

  EXPECT_TRUE(SendCode().Ok);
  TestClock.Advance(59s);
  EXPECT_EQ(Await(Controller::SendEmailCode(kEmail)).Message, "操作频繁，请稍后重试");
  EXPECT_NEAR(Ui.Loading, 1.5, 0.5);
  EXPECT_EQ(Server.Count("/UserAuth/SendVerificationCode"), 1);
  EXPECT_THAT(countdowns, ElementsAre(60));

  CommonUiUtil::ShowNewDialogAction().Clear();
  EXPECT_EQ(Controller::SendSmsCode(kPhone).Get().Message, "取消发送");
}

TEST_F(PasswordFlowsTest, EachOperationWordsARefusalItsOwnWay) {
  LogIn();
  const auto bind = [] { return Controller::AccountBindPhone(kPhone, kPassword, "123456"); };
  const auto change = [] { return Controller::EmailChangeAccount("c@d.com", kPassword, "123456"); };
  const auto resetPhone = [] { return Controller::BaseChangePassword(kPhone, kNewPassword, "123456"); };
  const auto resetEmail = [] { return Controller::BaseChangePassword(kEmail, kNewPassword, ""); };
  const auto signUp = [] { return Controller::BaseRegeiste(kEmail, "", kNewPassword, kNewPassword); };
  const std::tuple<std::function<Task<FlowResult>()>, int, std::string> cases[] = {
      {bind, 7, "绑定手机号失败:该手机号被占用,请更换手机号"},
      {bind, 8, "该手机号被占用，请更换手机号"},
      {bind, 9, "绑定手机号失败:未知错误"},
      {change, 8, "该邮箱被占用，请更换邮箱"},
      {resetPhone, 3, "重置密码失败：验证码错误"},
      {resetEmail, 3, "重置密码失败:未知错误"},
      {signUp, 1, "该账号已经被注册了"},
  };
  for (const auto& [start, code, message] : cases) {
    RefuseNext(code);
    EXPECT_EQ(Await(start()), (FlowResult{false, message}));
  }
  EXPECT_EQ(SignUps.at(0).Error.Error, (AccountFailResult{.SdkType = Type::Email, .ErrCode = 1, .ErrMsg = "m"}));
}

TEST_F(PasswordFlowsTest, BindingKeepsTheSessionAndAChangeEndsItOnceAcknowledged) {
  LogIn();
  Server.ReplyWith(kUpdate, StudioReply::Text("{}"));
  EXPECT_FALSE(Await(Controller::AccountBindPhone(kPhone, kPassword, "123456")).Ok) << "the reply has no profile";
  EXPECT_EQ(Server.LastRequest().Text(), R"({"updateInput":{"phone":"+86 13800138000"},"doubleCheck":)"
                                         R"({"password":"secret1","verificationBy":0,"verificationCode":"123456"}})");
  SendCode();
  EXPECT_TRUE(Await(Controller::AccountBindPhone(kPhone, kPassword, Accounts.CodeFor(kPhone))).Ok);
  EXPECT_EQ(State().User.Phone, kPhone);

  TestClock.Advance(61s);
  EXPECT_TRUE(Await(Controller::SendEmailCode("c@d.com")).Ok);
  EXPECT_TRUE(Await(Controller::EmailChangeAccount("c@d.com", kPassword, Accounts.CodeFor("c@d.com"))).Ok);
  EXPECT_EQ(Logouts, 0);
  Ui.Dialogs.back().Confirm.OnClick();
  EXPECT_EQ(Logouts, 1);
}

TEST_F(PasswordFlowsTest, AChannelsSessionEndsOnceWhenItsAgentReports) {
  const auto endSession = [this](void (*logOut)()) {
    Manager().Login(Type::Google, {.Session = SessionInfoLite{.Token = "T1"}, .User = UserProfile()});
    logOut();
    RunUntil([] { return !Manager().HasLoggedIn(); });
    EXPECT_EQ(Core->Context->Token(), "");
    EXPECT_TRUE(Hub().Callback().onLogout.Empty());
  };
  endSession([] { Controller::LogoutAll(); });
  endSession([] { Controller::ListenForAgentLogout(), Controller::LogoutAll(); });
  EXPECT_EQ(Logouts, 2);
  endSession([] { Controller::ListenForAgentLogout(), Controller::ExternalLogout(); });
  EXPECT_EQ(Logouts, 2);
  EXPECT_EQ(Ui.Toasts.size(), 3u);
}

}  // namespace
}  // namespace quillmoor::accounts
