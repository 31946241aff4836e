#include "quillmoor/mail/mail.h"

#include "host/studio/mail_service.h"
#include "quillmoor/accounts/sdk/events/sdk_events.h"
#include "quillmoor/platform/json/json.h"
#include "testing/platform/engine_fixture.h"

namespace quillmoor::mail {
namespace {

using namespace std::chrono_literals;
using accounts::SdkEvents;
using host::StudioReply;
using testing::ElementsAre;
using Items = std::vector<accounts::ClaimedPlatformGameItems>;
using Polling = Stream<GetNotifyAttachments>;

const MailError kTooOften{33, "Request too often, Please try again later."};
const Items kTwoItems{{.Id = "a"}, {.Id = "b"}};

class MailTest : public test::EngineFixture {
 protected:
  MailTest() {
    const auto token = Accounts.OpenSession(UserId);
    Http->DefaultHeaders().With([&](net::HttpHeaders& headers) { headers.Set("Authorization", "Bearer " + token); });
    SdkEvents::OnMailClaim().Add([this](const Items& items) { Announced.push_back(items); });
  }

  Guid Send() { return Guid::Parse(Service.Send(UserId, {"礼物", "For you", {{"gold", 9007199254740993}}})); }
  AcceptMailAttachments Claim(std::vector<Guid> ids) {
    return Await(Feature.AcceptAttachmentsObserverable(ids).ToTask());
  }
  GetNotifyAttachments Poll(int attempts = 1) {
    return Await(Feature.GetNotifyAttachmentsObservable(attempts).ToTask());
  }

  // Gives the streams in turn, and the last from then on.
  void Script(std::vector<Polling> answers) {
    Asked.clear();
    Feature.SetNotificationAttachmentPollingObserver([this, answers, start = Clock::Now()] {
      EXPECT_TRUE(IsMainThread());
      Asked.push_back(Clock::Now() - start);
      return answers[std::min(Asked.size(), answers.size()) - 1];
    });
  }

  static Polling Granting(Items items) { return Polling::Just(GetNotifyAttachments::Ok(std::move(items))); }
  static Polling Refusing() { return Polling::Just(GetNotifyAttachments::Err({2, "x"})); }

  host::StudioServer Server;
  host::AccountService& Accounts = Server.Add<host::AccountService>();
  host::MailService& Service = Server.Add<host::MailService>(Accounts);
  std::int64_t UserId = Accounts.AddUser("13800138000", "password");
  std::shared_ptr<net::HttpClient> Http =
      std::make_shared<net::HttpClient>(net::HttpClientOptions{.BaseAddress = Server.Url("/")});
  Mail Feature{Http};
  std::vector<Duration> Asked;
  std::vector<Items> Announced;
};

TEST_F(MailTest, AMailIsListedReadTaggedAndDeleted) {
  const auto id = Send();
  const auto unknown = Guid::Random();
  EXPECT_EQ(Await(Feature.ReadMailsAsync({id})).ErrCode, MailErrCode::Ok);
  const auto tagged = Await(Feature.TagMailsAsync({id}, MailTag::DeleteNever));
  EXPECT_EQ(Server.LastRequest().Body, R"({"mailBoxIds":[")" + id.ToString() + R"("],"tag":2})");
  EXPECT_EQ(tagged.UpdateResults->at(0).Mail->Tag, MailTag::DeleteNever);
  EXPECT_EQ(Await(Feature.UnTagMailsAsync({id, unknown})).UpdateResults->at(1).ErrorCode, 2);

  const auto mail = Await(Feature.GetMailsAsync({{{"lang", "zh"}}})).Mails->at(0);
  EXPECT_EQ(Server.LastRequest().Body, R"({"customArgs":{"lang":"zh"}})");
  EXPECT_TRUE(mail.IsRead);
  EXPECT_EQ(mail.Tag, MailTag::DeleteWhenNotMatchFilterOrExpired);
  EXPECT_EQ(mail.MailBox->Attachments->at(0).Count, 9007199254740993);

  const auto deleted = Await(Feature.DeleteMailsAsync({id, unknown}));
  EXPECT_EQ(deleted.ErrCode, MailErrCode::PartialOk);
  EXPECT_THAT(*deleted.FailedMailBoxIds, ElementsAre(unknown));
  EXPECT_TRUE(Await(Feature.GetMailsAsync()).Mails->empty());
  EXPECT_EQ(Server.LastRequest().Body, "{}");
}

TEST_F(MailTest, EveryMemberOfAMailIsReadAndANullFlagIsRefused) {
  const auto body = json::Parse(R"({"mails": [{"mailBox": {"mailBoxId": "0f8fad5b-d9cb-469f-a165-70867728950e",
      "title": "t", "content": "c", "sender": "s", "sendTime": "2024-01-02T03:04:05+08:00", "attachments": [{"id": "i",
      "count": 2, "properties": [{"id": "p", "value": "v"}], "extra": "e", "minVersion": "1.2"}],
      "expiredAt": "2025-01-02T03:04:05+00:00", "code": ["k"], "customFields": ["f"]},
      "isRead": true, "isAccepted": true, "tag": 1}]})");
  Server.ReplyWith("/Mail/GetMails", StudioReply::Json(body).Gzipped());
  EXPECT_EQ(json::ToValue(Await(Feature.GetMailsAsync())), body);

  Server.ReplyWith("/Mail/GetMails", StudioReply::Text(R"({"mails": [{"isRead": null}]})"));
  EXPECT_THAT(MessageOf(AwaitFailure(Feature.GetMailsAsync())),
              testing::HasSubstr("stream as Quillmoor.MailService.V1.GetMailsResponse."));
}

