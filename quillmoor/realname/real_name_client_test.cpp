/*
 * Runs the real-name check end to end against a scripted studio server, with the test acting as
 * the player. A typical test scripts or holds replies, starts a check as a task, moves the test
 * clock, fills in or closes the windows, and then compares the result with the toasts, log and
 * request counts. Rules and settings are edited in place, so a change takes effect in the calls
 * that follow it. Held replies fix the order of events where two things compete, such as a second
 * press or a change of player.
 */
#include "quillmoor/realname/real_name_client.h"

#include <thread>

#include "quillmoor/accounts/sdk/ui/account_sdk_ui_facade.h"
#include "quillmoor/accounts/sdk/util/resources_helper.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/realname/common/real_name_config_manager.h"
#include "quillmoor/realname/policies/gateway.h"
#include "testing/platform/file_fault.h"
#include "testing/platform/widgets.h"
#include "testing/realname/real_name_fixture.h"

namespace quillmoor::realname {
namespace {

using namespace std::chrono_literals;
using accounts::SdkEvents;
using host::StudioReply;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::ThrowsMessage;

constexpr auto kGetIdentity = "/Idcheck/GetIdentity";
constexpr auto kValidate = "/Idcheck/Validate";

// Doubled braces are literal ones to fmt, so the status is the one part that varies.
std::string UserJson(std::string_view status) {
  return fmt::format(
      R"({{"name":"张三","gender":"男","birthday":5,"province":"","city":"","status":"{}","changes":0}})", status);
}

// Without `userStatus` the reply has a verdict but no player record: `Verdict("REJECT")` gives
// `{"status":"REJECT","user":null}`.
StudioReply Verdict(std::string_view status, std::string_view userStatus = "") {
  return StudioReply::Text(
      fmt::format(R"({{"status":"{}","user":{}}})", status, userStatus.empty() ? "null" : UserJson(userStatus)));
}

class RealNameTest : public test::RealNameFixture {
 protected:
  RealNameTest() { Start(); }

  // Returns while the check is still running, so that the test can work the windows it opens.
  // Errors in the configuration are thrown here, before there is a task.
  Task<RealNameStatus> BeginCheck() { return RealName->CheckStatus(ServerNow()).ToTask(); }

  // Takes one more step after the window appears. The reference is good for as long as the window
  // exists.
  SceneObject& AwaitWindow(std::string_view name) {
    RunUntil([&] { return Window(name) != nullptr; });
    Step();
    return *Window(name);
  }

  // The form must be open already. The second that passes before the press also keeps two
  // submissions in a row at least that far apart.
  void Submit(std::string_view name, std::string_view number) {
    auto& form = *Window("VerifyRealNameView");
    test::TypeInto(form, "content/nameInput", name);
    test::TypeInto(form, "content/idInput", number);
    Step(1s);
    Confirm();
  }

  static void Confirm() { Press("VerifyRealNameView", "content/buttonGroup/confirmButton"); }

  static void Press(std::string_view window, std::string_view button) { test::Click(*Window(window), button); }

