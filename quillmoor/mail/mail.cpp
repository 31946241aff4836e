/*
 * Passes mail requests to a replaceable client, and runs attachment claims and polling under a
 * rate limit. A polling run is admitted first, then asks the game's source, retries failures with
 * growing delays, announces a success to the SDK's event and at last frees the slot for the next
 * run. Failures reach the subscriber as Err results and not as stream errors. The state behind
 * this is shared by pointer, so a run or the topic's handler can outlast the Mail object that
 * started it.
 */
#include "quillmoor/mail/mail.h"

#include "quillmoor/accounts/sdk/events/sdk_events.h"
#include "quillmoor/accounts/sdk/util/observable_result_extension.h"
#include "quillmoor/kit/storage/json_util.h"
#include "quillmoor/kit/throttling/leaky_bucket_throttle.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::mail {
namespace {

using namespace std::chrono_literals;
using enum services::CommonErrorCodes;
using Polling = Stream<GetNotifyAttachments>;

// Claims and polling draw on separate groups of one throttle, so each has this rate to itself.
constexpr int kCallsPerSecond = 2;
constexpr std::uint16_t kTopicAttempts = 3;
constexpr Duration kFirstRetryDelay = 1s;
constexpr Ticks kRestAfterSuccess = 1s;

// Carries a failed attempt's error through the retries.
class RetryCountExhaustedException : public Error {
 public:
  explicit RetryCountExhaustedException(const MailError& error)
      : Error(ErrorKind::General, error.RawMessage.value_or("The attempt failed without a message.")),
        StatusCode(error.StatusCode) {}

  // Lets GiveUp report the last attempt's own code in place of a general one.
  const std::int32_t StatusCode;
};

MailError TooOften() {
  return MailError::Of(RATE_LIMITED, "Request too often, Please try again later.");
}

Polling PollingFailure(MailError error) {
  return Polling::Just(GetNotifyAttachments::Err(std::move(error)));
}

void LogRetry(const RetryCountExhaustedException& failure) {
  LogInfo("[MT] GetNotifyAttachmentsObservable Retry！ err:{} statusCode:{}", failure.what(), failure.StatusCode);
}

// Two kinds of failure arrive here. When the retries have run out, the last attempt's code and
// message are passed on; anything else, such as an exception from a subscriber of the claim event,
// becomes INTERNAL_ERROR.
Polling GiveUp(std::exception_ptr failure) {
  const auto* last = ErrorAs<RetryCountExhaustedException>(failure);
  if (!last) return PollingFailure(MailError::Of(INTERNAL_ERROR, MessageOf(failure)));
  LogInfo("[MT] GetNotifyAttachmentsObservable RetryCountExhausted！ err:{}", last->what());
  return PollingFailure({last->StatusCode, last->what()});
}

void LogTopicRun(const GetNotifyAttachments& result) {
  if (result.IsOk()) {
    LogInfo("[MT]GetNotifyAttachmentsObservable By MailClaimTopic Success {}", result.Data.size());
  } else {
    LogWarning("[MT]GetNotifyAttachmentsObservable By MailClaimTopic Fail {}", result.Error.RawMessage.value_or(""));
  }
}

std::shared_ptr<MailClient> MakeClient(const std::shared_ptr<net::HttpClient>& httpClient) {
  if (!httpClient || !httpClient->BaseAddress()) {
    throw Error(ErrorKind::InvalidArgument, "Mail needs an HTTP client with a base address");
  }
  return std::make_shared<MailClient>(httpClient->BaseAddress()->ToString(), httpClient);
}

}  // namespace

// All that claims and polling runs need, which they and the topic's handler share with the facade.
class Mail::Claims : public std::enable_shared_from_this<Claims> {
 public:
  Task<AcceptMailAttachments> Accept(std::vector<Guid> mailBoxIds);
  Polling Poll(std::uint16_t maxRetryCount);
  void PollForTopic();

  // Read anew for each request, so a replacement takes effect from the next one on.
  Guarded<std::shared_ptr<MailClient>> Client;
  Guarded<PollingSource> Source;

 private:
  enum class Admission { Admitted, Throttled, AlreadyPolling, TooSoon };

  Admission Admit();
  Polling Run(std::uint16_t maxRetryCount);
  Polling AskSource();
  GetNotifyAttachments Announce(const GetNotifyAttachments& result);
  void EndRun();

  kit::LeakyBucketThrottle _throttle{kCallsPerSecond};
  Mutex _mutex;
  // True from admission until EndRun, the waits between retries included.
  bool _isPolling QM_GUARDED_BY(_mutex) = false;
  // Starts at the default instant, so the first run is not held back by the rest after a success.
  Instant _lastPollingSuccessTime QM_GUARDED_BY(_mutex);
};