TEST_F(MailTest, EachSubscriptionClaimsUntilTheThrottleRefuses) {
  const auto claim = Feature.AcceptAttachmentsObserverable({Send()});
  EXPECT_EQ(Server.Count(), 0);
  EXPECT_EQ(Await(claim.ToTask()).Unwrap().ErrCode, MailErrCode::Ok);
  EXPECT_EQ(Await(claim.ToTask()).Unwrap().ErrCode, MailErrCode::Failed);
  EXPECT_TRUE(Log.Contains("[MT] AcceptAttachmentsObserverable Finish！ ErrCode:Failed"));
  EXPECT_EQ(Await(claim.ToTask()).Error, kTooOften);
  EXPECT_EQ(Server.Count(), 2);
  EXPECT_EQ(Await(Feature.AcceptAttachmentsAsync({Send()})).ErrCode, MailErrCode::Ok);

  for (const std::size_t claimed : {2, 0}) {
    const auto reply = Await(Http->Send({.Method = "POST", .Url = host::MailService::kTakeClaimedPath, .Body = ""}));
    EXPECT_EQ(json::Parse(reply.Body).Size(), claimed);
  }
}

TEST_F(MailTest, EveryFailureOfAClaimBecomesAResult) {
  const auto expect = [&](int status, std::string_view messageStart, std::string_view warning) {
    Step(1s);
    Log.Clear();
    const auto error = Claim({}).Error;
    EXPECT_EQ(error.StatusCode, status);
    EXPECT_THAT(error.RawMessage.value_or("absent"), testing::StartsWith(std::string(messageStart)));
    const auto warnings = Log.Lines(LogLevel::Warning);
    EXPECT_EQ(warnings.empty() ? "" : warnings.back().substr(sizeof "[MT] AcceptAttachmentsObserverable"), warning);
  };
  const std::tuple<StudioReply, int, std::string_view, std::string_view> replies[] = {
      {StudioReply::ServiceError(7, "no"), 400, "no", ""},
      {StudioReply::Text(R"({"msg": "down"})", 500), 500, "down", "Fail down"},
      {StudioReply::Text("{}", 503), 503, "absent", "Fail "},
      {StudioReply::Text("[1]", 500), 500, "Internal server error, status code: 500", ""},
      {StudioReply::Text("{"), 100,
       "Could not deserialize the response body stream as Quillmoor.MailService.V1.AcceptAttachmentsResponse.",
       "Fail InternalError！"},
      {StudioReply::Text("damaged").WithHeader("Content-Encoding", "gzip"), 100, "", ""},
  };
  for (const auto& [reply, status, messageStart, warning] : replies) {
    Server.ReplyWith("/Mail/*", reply);
    expect(status, messageStart, warning);
  }
  Feature.Client()->SetBaseUrl(Server.SecureUrl());
  expect(501, "Certificate AuthenticationException", "Fail Certificate AuthenticationException！");
  Server.Stop();
  expect(-1, "Error making api request", "Fail NetworkException");
  Device::SetInternetReachability(Reachability::NotReachable);
  expect(30, "NETWORK_UNREACHABLE", "Fail NETWORK_UNREACHABLE！");
}

