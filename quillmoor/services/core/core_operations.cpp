#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/crypto/digest.h"
#include "quillmoor/services/core/service_core.h"

// The operations of QuillmoorServiceCore on the studio's small services.

namespace quillmoor::services {
namespace {

// A failed request is an InternalError, and a reply that `use` cannot make sense of an UnknownError.
template <class Fetched, class Reply, class F>
Task<Fetched> ResultOf(Task<Reply> request, F use) {
  co_await Settled(request);
  if (request.IsCancelled()) {
    LogError("Canceled");
    co_return Fetched::Err({.Error = FetchErrorKind::UnknownError});
  }
  try {
    co_return Fetched::Ok(use(request.Get()));
  } catch (...) {
    const auto kind = request.Succeeded() ? FetchErrorKind::UnknownError : FetchErrorKind::InternalError;
    co_return Fetched::Err({.Error = kind, .Exception = std::current_exception()});
  }
}

Instant TimeOf(const UtcNowResponse& reply) {
  return Instant::FromUnixMilliseconds(ParseInteger<std::int64_t>(reply.Time.value_or("")));
}

Task<ExchangeGiftCodeResult> ExchangeResultOf(Task<ExchangeReply> request) {
  co_await Settled(request);
  if (const auto failure = request.Failure(); const auto* refusal = ErrorAs<ApiException>(failure)) {
    if (KindOf(CauseOf(refusal->Cause())) == ErrorKind::Authentication) {
      co_return ExchangeGiftCodeResult::Err({510, "Certificate AuthenticationException"});
    }
    co_return ExchangeGiftCodeResult::Err({refusal->Result().Error, refusal->Result().Msg.value_or("")});
  }
  const auto reply = request.Succeeded() ? request.Get() : ExchangeReply();
  co_return IsAbsentOrEmpty(reply.Content) ? ExchangeGiftCodeResult::Err({300, "Unknown Error"})
                                           : ExchangeGiftCodeResult::Ok({reply.Id, *reply.Content});
}

Task<bool> RememberIfAnswered(Task<AnswerStatusReply> request, std::shared_ptr<SdkCache> cache, std::string tag) {
  try {
    const bool answered = (co_await OnMainThread(request)).Answered;
    if (answered) cache->SetString(tag, "1");
    co_return answered;
  } catch (const std::exception& error) {
    LogError(Describe(error));
    co_return false;
  }
}

DateTime MondayOf(DateTime time) {
  return time.Date().AddDays(-((static_cast<int>(time.Weekday()) + 6) % 7));
}

}  // namespace

Stream<FetchAnnouncementsResult> QuillmoorServiceCore::FetchAnnouncements(Instant serverTime) const {
  const auto keepCurrent = [serverTime](std::vector<AnnouncementOpenAPIModel> announcements) {
    std::erase_if(announcements, [&](const AnnouncementOpenAPIModel& announcement) {
      return serverTime < announcement.AvailableSince || announcement.AvailableUntil.value_or(serverTime) < serverTime;
    });
    return announcements;
  };
  return Stream<FetchAnnouncementsResult>::FromAsync([client = GetAnnouncementClient(), keepCurrent](auto stop) {
    return ResultOf<FetchAnnouncementsResult>(client->AnnouncementsAsync(stop), keepCurrent);
  });
}

Stream<std::string> QuillmoorServiceCore::GetQuestionnaire(std::string url) const {
  const auto ask = [client = GetQuestionnaireClient(), url](auto stop) { return client->GetByUrlAsync({url}, stop); };
  return Stream<QuestionnaireInfo>::FromAsync(ask).Map([](const auto& info) { return info.Url.value_or(""); });
}

Stream<Instant> QuillmoorServiceCore::GetUtcDateTimeFromRemoteServer() const {
  const auto ask = [client = GetTimeClient()](auto stop) { return client->UtcNowAsync(stop); };
  return Stream<UtcNowResponse>::FromAsync(ask).Map(TimeOf);
}

Stream<GetUtcDateTimeResult> QuillmoorServiceCore::GetUtcDateTimeFromRemoteServerV2() const {
  return Stream<GetUtcDateTimeResult>::FromAsync([client = GetTimeClient()](auto stop) {
    return ResultOf<GetUtcDateTimeResult>(client->UtcNowAsync(stop), TimeOf);
  });
}

Stream<std::string> QuillmoorServiceCore::FetchConfigurationsText() const {
  const auto ask = [client = GetConfiguratorClient()](auto stop) { return client->ConfigurationsGetAsync(stop); };
  return Stream<ConfigurationInfo>::FromAsync(ask).Map([](const ConfigurationInfo& info) {
    if (!info.Configurations) throw Error(ErrorKind::MissingArgument, "The reply has no configurations.");
    return *info.Configurations;
  });
}

Failure<FetchErrorKind> QuillmoorServiceCore::ConfigFailure(std::exception_ptr error) {
  const bool misfit = KindOf(error) == ErrorKind::JsonMisfit;
  return {.Error = misfit ? FetchErrorKind::JsonSerializationError : FetchErrorKind::UnknownError,
          .Exception = std::move(error)};
}

Stream<ExchangeGiftCodeResult> QuillmoorServiceCore::ExchangeAsync(std::string giftCode) const {
  return Stream<ExchangeGiftCodeResult>::FromTask(
      ExchangeResultOf(GetGiftCodeClient()->ExchangeAsync({std::move(giftCode)})));
}

Task<QuestionnaireInfo> QuillmoorServiceCore::GetQuestionnaireAsync(std::string url) const {
  return GetQuestionnaireClient()->GetByUrlAsync({std::move(url)});
}

Stream<bool> QuillmoorServiceCore::IsAnswered(const std::string& url) const {
  if (url.empty()) return Stream<bool>::Just(false);
  auto tag = "questionnaire_" + url + "_" + ToLowerHex(crypto::Sha256(Context->Token()));
  if (!Cache->GetString(tag).empty()) return Stream<bool>::Just(true);
  return Stream<bool>::FromTask(
      RememberIfAnswered(GetQuestionnaireClient()->AnswerStatusAsync({url}), Cache, std::move(tag)));
}

bool QuillmoorServiceCore::HasPassedOneDay(DateTime utcTime1, DateTime utcTime2) {
  return utcTime2 - utcTime1 >= std::chrono::days(1);
}

bool QuillmoorServiceCore::IsAfterAndSameDay(DateTime utcTime1, DateTime utcTime2) {
  return utcTime1.Date() == utcTime2.Date() && utcTime1 > utcTime2;
}

bool QuillmoorServiceCore::IsInSameWeek(DateTime utcTime1, DateTime utcTime2) {
  return MondayOf(utcTime1) == MondayOf(utcTime2);
}

}  // namespace quillmoor::services