  // The code and the player's text, or "ok".
  template <class Result>
  std::string Summary(const Stream<Result>& stream) {
    // An error without a text still leaves the space after its code, as in "503 ".
    const auto result = Await(stream.ToTask());
    return result.IsOk() ? "ok" : fmt::format("{} {}", result.Error.StatusCode, result.Error.LocalizationMessage);
  }
};

TEST_F(RealNameTest, TheClientsAreMadeOnTheMainThreadOnly) {
  const std::pair<const char*, std::function<void()>> entries[] = {
      {"RealNameClient::Create", [this] { RealNameClient::Create(Core->HttpClient(), Endpoint); }},
      {"AntiAddictionClient::Create", [this] { AntiAddictionClient::Create(RealName); }},
  };
  for (const auto& [operation, create] : entries) {
    std::string failure;
    // The exception has to be caught inside the thread, since one that leaves a `std::thread` ends
    // the process. Joining first makes `failure` ready to read; it stays empty, and fails the
    // match, when nothing was thrown.
    std::thread([&] {
      try {
        create();
      } catch (const std::exception& error) {
        failure = error.what();
      }
    }).join();
    EXPECT_THAT(failure, HasSubstr(std::string(operation) + " is main thread only, and was called on another thread"));
  }
}

TEST_F(RealNameTest, AFirstLoginFillsInTheFormOnce) {
  std::vector<std::string> events;
  const auto shown = SdkEvents::ShouldShowRealNameView().Subscribe([&](auto kind) { events.push_back("show" + kind); });
  const auto closed =
      SdkEvents::ShouldCloseRealNameView().Subscribe([&](auto kind) { events.push_back("close" + kind); });
  Server.ReplyWith(kValidate, Verdict("PASS", "PASS"));

  const auto check = BeginCheck();
  AwaitWindow("VerifyRealNameView");
  // Keeps the first submission unanswered while the button is pressed again. The count of one
  // below shows that the second press sends nothing.
  auto hold = Server.Hold(kValidate);
  Submit("张三", "X1");
  Confirm();
  hold.Release();

  EXPECT_TRUE(Await(check).IsOk());
  ASSERT_EQ(Server.Count(kValidate), 1);
  EXPECT_EQ(Server.LastRequest().Body, R"({"idcard":"X1","name":"张三","waitms":15000})");
  EXPECT_EQ(Server.LastRequest().Header("Content-Type"), "application/json");
  EXPECT_THAT(events, ElementsAre("show0", "close0"));
  EXPECT_THAT(ShownToasts, ElementsAre(std::pair("设置实名信息成功", 4)));
  EXPECT_FALSE(IsLoading);
  EXPECT_EQ(RealName->GetCurrentRealNameInfo()->Uid, Uid());
  EXPECT_EQ(RealName->GetCurrentRealNameInfo()->IdCardNumber, "X1");
  // Gives the cache a lifetime, so that the record just stored can be read back. The number is in
  // the answer held in memory but not in the cached copy, and `value()` throws if nothing was
  // cached at all.
  RealNameRules().CacheTtl = 1;
  EXPECT_FALSE(RealName->GetCachedRealNameInfo(Uid()).value().IdCardNumber);
}

TEST_F(RealNameTest, RefusalsStayInTheFormAndTheNumberStaysOutOfTheLog) {
  const auto check = BeginCheck();
  AwaitWindow("VerifyRealNameView");
  // An empty name is refused first. A single space passes as a name, so the second try gets as far
  // as the empty number. Neither reaches the server.
  Submit("", "");
  Submit(" ", "");
  EXPECT_EQ(Server.Count(kValidate), 0);

  // The service repeats the number in its message. The player sees that text unchanged in the
  // toast, while the log must not contain it.
  Server.ReplyWith(kValidate, StudioReply::ServiceError(1, "bad 4401X"));
  Submit(" ", "4401X");
  RunUntil([&] { return ShownToasts.size() == 3; });
  EXPECT_THAT(ShownToasts,
              ElementsAre(std::pair("姓名不能为空", 4), std::pair("身份证不能为空", 4), std::pair("bad 4401X", 4)));
  EXPECT_FALSE(Log.Contains("4401X"));
  // Three refusals have not ended the check; leaving through the account button does, with 1002.
  EXPECT_FALSE(check.IsDone());

  Press("VerifyRealNameView", "content/buttonGroup/changeAccountButton");
  EXPECT_EQ(Await(check).Error.StatusCode, 1002);
  EXPECT_FALSE(RealName->IsVerified());
}

TEST_F(RealNameTest, EachReplyHasItsCodeAndText) {
  // A first check is needed here, because the direct calls below throw until policies have been
  // chosen.
  VerifyAs(kAdultBirthday);
  // The same reply is read differently by the two calls. A lookup goes by the player's own status,
  // so PASS with a rejected player is 300, while the submission succeeds. Without a player record
  // a lookup is 502 under either verdict, but a submission is 300 for REJECT and 502 for PASS.
  // PENDING is accepted where the rule allows it, and is 301 otherwise.
  const struct {
    StudioReply Reply;
    bool AllowsPending;
    std::string Lookup, Submission;
  } cases[] = {
      {Verdict("PERMISSIVE", "PERMISSIVE"), false, "ok", "ok"},
      {Verdict("REJECT", "PENDING"), true, "ok", "ok"},
      {Verdict("PENDING", "PENDING"), false, "301 实名信息正在校验中", "301 设置实名，实名信息正在校验中"},
      {Verdict("PASS", "REJECT"), true, "300 获取实名信息失败，实名信息校验未通过", "ok"},
      {Verdict("UNKNOWN", "UNKNOWN"), true, "502 获取实名信息失败，未知错误", "502 设置实名信息失败，未知错误"},
      {Verdict("REJECT"), true, "502 获取实名信息失败，未知错误", "300 设置实名信息失败，实名信息校验未通过"},
      {Verdict("PASS"), true, "502 获取实名信息失败，未知错误", "502 校验实名信息失败，未知错误"},
      {StudioReply::Text("{"), true, "100 获取实名信息失败，未知错误", "100 设置实名信息失败，未知错误"},
      {StudioReply::ServiceError(2, "none", 404), true, "404 none", "404 none"},
      {StudioReply::Text(R"( {"msg":"busy"} )", 500), true, "500 busy", "500 busy"},
      {StudioReply::Text("[]", 503), true, "503 ", "503 "},
  };
  for (const auto& each : cases) {
    RealNameRules().IsAllowPending = each.AllowsPending;
    // Two replies for each round: one for the lookup and one for the submission.
    Server.ReplyWith("/Idcheck/*", each.Reply, 2);
    EXPECT_EQ(Summary(RealName->GetRealNameInfo()), each.Lookup) << each.Reply.Body;
    EXPECT_EQ(Summary(RealName->SetRealNameInfo("张三", "X1", "0")), each.Submission) << each.Reply.Body;
  }
}

TEST_F(RealNameTest, NetworkFailuresHaveTheirCodesAndTexts) {
  VerifyAs(kAdultBirthday);
  auto hold = Server.Hold(kValidate);
  const auto late = RealName->SetRealNameInfo("张三", "X1", "0").ToTask();
  // The request gives up at ten seconds: it is still pending at 9999 ms and fails with 31 one
  // millisecond later.
  Step(9999ms);
  EXPECT_FALSE(late.IsDone());
  Step(1ms);
  EXPECT_EQ(Await(late).Error.StatusCode, 31);
  EXPECT_EQ(late.Get().Error.LocalizationMessage, "网络请求超时");
  hold.Release();

  // A self-signed certificate is refused with a code and text of its own, apart from other
  // connection failures.
  Server.Present({host::Certificate::MakeSelfSigned("127.0.0.1")});
  RealName->Client.SetBaseUrl(Server.SecureUrl());
  EXPECT_EQ(Summary(RealName->GetRealNameInfo()), "501 证书校验失败，请检查系统时间是否设置正确");

  Server.Stop();
  EXPECT_EQ(Summary(RealName->GetRealNameInfo()), "100 网络连接异常");
  // The server is still stopped, so the change from 100 to 30 comes from the reachability alone.
  Device::SetInternetReachability(Reachability::NotReachable);
  EXPECT_EQ(Summary(RealName->GetRealNameInfo()), "30 网络连接不可达，请检查是否开启网络连接");
}

TEST_F(RealNameTest, TheCacheAnswersUntilTheSecondAfterItsDays) {
  VerifyAs(kMinorBirthday);
  EXPECT_TRUE(CheckRealName().IsOk());
  EXPECT_EQ(Server.Count(kGetIdentity), 2);

  RealNameRules().CacheTtl = 3;
  // With the answer in memory gone, the next one has to come from the cache or the service.
  RealName->ClearRunTimeRealNameInfo();
  // Exactly 259200 seconds still count as three days, so the cache answers and the number of
  // lookups stays at two.
  SetServerTime(kFridayAt20 + 3 * 86400);
  EXPECT_EQ(CheckRealName().Data.RawMessage, "RealName Check Success");
  EXPECT_EQ(Server.Count(kGetIdentity), 2);
  EXPECT_EQ(RealName->GetCurrentRealNameInfo()->BirthDateUnixTime, kMinorBirthday);
  EXPECT_EQ(RealName->GetCurrentRealNameInfo()->DataFrom, DataFrom::QuillmoorServer);

  // One second more begins a fourth day. The answer in memory is not cleared this time, yet the
  // service is asked, so that answer does not replace an expired cache.
  SetServerTime(kFridayAt20 + 3 * 86400 + 1);
  EXPECT_TRUE(CheckRealName().IsOk());
  EXPECT_EQ(Server.Count(kGetIdentity), 3);
}

TEST_F(RealNameTest, AFullDiskDoesNotUndoAPassedCheck) {
  // Must be in place before the check stores its answer, and stay alive until then. The failed
  // write is logged and the player remains verified.
  const auto fullDisk = test::FailFileStep(FileStep::Write, "Cache_QuillmoorServer");
  VerifyAs(kAdultBirthday);
  EXPECT_TRUE(RealName->IsVerified());
  EXPECT_TRUE(Log.Contains("The disk failed."));
}

TEST_F(RealNameTest, AFailedLookupIsRetriedTwoSecondsAfterEachPress) {
  Idcheck.SetIdentity(PlayerId, kAdultBirthday);
  // Two failures, so the third lookup finds the identity set above and ends the check.
  Server.ReplyWith(kGetIdentity, StudioReply::ServiceError(1, "busy"), 2);
  const auto check = BeginCheck();
  for (const int round : {1, 2}) {
    auto& dialog = AwaitWindow("QM_PopWindow");
    EXPECT_EQ(test::TextOf(dialog, "title"), "获取实名信息异常");
    EXPECT_EQ(test::TextOf(dialog, "content/Text"), "busy");
    EXPECT_FALSE(IsLoading);
    Press("QM_PopWindow", "content/confirmButton");
    // One millisecond before the delay is over, the loading mark is back but no new lookup has
    // gone out. The last step then starts it, which the count in the next round confirms.
    Step(1999ms);
    EXPECT_TRUE(IsLoading);
    EXPECT_TRUE(TestClock.HasTimerIn(1ms));
    EXPECT_EQ(Server.Count(kGetIdentity), round);
    Step(1ms);
  }
  EXPECT_TRUE(Await(check).IsOk());
  EXPECT_FALSE(IsLoading);
}

TEST_F(RealNameTest, WhereSkippingIsAllowedAFailedLookupPassesWithTheIdAlone) {
  RealNameRules().IsAllowSkip = true;
  // Nobody presses a button in this test, so a retry dialog would leave the check waiting. It
  // passes instead, with the birth date left at 0.
  Server.Cut(kGetIdentity, {}, host::StudioServer::kAlways);
  EXPECT_TRUE(CheckRealName().IsOk());
  EXPECT_EQ(RealName->GetCurrentRealNameInfo()->Uid, Uid());
  EXPECT_EQ(RealName->GetCurrentRealNameInfo()->BirthDateUnixTime, 0);
}

TEST_F(RealNameTest, AnAdultsLateAnswerIsNotTakenForTheNextPlayers) {
  Idcheck.SetIdentity(PlayerId, kAdultBirthday);
  // Holds one lookup, so the first player's reply is stuck while the next player's goes through.
  auto hold = Server.Hold(kGetIdentity, host::HoldPoint::BeforeReply, 1);
  const auto adultsCheck = BeginCheck();
  RunUntil([&] { return hold.Arrived() == 1; });

  SwitchPlayer();
  VerifyAs(kMinorBirthday);
  // The adult's reply arrives when the minor is already verified. It must end its own check with
  // an error and leave the minor's birth date alone, or the minor would be treated as an adult.
  hold.Release();
  EXPECT_EQ(Await(adultsCheck).Error.StatusCode, 1016);
  EXPECT_EQ(RealName->GetCurrentRealNameInfo()->BirthDateUnixTime, kMinorBirthday);

  // A logout event that carries false keeps the identity; the real logout clears it.
  SdkEvents::OnLogoutAction(false);
  EXPECT_TRUE(RealName->IsVerified());
  LogOut();
  EXPECT_FALSE(RealName->IsVerified());
}

TEST_F(RealNameTest, LosingTheHubEndsTheCheckAsAQuit) {
  // The lookup gets no reply, so destroying the hub is what ends the check. The loading mark must
  // go with it.
  const auto hold = Server.Hold(kGetIdentity);
  const auto check = BeginCheck();
  EXPECT_TRUE(IsLoading);
  Hub().Object().DestroyNow();
  EXPECT_EQ(Await(check).Error.StatusCode, 1003);
  EXPECT_FALSE(IsLoading);
}

TEST_F(RealNameTest, TheConfigurationPicksThePolicies) {
  const auto loginType = CurrentLoginType();
  auto& rows = RealNameRules().RelationConfig;
  // The new row stands before the existing one for the same login type, and the first match wins.
  rows.insert(rows.begin(),
              {loginType, kit::RealNameSourcePolicy::ThirdPartyChannel, kit::RealNameCheckPolicy::LocalClient});
  EXPECT_EQ(test::KindThrownBy([&] { CheckRealName(); }), ErrorKind::NotImplemented);

  // `rows` refers to the live configuration, so this edit applies to the next check.
  rows.front().realNameCheckPolicy = kit::RealNameCheckPolicy::ThirdPartyChannel;
  EXPECT_TRUE(CheckRealName().IsOk());
  EXPECT_FALSE(RealName->GetCurrentRealNameInfo().value().Uid);

  rows.clear();
  Distro().Name = "官网";
  EXPECT_THAT([&] { CheckRealName(); }, ThrowsMessage<Error>(AllOf(HasSubstr("实名信息来源策略配置"),
                                                                   EndsWith("为：官网，当前登录类型为：Email"))));
  // Anti-addiction has a table of its own, and its message uses a different comma.
  AntiAddictionRules().RelationConfig.clear();
  EXPECT_THAT([&] { CheckAntiAddiction(); }, ThrowsMessage<Error>(EndsWith("为：官网,当前登录类型为：Email")));

  // The channel's answer would otherwise still count as verified. Without a channel configuration
  // the check passes at once and keeps no identity.
  RealName->ClearRunTimeRealNameInfo();
  Distro().RealNameChannelConfig.reset();
  EXPECT_EQ(CheckRealName().Data.LocalizationMessage, "实名检查通过");
  EXPECT_FALSE(RealName->IsVerified());
  EXPECT_EQ(Server.Count("/Idcheck/*"), 0);
}

TEST_F(RealNameTest, TheBaseUrlPicksTheKindOfGatewayAndThePolicyTheRegion) {
  kit::Settings::Edit([](kit::Settings& settings) {
    settings.ExternalGatewaySuffix = ".com";
    settings.TestGatewaySuffix = ".test";
    settings.ChinaExternalGateway = "cn.com";
    settings.VietnamExternalGateway = "vn.com";
    settings.InternalGateway = "unreached";
    settings.TestGateway = "shared.test";
  });
  // The ending picks the kind of gateway, and the region then picks among the external ones. The
  // second row starts from the first row's result, so a switched address can be switched again. An
  // unknown ending is left alone, and an explicit address wins over the settings.
  const struct {
    std::string From;
    Region To;
    std::string Url, Expected;
  } cases[] = {{"a.com", Region::ChinaMainland, "", "cn.com"},
               {"cn.com", Region::Vietnam, "", "vn.com"},
               {"a.test", Region::Vietnam, "", "shared.test"},
               {"a.org", Region::ChinaMainland, "", "a.org"},
               {"a.com", Region::ChinaMainland, "mine", "mine"}};
  for (const auto& each : cases) {
    RealName->Client.SetBaseUrl(each.From);
    SwitchGateway(RealName->Client, each.To, each.Url);
    EXPECT_EQ(RealName->Client.BaseUrl(), each.Expected);
  }
}

class PhoneStepTest : public RealNameTest {
 protected:
  static constexpr auto kProfile = "/UserProfile/GetUserProfile";

