/*
 * Runs the concrete clients against simulated services on the test server and checks their paths,
 * their records and the type names in their failures. A test adds the services it needs, fills
 * them with data and then calls the client. Signing in means putting a session's token into
 * UseBearerToken, and it affects the calls that start afterwards.
 */
#include <gmock/gmock.h>

#include "host/studio/content_service.h"
#include "host/studio/gift_code_service.h"
#include "host/studio/questionnaire_service.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/services/clients/announcement_client.h"
#include "quillmoor/services/clients/configurator_client.h"
#include "quillmoor/services/clients/gift_code_client.h"
#include "quillmoor/services/clients/questionnaire_client.h"
#include "quillmoor/services/clients/time_client.h"
#include "quillmoor/services/consent/agreement_client.h"
#include "testing/services/service_fixture.h"

namespace quillmoor::services {
namespace {

using test::Await;
using test::AwaitServiceError;

class ClientsTest : public test::ServiceTest {
 protected:
  // The type that the failure names when the call gets this body.
  template <class F>
  std::string UnreadableAs(const std::string& body, F call) {
    // The wildcard makes the helper work for any client's path.
    Server.ReplyWith("*", host::StudioReply::Text(body));
    const std::string message = test::AwaitApiException(call()).what();
    // The first line of the message ends with the type, as in "... stream as Quillmoor.X.V1.Y.",
    // so the text after the last space is the name with its full stop. This relies on type names
    // without spaces.
    const auto line = message.substr(0, message.find('\n'));
    return line.substr(line.rfind(' ') + 1);
  }

  // Added as a member, so it is in place before a test body runs.
  host::ContentService& Content = Server.Add<host::ContentService>();
};

TEST_F(ClientsTest, AGiftCodeRedeemsOnceEvenWhenTheDeviceSeemsOffline) {
  auto& accounts = Server.Add<host::AccountService>();
  auto& gifts = Server.Add<host::GiftCodeService>(accounts);
  const auto id = gifts.AddCode("礼\"A", "100 gold");
  UseBearerToken(accounts.OpenSession(1));
  const GiftCodeClient client("", Http);
  const ScheduleClient schedule("", Http);
  // Both verbs count as a refresh, hence the 2. They run while the device is still reachable,
  // because this client refuses to send afterwards.
  Await(schedule.RefreshStockInfoPostAsync());
  Await(schedule.RefreshStockInfoGetAsync());
  EXPECT_EQ(gifts.StockRefreshes(), 2);

  Device::SetInternetReachability(Reachability::NotReachable);
  // The same unreachable device stops the schedule call with 30, but the exchange below still goes
  // out and redeems the code.
  EXPECT_EQ(AwaitServiceError(schedule.RefreshStockInfoGetAsync()), 30);
  const auto gift = Await(client.ExchangeAsync({"礼\"A"}));
  EXPECT_EQ(gift.Id.ToString(), id);
  EXPECT_EQ(gift.Content, "100 gold");
  // The first exchange used up the code, so repeating it is a duplicate, while an unknown code is
  // invalid.
  EXPECT_EQ(AwaitServiceError(client.ExchangeAsync({"礼\"A"})),
            static_cast<int>(gift_code::ErrorCode::DuplicateExchange));
  EXPECT_EQ(AwaitServiceError(client.ExchangeAsync({"B"})), static_cast<int>(gift_code::ErrorCode::CodeInvalid));
  // An empty request cannot be written as JSON, so it fails at once and nothing has to be awaited.
  EXPECT_EQ(KindOf(client.ExchangeAsync({}).Failure()), ErrorKind::JsonMisfit);
  EXPECT_EQ(UnreadableAs(R"({"id":null})", [&] { return client.ExchangeAsync({"C"}); }),
            "Quillmoor.GiftCode.V1.ExchangeReply.");
}

TEST_F(ClientsTest, AQuestionnaireIsAnsweredByOnePlayerAtATime) {
  auto& accounts = Server.Add<host::AccountService>();
  auto& questionnaires = Server.Add<host::QuestionnaireService>(accounts);
  questionnaires.Publish("page", "form");
  // Marks the page as answered for user 1 alone, so the loop below expects true for 1 and false
  // for 2.
  questionnaires.MarkAnswered("page", 1);
  const QuestionnaireClient client("", Http);
  EXPECT_EQ(Await(client.GetByUrlAsync({"page"})).Url, "form");
  // No token is set yet: looking up the form works without one, but the answer status belongs to a
  // player and gives 401.
  EXPECT_EQ(test::AwaitApiException(client.AnswerStatusAsync({"page"})).StatusCode(), 401);
  for (const std::int64_t userId : {1, 2}) {
    UseBearerToken(accounts.OpenSession(userId));
    EXPECT_EQ(Await(client.AnswerStatusAsync({"page"})).Answered, userId == 1);
  }
  EXPECT_EQ(UnreadableAs(R"({"answered":null})", [&] { return client.AnswerStatusAsync({}); }),
            "Quillmoor.Questionnaire.V1.AnswerStatusReply.");

  // The loop leaves user 2 signed in, and these calls run in that session. The access token stays
  // the same until it is refreshed.
  const AccessTokenClient tokens("", Http);
  const auto token = Await(tokens.GetAsync());
  EXPECT_EQ(Await(tokens.GetAsync()), token);
  Await(tokens.RefreshAsync());
  EXPECT_NE(Await(tokens.GetAsync()), token);
}

TEST_F(ClientsTest, TimeAndConfigurationArriveAsText) {
  ManualClock clock;
  // With the clock fixed, the lead shows up exactly: 1,700,000,000 seconds are 1,700,000,000,000
  // milliseconds, plus 123.
  clock.SetUtcNow(std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)));
  Content.ClockLead.Set(std::chrono::milliseconds(123));
  EXPECT_EQ(Await(TimeClient("", Http).UtcNowAsync()).Time, "1700000000123");

