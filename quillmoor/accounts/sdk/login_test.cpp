#include "quillmoor/accounts/sdk/state/cache.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/platform/engine/preferences.h"
#include "testing/accounts/sdk_fixture.h"
#include "testing/platform/widgets.h"

namespace quillmoor::accounts {
namespace {

using namespace std::chrono_literals;
using host::StudioReply;
using Type = kit::UniversalSdkType;
using Code = LoginErrorCode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kLogin[] = "/UserAuth/Login";
constexpr char kProfile[] = "/UserProfile/GetUserProfile";

class LoginTest : public test::SdkFixture {
 protected:
  LoginTest() {
    AddChannel(Type::Google, kit::AndroidAgentType::GoogleAccount);
    AddChannel(Type::TapTap, kit::AndroidAgentType::TapTapAccount);
  }

  host::JavaAgent Google() { return Activity.Agent(kit::AndroidAgentType::GoogleAccount); }
  Code FailureOf(const Stream<LoginResult>& login) { return FailureOf(login.ToTask()); }
  Code FailureOf(const Task<LoginResult>& login) {
    const auto result = Await(login);
    return result.IsOk() ? Code::Ok : result.Error.Error;
  }

  void RestartWithSessionOf(Type type) {
    StartSdk();
    LogIn(type);
    RestartSdk();
  }
};

TEST_F(LoginTest, APasswordLoginIsRenewedAfterARestartForEitherPasswordType) {
  StartSdk();
  Accounts.AddUser("a@b.com", "secret1");
  const auto login = Sdk->Login(Type::Email).ToTask();
  EXPECT_TRUE(IsLoginViewShown());
  Await(AccountSdkController::EmailOrPhoneLogin("a@b.com", "secret1"));
  const auto token = *Await(login).Unwrap().Session.Token;
  EXPECT_THAT(Toasts, ElementsAre("登录成功"));
  const auto stored = Preferences::GetString("SdkStateCache#" + *Config.Id);
  ASSERT_FALSE(stored.empty());

  RestartSdk();
  std::vector<bool> renewals;
  const auto renewed = Sdk->Login({.Type = Type::Phone, .AfterRenew = [&](bool ok) { renewals.push_back(ok); }});
  EXPECT_TRUE(IsLoading());
  const auto state = Await(renewed.ToTask()).Unwrap();

  EXPECT_EQ(Server.Count(), 1);
  EXPECT_EQ(Server.LastRequest(kProfile).Text(), R"({"grantTypes":["Email","Guest","Google","TapTap","Phone"]})");
  EXPECT_EQ(Server.LastRequest(kProfile).Header("Authorization"), "Bearer " + token);
  EXPECT_EQ(RenewEvents.at(0).Unwrap(), (AccountSuccessResult{Type::Email, true}));
  EXPECT_EQ(LoginEvents.at(0).Unwrap(), (AccountSuccessResult{Type::Email, true}));
  EXPECT_EQ(state.CurrentLoginType, Type::Phone);
  EXPECT_EQ(Hub().userInfo.GetUserId(), std::to_string(state.User.Id));
  EXPECT_THAT(renewals, ElementsAre(true));
  EXPECT_FALSE(IsLoading());
  EXPECT_EQ(Preferences::GetString("SdkStateCache#" + *Config.Id), stored);
  EXPECT_FALSE(Log.Contains(token) || Log.Contains("secret1"));
}

TEST_F(LoginTest, TheWindowsFirstAttemptOrItsExitIsTheOutcome) {
  StartSdk();
  Accounts.AddUser("a@b.com", "secret1");
  const auto login = Sdk->Login(Type::Email).ToTask();
  const auto listeners = SdkEvents::LoginResultAction().Count();
  Await(AccountSdkController::EmailOrPhoneLogin("a@b.com", "wrong-one"));
  EXPECT_EQ(FailureOf(login), Code::Unauthenticated);
  EXPECT_TRUE(IsLoginViewShown());
  EXPECT_EQ(SdkEvents::LoginResultAction().Count(), listeners - 1);

  const auto second = Sdk->Login(Type::Email).ToTask();
  Step();
  test::Click(LoginWindow(), "AccountLoginView/Title/ExitBtn");
  EXPECT_EQ(FailureOf(second), Code::Cancelled);
  EXPECT_EQ(SdkEvents::LoginResultAction().Count(), listeners - 1);
}

TEST_F(LoginTest, AMisconfiguredTypeIsRefusedAndLeavesNoLoadingWindow) {
  Config.Distro.GrantTypes->push_back(std::make_shared<kit::NativeAuthGrantType>(kit::LoginType::Steam));
  StartSdk();
  const auto thrownBy = [&](Type type) {
    try {
      (void)Sdk->Login(type);
      return std::string();
    } catch (const Error& error) {
      return std::string(error.what());
    }
  };
  EXPECT_EQ(thrownBy(Type::Unknown), "invalid grantType config");
  EXPECT_EQ(thrownBy(Type::Steam), "invalid agent config");
  EXPECT_FALSE(IsLoading());

  const auto refused = Await(Sdk->Login(Type::Apple).ToTask()).Error;
  EXPECT_EQ(refused.Error, Code::InvalidArgument);
  EXPECT_EQ(refused.Description, "暂时不支持此账号类型进行登录");
}

TEST_F(LoginTest, AGuestKeepsTheirIdEvenWhenAReplyLacksIt) {
  Device::Edit([](DeviceFacts& device) { device.UniqueIdentifier = "u1"; });
  StartSdk();
  const auto uniqueId = Core->Context->UniqueId();
  const auto credential = [&] { return Server.LastRequest(kLogin).Json()["credential"].Text(); };
  EXPECT_EQ(FailureOf(Sdk->Login(Type::Guest)), Code::Ok);
  EXPECT_EQ(credential(), R"({"UniqueId":")" + uniqueId + R"(","guestId":""})");
  EXPECT_EQ(LoginEvents.at(0).Unwrap(), AccountSuccessResult{Type::Guest});

  for (const std::string identity : {"", R"(,"nativeUser":{"type":"Guest","id":""})"}) {
    Server.ReplyWith(kLogin, StudioReply::Text(R"({"session":{"token":"T"},"user":{"id":7})" + identity + "}"));
    EXPECT_EQ(FailureOf(Sdk->Login(Type::Guest, false)), Code::Ok);
    EXPECT_EQ(json::Parse(credential())["guestId"].Text(), uniqueId);
    EXPECT_EQ(Cache::GetGuestId(*Core->Cache, *Config.Distro.Id), uniqueId);
  }
}

TEST_F(LoginTest, AGuestWhoseSessionEndedLogsInAfreshOnlyWhenAskedTo) {
  RestartWithSessionOf(Type::Guest);
  Server.ReplyWith(kProfile, StudioReply::ServiceError(10001, "gone"), 2);
  EXPECT_EQ(FailureOf(Sdk->Login(Type::Guest, true)), Code::Ok);
  EXPECT_EQ(Server.Count(kLogin), 1);

  EXPECT_EQ(FailureOf(Sdk->Login(Type::Guest)), Code::Unauthenticated);
  EXPECT_EQ(Server.Count(kLogin), 1);
  EXPECT_FALSE(Sdk->HasSession());
  EXPECT_THAT(Toasts, ElementsAre("登录成功"));
}

TEST_F(LoginTest, AChannelLoginWaitsForTheAskedAgentAndEndsWithItsLogout) {
  StartSdk();
  LogIn(Type::Google);
  const auto oldToken = Core->Context->Token();
  Forget();
  Google().Script().Returns("callLogin", {});
  const auto login = Sdk->Login(Type::Google, "hint").ToTask();
  EXPECT_EQ(JavaSide->Calls("callLogin").back().ToString(), R"(callLogin("hint"))");

  const auto other = Activity.Agent(kit::AndroidAgentType::TapTapAccount);
  other.Send("recvLoginFail", "not me");
  other.Send("recvLogin", R"({"uid":"stranger"})");
  RunUntil([&] { return Log.Count("is the some agent: False") == 2 && Server.Count("/UserProfile/Logout") > 0; });
  EXPECT_FALSE(login.IsDone());
  EXPECT_THAT(Toasts, IsEmpty());

  Google().Send("recvLogin", R"({"uid":"g7"})");
  EXPECT_EQ(Await(login).Unwrap().User.NativeUserInfo->Id, "g7");
  EXPECT_EQ(Server.LastRequest("/UserProfile/Logout").Header("Authorization"), "Bearer " + oldToken);
  EXPECT_TRUE(Hub().Callback().onLogin.Empty() && Hub().Callback().onLoginFail.Empty());

  Google().Send("recvLogout");
  Step();
  EXPECT_FALSE(Sdk->HasSession());
  EXPECT_THAT(Toasts, ElementsAre("登录成功", "退出登录成功"));
}

TEST_F(LoginTest, AChannelThatNeverAnswersEndsTheLoginAfterFiveMinutesAndItsLateAnswerChangesNothing) {
  StartSdk();
  Google().Script().Returns("callLogin", {});
  const auto login = Sdk->Login(Type::Google).ToTask();
  Activity.Agent(kit::AndroidAgentType::TapTapAccount).Send("recvLogin", R"({"uid":"stranger"})");
  Step(299s);
  EXPECT_FALSE(login.IsDone());

  Step(1s);
  const auto failure = Await(login).Error;
  EXPECT_EQ(failure.Error, Code::NativeClientError);
  EXPECT_EQ(ErrorAs<NativeClientException>(failure.Exception)->ErrorCode, "Timeout");
  EXPECT_EQ(LoginEvents.at(0).Error.Error.OriginErrCode, "Timeout");
  EXPECT_THAT(Toasts, ElementsAre("登录失败"));
  EXPECT_TRUE(Hub().Callback().onLogin.Empty() && Hub().Callback().onLoginFail.Empty());
  EXPECT_FALSE(IsLoading());

  Google().Send("recvLogin", R"({"uid":"g7"})");
  StepFrames(2);
  EXPECT_FALSE(Sdk->HasSession());
  EXPECT_EQ(Server.Count(kLogin), 0);
  EXPECT_EQ(LoginEvents.size(), 1u);
}

TEST_F(LoginTest, AnAgentsFailureIsShownAndReportedWithItsOwnCode) {
  StartSdk();
  Google().RefuseLogins("no account");
  const auto failure = Await(Sdk->Login(Type::Google).ToTask()).Error;

  EXPECT_EQ(failure.Error, Code::NativeClientError);
  EXPECT_EQ(ErrorAs<NativeClientException>(failure.Exception)->ErrorCode, "DefaultError");
  EXPECT_THAT(Toasts, ElementsAre("登录失败: DefaultError", "登录失败"));
  EXPECT_EQ(
      LoginEvents.at(0).Error.Error,
      (AccountFailResult{
          .SdkType = Type::Google, .ErrCode = 10008, .OriginErrCode = "DefaultError", .OriginErrMsg = "no account"}));
  EXPECT_FALSE(IsLoading());
}

TEST_F(LoginTest, ARefusedChannelLoginKeepsTheServicesCodeInTheEventAndLogsTheChannelOut) {
  StartSdk();
  Server.ReplyWith(kLogin, StudioReply::ServiceError(10005, "m"));
  EXPECT_EQ(FailureOf(Sdk->Login(Type::Google)), Code::UnExpectError);
  EXPECT_EQ(LoginEvents.at(0).Error.Error,
            (AccountFailResult{.SdkType = Type::Google, .ErrCode = 10005, .ErrMsg = "m"}));
  EXPECT_THAT(Toasts, ElementsAre("登录失败: 未知错误"));
  EXPECT_EQ(JavaSide->Calls("callLogout").size(), 1u);

  Server.ReplyWith(kLogin, StudioReply::Text("{}"));
  EXPECT_EQ(FailureOf(Sdk->Login(Type::Google)), Code::UnExpectError);
  EXPECT_EQ(LoginEvents.at(1).Error.Error.ErrCode, 100015);
  EXPECT_EQ(LoginEvents.at(1).Error.Error.ErrMsg, "unknown exception");
}

TEST_F(LoginTest, AWarnedLogoutAfterADirectRenewalEndsTheChannelsSessionOnceConfirmed) {
  RestartWithSessionOf(Type::Google);
  ASSERT_EQ(FailureOf(Sdk->Renew(Type::Google)), Code::Ok);
  int actions = 0;
  for (const std::string button : {"DisAgreeBtn", "AgreeBtn"}) {
    EXPECT_TRUE(Sdk->HasSession());
    Sdk->Logout([&] { ++actions; }, true);
    Step();
    EXPECT_EQ(test::TextOf(*Sdk->Root, "window_dialog/DialogContent/Content"), "确定退出登录？");
    test::Click(*Sdk->Root, "window_dialog/DialogContent/Btns/" + button);
    StepFrames(2);
  }
  EXPECT_EQ(actions, 1);
  EXPECT_FALSE(Sdk->HasSession());
  EXPECT_EQ(Core->Context->Token(), "");
}

using RenewTest = LoginTest;

TEST_F(RenewTest, NothingIsSentOrRaisedWithoutASuitableSessionOrANetwork) {
  RestartWithSessionOf(Type::Guest);
  EXPECT_EQ(FailureOf(Sdk->Renew()), Code::Unauthenticated);
  Device::SetInternetReachability(Reachability::NotReachable);
  EXPECT_EQ(FailureOf(Sdk->Renew(Type::Guest)), Code::NetworkUnavailable);
  EXPECT_EQ(Server.Count(), 0);
  EXPECT_TRUE(RenewEvents.empty() && LoginEvents.empty());
}

TEST_F(RenewTest, ARefusalEndsItAtOnceAndClearsNothing) {
  RestartWithSessionOf(Type::Guest);
  const auto ban = [](const char* timeLeft) {
    return StudioReply::Json(json::Object{{"error", 10004}, {"errordetails", json::Object{{"timeLeft", timeLeft}}}},
                             400);
  };
  const std::tuple<StudioReply, Code, int> cases[] = {
      {StudioReply::ServiceError(10001, ""), Code::Unauthenticated, 10001},
      {StudioReply::ServiceError(30, ""), Code::NetworkUnavailable, 10005},
      {StudioReply::Text("{}"), Code::UnExpectError, 0},
      {ban("60"), Code::PlayerHasBeenBanned, 10004},
      {ban("soon"), Code::PlayerHasBeenBanned, 10004},
  };
  for (const auto& [reply, code, eventCode] : cases) {
    Forget();
    Server.ReplyWith(kProfile, reply);
    EXPECT_EQ(FailureOf(Sdk->Renew(Type::Guest)), code) << reply.Body;
    ASSERT_EQ(RenewEvents.size(), 1u);
    EXPECT_EQ(RenewEvents[0].Error.Error.ErrCode, eventCode);
    EXPECT_TRUE(Sdk->HasSession() && !Manager().HasLoggedIn() && LoginEvents.empty());
  }
  EXPECT_TRUE(Sdk->GetUserInfo().Banned);
  EXPECT_EQ(Sdk->GetUserInfo().RemainingBanTime, -1) << "a mark that is no number still bans, for an unknown time";
}

TEST_F(RenewTest, APassingFaultIsTriedFourTimesASecondApart) {
  RestartWithSessionOf(Type::Guest);
  for (const auto& [faults, outcome] : {std::pair(4, Code::UnExpectError), std::pair(3, Code::Ok)}) {
    Forget();
    Server.ReplyWith(kProfile, StudioReply::ServiceError(4, "busy"), faults);
    const auto renewal = Sdk->Renew(Type::Guest).ToTask();
    for (int sent = 1; sent < 4; ++sent) {
      RunUntil([&] { return TestClock.HasTimerIn(1s); });
      EXPECT_EQ(Server.Count(kProfile), sent);
      Step(1s);
    }
    EXPECT_EQ(FailureOf(renewal), outcome);
    EXPECT_EQ(Server.Count(kProfile), 4);
    EXPECT_EQ(RenewEvents.size(), 1u);
  }
}

TEST_F(RenewTest, EachPassingFaultOfTheServiceIsTriedAgain) {
  RestartWithSessionOf(Type::Guest);
  for (const int code : {10005, 100015, 10006, 10007, 4, 31}) {
    Forget();
    Server.ReplyWith(kProfile, StudioReply::ServiceError(code, "busy"), 1);
    const auto renewal = Sdk->Renew(Type::Guest).ToTask();
    RunUntil([&] { return TestClock.HasTimerIn(1s); });
    Step(1s);
    EXPECT_EQ(FailureOf(renewal), Code::Ok) << code;
    EXPECT_EQ(Server.Count(kProfile), 2) << code;
  }
}

TEST_F(RenewTest, ASessionThatEndedMeanwhileStaysEnded) {
  RestartWithSessionOf(Type::Guest);
  const auto renewal = Sdk->Renew(Type::Guest);
  AccountSdkController::ExternalLogout();
  EXPECT_EQ(FailureOf(renewal), Code::UnExpectError);
  EXPECT_FALSE(Manager().HasLoggedIn());
}

TEST_F(RenewTest, TheRefusalOfAnEarlierSessionLeavesThePresentUserAlone) {
  RestartWithSessionOf(Type::Guest);
  Server.ReplyWith(kProfile, host::StudioReply::Text(R"({"error":10004,"errordetails":{"uid":"-7"}})", 400));
  auto hold = Server.Hold(kProfile);
  const auto byFacade = Sdk->Renew(Type::Guest).ToTask();
  const auto byManager = Manager().Renew().ToTask();
  const auto userId = LogIn(kEmail);

  hold.Release();
  EXPECT_EQ(KindOf(Await(byFacade).Error.Exception), ErrorKind::Cancelled);
  EXPECT_FALSE(Await(byManager));
  EXPECT_EQ(std::tie(State().User.Id, State().User.Banned), std::tuple(userId, false));
}

TEST_F(RenewTest, AReplyAfterTenSecondsChangesNothing) {
  RestartWithSessionOf(Type::Guest);
  auto hold = Server.Hold(kProfile, host::HoldPoint::BeforeReply, 1);
  const auto renewal = Sdk->Renew(Type::Guest).ToTask();
  RunUntil([&] { return hold.Arrived() == 1; });
  Step(10s);
  EXPECT_EQ(KindOf(Await(renewal).Error.Exception), ErrorKind::Timeout);

  hold.Release();
  Await(Manager().Client.UserProfile.GetUserProfileAsync({}));
  StepFrames(2);
  EXPECT_FALSE(Manager().HasLoggedIn());
  EXPECT_EQ(RenewEvents.size(), 1u);
}

}  // namespace
}  // namespace quillmoor::accounts