  // Turns the phone step on, and gives the player an identity so that the lookup after it
  // succeeds.
  PhoneStepTest() {
    RealNameRules().OpenVnOpt = true;
    Idcheck.SetIdentity(PlayerId, kAdultBirthday);
  }
};

TEST_F(PhoneStepTest, APhoneThatTheServiceKnowsIsFetchedOnce) {
  Accounts.EditUser(PlayerId, [](host::StudioUser& user) { user.Phone = "+84 912345678"; });
  EXPECT_TRUE(CheckRealName().IsOk());
  // The first check stored the phone in the account state, so this one does not fetch the profile
  // again.
  EXPECT_TRUE(CheckRealName().IsOk());
  ASSERT_EQ(Server.Count(kProfile), 1);
  EXPECT_EQ(State().User.Phone, "+84 912345678");
}

TEST_F(PhoneStepTest, WithoutAPhoneTheLookupWaitsForTheBindingForm) {
  accounts::ResourcesHelper::Instance().Inject(std::make_shared<accounts::ConcreteResources>());
  RealNameRules().IsAllowSkip = true;
  const auto hold = Server.Hold(kProfile);
  const auto check = BeginCheck();
  // The profile request gets no reply. After five seconds the loading mark goes and the player is
  // asked instead.
  Step(4999ms);
  EXPECT_TRUE(IsLoading);
  Step(1ms);
  EXPECT_FALSE(IsLoading);
  RunFor(1s);
  // No lookup may start while the binding form is open.
  EXPECT_EQ(Server.Count(kGetIdentity), 0);

  auto& loginWindow = accounts::AccountSdkUIFacade::GetAccountSdkUIFacade().Object();
  // Closing the form counts as declining to give a phone number, and the check goes on to pass.
  test::Click(*loginWindow.FindDescendant("CommonPhoneVerifyView"), "Title/CloseBtn");
  EXPECT_TRUE(Await(check).IsOk());
}

}  // namespace
}  // namespace quillmoor::realname