Task<AcceptMailAttachments> Mail::Claims::Accept(std::vector<Guid> mailBoxIds) {
  if (!_throttle.TryAcquire("AcceptMailAttachments")) {
    LogInfo("[MT] AcceptAttachmentsObserverable Fail RATE_LIMITED！");
    co_return AcceptMailAttachments::Err(TooOften());
  }
  LogInfo("[MT] AcceptAttachmentsObserverable Start！");
  try {
    auto reply = co_await Client.Get()->AcceptAttachmentsAsync({std::move(mailBoxIds)});
    LogInfo("[MT] AcceptAttachmentsObserverable Finish！ ErrCode:{}", EnumName(reply.ErrCode));
    // A reply counts as Ok whatever its ErrCode, which is only logged here, so callers have to
    // read the code themselves.
    co_return AcceptMailAttachments::Ok(std::move(reply));
  } catch (...) {
    // A failed request still costs its token, as the token was taken before the call.
    co_return AcceptMailAttachments::Err(MailError::From(std::current_exception(), "AcceptAttachmentsObserverable"));
  }
}

// Admission is decided when this is called and not when the stream is subscribed. An admitted
// caller has to subscribe, because the slot is given back as the run ends.
Polling Mail::Claims::Poll(std::uint16_t maxRetryCount) {
  switch (Admit()) {
    case Admission::Throttled:
      LogWarning("[MT] GetNotifyAttachmentsObservable Fail RATE_LIMITED！");
      return PollingFailure(TooOften());
    case Admission::AlreadyPolling:
      LogInfo("[MT] GetNotifyAttachmentsObservable  AlreadyPolling！");
      return PollingFailure(MailError::Of(RATE_LIMITED, "AlreadyPolling"));
    case Admission::TooSoon:
      LogInfo("[MT] GetNotifyAttachmentsObservable Fail Too soon after last success！");
      return PollingFailure(TooOften());
    case Admission::Admitted:
      LogInfo("[MT] GetNotifyAttachmentsObservable Start！");
      return Run(maxRetryCount);
  }
}

void Mail::Claims::PollForTopic() {
  LogInfo("[MT] OnMailClaimTopic Start GetNotifyAttachmentsObservable");
  // No one waits for this run, so its result goes to the log; a refusal arrives as an Err and is
  // logged as a failure too.
  Poll(kTopicAttempts).Subscribe(LogTopicRun).Detach();
}

// One lock covers the checks and the setting of _isPolling, so two threads can't both be admitted.
// The token is taken first, so refused calls use up the rate as well: a third call at the same
// moment is Throttled even while a run is going.
Mail::Claims::Admission Mail::Claims::Admit() {
  const Lock lock(_mutex);
  if (!_throttle.TryAcquire("GetNotifyAttachmentsPolling")) return Admission::Throttled;
  if (_isPolling) return Admission::AlreadyPolling;
  const auto now = Instant::UtcNow();
  // The player has set the clock back.
  if (now < _lastPollingSuccessTime) _lastPollingSuccessTime = {};
  // After a success at 10.0 s, a call at 10.4 s is too soon and one at 11.0 s is admitted.
  if (now - _lastPollingSuccessTime < kRestAfterSuccess) return Admission::TooSoon;
  _isPolling = true;
  return Admission::Admitted;
}

Polling Mail::Claims::Run(std::uint16_t maxRetryCount) {
  const auto self = shared_from_this();
  // The retry reacts to one exception type, so an Err is turned into that type here. What Announce
  // throws has another type and goes past the retry to GiveUp.
  const auto attempt = AskSource().Map([self](const GetNotifyAttachments& result) {
    if (!result.IsOk()) throw RetryCountExhaustedException(result.Error);
    return self->Announce(result);
  });
  // The order of the steps matters. Catch comes after the retry and so sees only the final
  // failure, and Finally comes last, so the slot stays taken through every delay and is freed
  // after success and failure alike.
  return accounts::ObservableResultExtension::OnErrorExponentialRetry<RetryCountExhaustedException>(
             attempt, LogRetry, maxRetryCount, kFirstRetryDelay)
      .Catch(GiveUp)
      .Finally([self] { self->EndRun(); });
}