  // The configuration is an object on the server but a string in the reply, so the inner quotes
  // stay escaped. An object in its place makes the reply unreadable.
  Content.Configuration.Set(json::Object{{"motd", "\"hi\""}});
  const ConfiguratorClient client("", Http);
  EXPECT_EQ(Await(client.ConfigurationsGetAsync()).Configurations, R"({"motd":"\"hi\""})");
  EXPECT_EQ(Await(client.ConfigurationsPostAsync()).Configurations, R"({"motd":"\"hi\""})");
  EXPECT_EQ(UnreadableAs(R"({"configurations":{}})", [&] { return client.ConfigurationsGetAsync(); }),
            "Quillmoor.Configurator.V1.ConfigurationInfo.");
}

TEST_F(ClientsTest, AnnouncementsAndAgreementsArriveWhole) {
  const AnnouncementClient announcements("", Http);
  // An empty array is a valid reply, not a null one.
  EXPECT_TRUE(Await(announcements.AnnouncementsAsync()).empty());
  Content.Announcements.Set(json::Parse(R"([{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","announcementKind":2,
      "priority":9,"availableSince":"2024-01-01T08:00:00+08:00","availableUntil":"2024-02-01T00:00:00+00:00",
      "minimumGameVersion":"1.2","announcementMultiLangKind":3,"title":"维护","payload":"<p>"}])"));
  // Comparing as JSON covers all the fields at once, so one that is lost or altered shows up.
  EXPECT_EQ(json::ToValue(Await(announcements.AnnouncementsAsync())), Content.Announcements.Get());
  // An object is no list, and the failure names the whole list type.
  EXPECT_EQ(UnreadableAs("{}", [&] { return announcements.AnnouncementsAsync(); }),
            "List<Quillmoor.Announcement.V1.AnnouncementOpenAPIModel>.");

  // The title mixes text and a number, to show that modalConfig passes through unread.
  Content.Agreements.Set(json::Parse(R"({"id":"7","gameVersion":"1.2","modalConfig":{"title":["any",1]},
      "agreements":[{"name":"A","url":"u","isAuthorized":true}]})"));
  const AgreementClient agreements("", Http);
  EXPECT_EQ(json::ToValue(Await(agreements.AgreementsGetAsync())), Content.Agreements.Get());
  EXPECT_EQ(json::ToValue(Await(agreements.AgreementsPostAsync())), Content.Agreements.Get());
}

}  // namespace
}  // namespace quillmoor::services