TEST_F(MailTest, TheTopicPollsThreeTimesWithGrowingWaits) {
  Script({Refusing()});
  SdkEvents::MailClaimTopic();
  RunFor(2s, 500ms);
  EXPECT_EQ(Poll().Error, (MailError{33, "AlreadyPolling"}));
  RunFor(10s, 500ms);
  EXPECT_THAT(Asked, ElementsAre(0s, 1s, 3s));
  EXPECT_EQ(Log.Count("[MT] GetNotifyAttachmentsObservable Retry！ err:x statusCode:2"), 3);
  EXPECT_THAT(Log.Lines(LogLevel::Warning), ElementsAre("[MT]GetNotifyAttachmentsObservable By MailClaimTopic Fail x"));
  EXPECT_TRUE(Announced.empty());

  Script({Refusing(), Granting(kTwoItems)});
  SdkEvents::MailClaimTopic();
  Step(1s);
  EXPECT_THAT(Announced, ElementsAre(kTwoItems));
  EXPECT_TRUE(Log.Contains("By MailClaimTopic Success 2"));
}

TEST_F(MailTest, ARunIsRefusedForASecondAfterASuccessUnlessTheClockWentBack) {
  Script({Granting(kTwoItems)});
  EXPECT_EQ(Poll().Data, kTwoItems);
  Step(500ms);
  EXPECT_EQ(Poll().Error, kTooOften);
  Step(500ms);
  EXPECT_TRUE(Poll().IsOk());
  TestClock.SetUtcNow(Clock::UtcNow() - 1h);
  EXPECT_TRUE(Poll().IsOk());
  EXPECT_EQ(Poll().Error, kTooOften);
  EXPECT_EQ(Poll().Error, kTooOften);
  EXPECT_EQ(Log.Count("Too soon after last success！"), 2);
  EXPECT_EQ(Log.Count("Fail RATE_LIMITED！", LogLevel::Warning), 1);
}

TEST_F(MailTest, ASourceThatMisbehavesStillEndsInOneResult) {
  EXPECT_EQ(Poll(0).Error.StatusCode, 100);
  const services::ApiException offline("Network Unreachable", services::ApiException::kOffline, {}, {});
  const std::pair<Polling, MailError> cases[] = {
      {Polling::Failed(std::make_exception_ptr(offline)), {30, "NETWORK_UNREACHABLE"}},
      {Polling::Failed(MakeError(ErrorKind::Io, "broken")), {100, "broken"}},
      {Polling::Empty(), {100, "The polling source ended without a result."}},
  };
  for (const auto& [source, error] : cases) {
    Step(1s);
    Script({source});
    EXPECT_EQ(Poll().Error, error);
  }
}

TEST_F(MailTest, AThrowingSubscriberEndsTheRunWithoutARetry) {
  SdkEvents::OnMailClaim().Add(this, [](const Items&) { throw Error(ErrorKind::General, "bag is full"); });
  Script({Granting(kTwoItems)});
  EXPECT_EQ(Poll(3).Error, (MailError{100, "bag is full"}));
  RunFor(5s, 1s);
  EXPECT_EQ(Asked.size(), 1);
  SdkEvents::OnMailClaim().Remove(this);
  EXPECT_TRUE(Poll().IsOk());
}

TEST_F(MailTest, LeavingARunStopsItsRetriesAndAdmitsTheNext) {
  Script({Refusing(), Granting({})});
  Feature.GetNotifyAttachmentsObservable(3).Subscribe().Reset();
  RunFor(5s, 1s);
  EXPECT_EQ(Asked.size(), 1);
  const auto fromWorker = RunOnWorker([this] { return Feature.GetNotifyAttachmentsObservable(1).ToTask(); });
  EXPECT_TRUE(Await(Await(fromWorker)).IsOk());
}

}  // namespace
}  // namespace quillmoor::mail