// Exactly one result, however the game's source behaves.
Polling Mail::Claims::AskSource() {
  // The source is looked up inside the deferred call, so a retry uses the one set at that time.
  const auto ask = [self = shared_from_this()] {
    const auto source = self->Source.Get();
    if (!source) throw Error(ErrorKind::InvalidOperation, "No polling source has been set.");
    return source();
  };
  const auto silence = MailError::Of(INTERNAL_ERROR, "The polling source ended without a result.");
  // Further results are cut off by First, and a source that ends silently yields the prepared
  // error. An exception becomes an Err as well, so Run can retry it like any other failed attempt.
  return Polling::Defer(ask)
      .SubscribeOnMainThread()
      .First()
      .DefaultIfEmpty(GetNotifyAttachments::Err(silence))
      .Catch([](std::exception_ptr failure) {
        return PollingFailure(MailError::From(failure, "GetNotifyAttachmentsObservable"));
      });
}

// What a subscriber throws ends the run without a retry, which could grant the same items twice.
GetNotifyAttachments Mail::Claims::Announce(const GetNotifyAttachments& result) {
  LogInfo("[MT] GetNotifyAttachmentsObservable Finish！ result:{}", result.Data.size());
  {
    // The lock ends before the event is raised, because a subscriber that polls again would need
    // the same mutex in Admit. The time is stored before the event, so the rest applies even if a
    // subscriber throws.
    const Lock lock(_mutex);
    _lastPollingSuccessTime = Instant::UtcNow();
  }
  accounts::SdkEvents::OnMialClaim(result.Data);
  return result;
}

// A failed run leaves the success time alone, so the next call needs only a token and the free
// slot.
void Mail::Claims::EndRun() {
  const Lock lock(_mutex);
  _isPolling = false;
}

Mail::Mail(std::shared_ptr<net::HttpClient> httpClient) : _claims(std::make_shared<Claims>()) {
  // This throws on an unusable client before the handler is added, so a failed construction leaves
  // no handler behind.
  SetClient(MakeClient(httpClient));
  // The handler holds the claims and not this object, so a topic that arrives after the facade is
  // gone still finds them.
  accounts::SdkEvents::OnMailClaimTopic().Add([claims = _claims] { claims->PollForTopic(); });
}

std::shared_ptr<MailClient> Mail::Client() const {
  return _claims->Client.Get();
}

void Mail::SetClient(std::shared_ptr<MailClient> client) {
  // Keeps the client non-null, which the requests below rely on when they use it unchecked.
  if (!client) throw Error(ErrorKind::MissingArgument, "Mail needs a client");
  _claims->Client.Set(std::move(client));
}

Task<GetMailsResponse> Mail::GetMailsAsync(std::optional<std::map<std::string, std::string>> customArgs) const {
  return Client()->GetMailsAsync({std::move(customArgs)});
}

Task<ReadMailsResponse> Mail::ReadMailsAsync(std::vector<Guid> mailBoxIds) const {
  return Client()->ReadMailsAsync({std::move(mailBoxIds)});
}

// Goes straight to the client: unlike AcceptAttachmentsObserverable it takes no token, and a
// failure is thrown to the awaiter instead of coming back as an Err.
Task<AcceptAttachmentsResponse> Mail::AcceptAttachmentsAsync(std::vector<Guid> mailBoxIds) const {
  return Client()->AcceptAttachmentsAsync({std::move(mailBoxIds)});
}

Task<DeleteMailsResponse> Mail::DeleteMailsAsync(std::vector<Guid> mailBoxIds) const {
  return Client()->DeleteMailsAsync({std::move(mailBoxIds)});
}

Task<TagMailsResponse> Mail::TagMailsAsync(std::vector<Guid> mailBoxIds, MailTag tag) const {
  return Client()->TagMailsAsync({std::move(mailBoxIds), tag});
}

Task<UnTagMailsResponse> Mail::UnTagMailsAsync(std::vector<Guid> mailBoxIds) const {
  return Client()->UnTagMailsAsync({std::move(mailBoxIds)});
}

Stream<AcceptMailAttachments> Mail::AcceptAttachmentsObserverable(std::vector<Guid> mailBoxIds) const {
  // The ids are copied at each call and not moved out, so running this again sends the same list.
  const auto accept = [claims = _claims, ids = std::move(mailBoxIds)](std::stop_token) { return claims->Accept(ids); };
  return Stream<AcceptMailAttachments>::FromAsync(accept).SubscribeOnMainThread();
}

// A run that is already retrying picks up the new source at its next attempt.
void Mail::SetNotificationAttachmentPollingObserver(PollingSource observer) {
  _claims->Source.Set(std::move(observer));
}

Stream<GetNotifyAttachments> Mail::GetNotifyAttachmentsObservable(std::uint16_t maxRetryCount) const {
  return _claims->Poll(maxRetryCount);
}

void Mail::OnMailClaimTopic() const {
  _claims->PollForTopic();
}

bool Mail::IsValidJson(std::string_view jsonString) {
  return kit::JsonExtensions::IsValidJson(jsonString);
}

}  // namespace quillmoor::mail
