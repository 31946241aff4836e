/*
 * The tests send the client's calls to a test server that hosts the account, content and
 * identity-check services, and check both the JSON that went out and the records or exceptions
 * that came back. Each test starts with a new fixture holding one user, whose session token is set
 * before the first call. Most steps build on the state that earlier calls left in the service, so
 * their order matters. The last test replaces the service's replies with fixed ones to check the
 * error texts.
 */
#include "quillmoor/realname/idcheck/idcheck_client.h"

#include <gmock/gmock.h>

#include "host/studio/idcheck_service.h"
#include "testing/services/service_fixture.h"

namespace quillmoor::realname {
namespace {

using host::StudioReply;
using test::Await;
using test::AwaitApiException;
using testing::StartsWith;

// The members are built in the order they are declared: the identity-check service needs the two
// services above it, and the user needs the account service. The constructor's body runs after all
// of them, so it can already open a session for UserId.
class IdcheckClientTest : public test::ServiceTest {
 protected:
  IdcheckClientTest() { UseBearerToken(Accounts.OpenSession(UserId)); }

  ManualClock StoppedClock;
  host::AccountService& Accounts = Server.Add<host::AccountService>();
  host::ContentService& Content = Server.Add<host::ContentService>();
  host::IdcheckService& Service = Server.Add<host::IdcheckService>(Accounts, Content);
  std::int64_t UserId = Accounts.AddUser("a@example.com", "secret123");
  IdcheckClient Client{Server.Url("//"), Http};
};

TEST_F(IdcheckClientTest, AMainlandPlayerIsVerifiedAndThenKnown) {
  // Nothing has been validated yet, so the lookup must throw. The text comes from the client,
  // while the service's own "none" stays in the result.
  const auto unknown = AwaitApiException(Client.GetIdentityAsync());
  EXPECT_THAT(unknown.what(), StartsWith("用户不存在或用户身份证号为空"));
  EXPECT_EQ(unknown.Result().Msg, "none");

  EXPECT_EQ(Await(Client.ValidateAsync({.Idcard = "X1"})).Status, ValidateStatus::REJECT);
  // The unset name is left out of the body rather than sent as null, but the plain integer waitms
  // is sent even as 0.
  EXPECT_EQ(Server.LastRequest().Body, R"({"idcard":"X1","waitms":0})");
  EXPECT_EQ(Await(Client.ValidateAsync({"110101201501010011", "张三"})).Status, ValidateStatus::PASS);
  // The digits 20150101 inside the number give the birthday. 1420041600 is midnight of that day at
  // UTC+8, eight hours before midnight UTC.
  EXPECT_EQ(Await(Client.GetIdentityAsync()).User->Birthday, 1420041600);
}

TEST_F(IdcheckClientTest, SessionsAndSpendingAreKeptByTheService) {
  // A heartbeat is enough to open session "7"; no SessionBegin was sent.
  Await(Client.SessionHeartBeatAsync({"7", "phone"}));
  EXPECT_THAT(Service.PlayerOf(UserId).OpenSessions, testing::ElementsAre("7"));
  Await(Client.NotifyUserSessionAsync({"7", EventType::SessionEnd, "phone"}));
  EXPECT_EQ(Server.LastRequest().Body, R"({"sessionid":"7","type":"SessionEnd","deviceid":"phone"})");
  EXPECT_THAT(Service.PlayerOf(UserId).OpenSessions, testing::IsEmpty());

  Await(Client.ChangePurchasedAmountAsync({1250}));
  EXPECT_EQ(Await(Client.GetPurchasedAmountAsync()).Amount, 12.5f);
  // No month is longer than 31 days, so this lead always reaches another month and the total
  // starts again at 0.
  Content.ClockLead.Set(std::chrono::days(31));
  EXPECT_EQ(Await(Client.GetPurchasedAmountAsync()).Amount, 0);
}

TEST_F(IdcheckClientTest, AVietnamesePlayerIsVerifiedAndPlayTimeAddsUp) {
  EXPECT_THAT(AwaitApiException(Client.GetIdentityVNAsync()).what(), StartsWith("用户不存在"));
  // The values fill the record in the order of its members. The birthday of -5 is a moment before
  // 1970 and must survive the trip both ways.
  Await(Client.ValidateVNAsync({"u", "An", "a", "e", "p", "i", -5, "d", 9}));
  EXPECT_EQ(Server.LastRequest().Body, R"({"userName":"u","fullName":"An","address":"a","email":"e","phoneNumber":"p",)"
                                       R"("identifyNumber":"i","birthday":-5,"deviceRegister":"d","agreeTermTime":9})");
  EXPECT_EQ(Await(Client.GetIdentityVNAsync()).User->Birthday, -5);

  Await(Client.LoginHistoryVNAsync({"u", "i", "n", "o"}));
  EXPECT_EQ(Service.PlayerOf(UserId).Logins.at(0).ToString(),
            R"({"userName":"u","deviceId":"i","deviceName":"n","os":"o"})");
  Await(Client.GameTimeReportAsync({180, "VN"}));
  Await(Client.GameTimeReportAsync({360, "VN"}));
  EXPECT_EQ(Await(Client.GetGameTimeAsync({"VN"})).Seconds, 540);
}

TEST_F(IdcheckClientTest, FailuresHaveThisServicesMessages) {
  const std::string unreadable =
      "Could not deserialize the response body stream as Quillmoor.Idcheck.V1.ValidateResponse.";
  // Stops after the province, inside the user object, so that each case can add its own ending: no
  // city, a null city, or a city and an extra member.
  const std::string user =
      R"({"user":{"name":"n","gender":"g","birthday":1,"status":"PASS","changes":0,"province":"p")";
  const std::pair<StudioReply, std::string> cases[] = {
      {StudioReply::ServiceError(1, "no"), "参数错误"},
      {StudioReply::Text("", 500), "服务器内部错误"},
      {StudioReply::ServiceError(2, "no", 404), "The HTTP status code of the response was not expected (404)."},
      {StudioReply::Text(R"({"status":null})"), unreadable},
      {StudioReply::Text(R"({"status":"MAYBE"})"), unreadable},
      {StudioReply::Text(user + "}}"), unreadable},
      {StudioReply::Text(user + R"(,"city":null}})"), unreadable},
  };
  // Each round replaces the reply for the same path, and the reply's body is printed when a case
  // fails.
  for (const auto& [reply, message] : cases) {
    Server.ReplyWith("/Idcheck/Validate", reply);
    EXPECT_THAT(AwaitApiException(Client.ValidateAsync({})).what(), StartsWith(message)) << reply.Body;
  }

  // An unknown member does not spoil the reply: "level" is kept in AdditionalProperties. The reply
  // has no "status" either, which is accepted, while a null one is not.
  Server.ReplyWith("/Idcheck/Validate", StudioReply::Text(user + R"(,"city":"c","level":3}})"));
  EXPECT_EQ(Await(Client.ValidateAsync({})).User->AdditionalProperties, (json::Object{{"level", 3}}));
}

}  // namespace
}  // namespace quillmoor::realname
