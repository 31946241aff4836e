/*
 * Asks a channel's agent to log the player in and passes the identity it reports to the accounts
 * service. AgentLogin turns the hub's shared events into one answer for one request. Bind and
 * Inspect chain a request to the service onto that answer, and only Bind changes the stored user.
 * Failures of the channel and of the service come back as result values, while unsuitable types
 * and a missing agent are thrown, or end the stream if found after the channel has answered. The
 * state manager is captured at the call, so a chain keeps to the one it started with.
 */
#include <algorithm>

#include "quillmoor/accounts/sdk/account_sdk.h"
#include "quillmoor/accounts/sdk/localization/phrases.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/json/json.h"
#include "quillmoor/services/api/api_exception.h"

// The operations of AccountSdk on a channel's identity: the agent's own login and logout, binding and inspecting.

namespace quillmoor::accounts {
namespace {

using kit::BaseAccountAgent;
using kit::UniversalSdkType;
using services::ApiException;
using AgentResult = AccountSdk::AgentLoginResult;
using BindResult = AccountSdk::BindGenericResult;
using InspectOutcome = AccountSdk::InspectGenericResult;

// How long the asked agent has to report. A player may spend minutes in the channel's own window, waiting for a text
// message's code say, but a channel that never reports must not hold the login, which yields its one result only when
// the agent has answered.
constexpr auto kAgentPatience = std::chrono::minutes(5);

// Waits on the hub's events, which keep it alive, for the report of one agent; reports of other agents are not an
// answer. Ends with a failure of the code "Timeout" when the agent has not reported in time. Main thread only.
class AgentLoginWait {
 public:
  // The handlers own the wait through the shared pointer bound into them, so it lives until they
  // are dropped. They are subscribed before the agent is called, because an agent may report from
  // within callLogin.
  static Task<AgentResult> Begin(BaseAccountAgent& agent, const std::string& extra) {
    const auto wait = std::make_shared<AgentLoginWait>(agent);
    auto& callback = kit::AgentHub::Instance().Callback();
    wait->_login = callback.onLogin.Subscribe(std::bind_front(&AgentLoginWait::OnLogin, wait));
    wait->_failure = callback.onLoginFail.Subscribe(std::bind_front(&AgentLoginWait::OnFailure, wait));
    // The timer holds only a weak pointer, so it does not prolong the wait, and it goes through
    // the main thread because OnSilence touches the subscriptions and the answer.
    wait->_patience = Timer(kAgentPatience, [weak = std::weak_ptr(wait)] {
      PostToMainThread([weak] {
        if (const auto wait = weak.lock()) wait->OnSilence();
      });
    });
    try {
      agent.callLogin(extra);
    } catch (...) {
      // No report will follow a call that threw. Without this the hub's events would keep the wait
      // alive and could still deliver another login's report to it.
      wait->StopListening();
      throw;
    }
    return wait->_answer.GetTask();
  }

  explicit AgentLoginWait(const BaseAccountAgent& agent) : _asked(&agent) {}

 private:
  // Logs that a report came but not its JSON, which is the channel's credential.
  void OnLogin(const std::string& json, const BaseAccountAgent& reporter) {
    LogInfo("receive agent callback");
    if (IsAsked(reporter)) Finish(AgentResult::Ok({json}));
  }

  void OnFailure(const kit::SdkError& error, const BaseAccountAgent& reporter) {
    LogInfo("receive agent LoginFail callback");
    if (!IsAsked(reporter)) return;
    auto text = Localized(phrases::kLoginFailed);
    // With the code "E1" the player reads the phrase followed by ": E1"; with an empty code, the
    // phrase alone.
    if (!error.errorCode.empty()) text += ": " + error.errorCode;
    AccountSdkController::ShowMsg(text);
    Finish(AgentResult::Err(error));
  }

  void OnSilence() {
    // The timer may have posted this call just before an answer cancelled it, so an answered wait
    // can still get here. The answer must be set only once.
    if (_answer.IsDone()) return;
    LogWarning("the agent did not answer the login in {0} s", kAgentPatience.count());
    Finish(AgentResult::Err({.errorCode = "Timeout", .message = "The channel did not answer the login in time."}));
  }

  // Compares addresses, so the report has to come from the very agent object that was asked.
  bool IsAsked(const BaseAccountAgent& reporter) const {
    const bool isAsked = &reporter == _asked;
    LogInfo("is the some agent: {0}", isAsked ? "True" : "False");
    return isAsked;
  }

  void Finish(AgentResult result) {
    // Unsubscribing comes first, so that nothing can report a second time once the answer is set.
    StopListening();
    LogInfo("receive message in subject observer");
    _answer.SetValue(std::move(result));
  }

  void StopListening() {
    _login.Reset();
    _failure.Reset();
    _patience.Cancel();
  }

  // Used only for comparing and never dereferenced after Begin.
  const BaseAccountAgent* const _asked;
  const CompletionSource<AgentResult> _answer;
  Subscription _login;
  Subscription _failure;
  Timer _patience;
};

// Inspect checks this before asking the channel, Bind only once the channel has answered.
bool CanBeBound(UniversalSdkType type) {
  return type == UniversalSdkType::Google || type == UniversalSdkType::Apple;
}

// Takes its arguments by value, since they must outlive the suspension; the manager's pointer also
// keeps the client referred to below alive. The type must be Google or Apple, as anything else
// would be sent as Apple.
Task<BindResult> SendBinding(std::shared_ptr<AccountStateManager> manager, UniversalSdkType type,
                             std::string identity) {
  using Kind = AccountSdk::BindErrorKind;
  const auto& client = manager->Client.UserProfile;
  // The player may change accounts while the request is out.
  const auto store = [&, userId = manager->State().User.Id](auto User::* field, auto profile) {
    manager->UpdateUser(userId, field, std::move(profile));
  };
  try {
    if (type == UniversalSdkType::Google) {
      // Parsing stays inside the try, so a malformed identity becomes a failed result and does not
      // end the stream with an error.
      const auto args = json::Read<GooglePlayLoginArgs>(identity);
      // Resumes on the main thread before the user is changed. The id taken before the request
      // makes the update apply to that user alone.
      store(&User::GooglePlay, co_await OnMainThread(client.BindingWithGooglePlayAsync(args)));
    } else {
      store(&User::Apple, co_await OnMainThread(client.BindingWithAppleIdAsync(json::Read<AppleLogin>(identity))));
    }
    LogInfo("bind success, type: {0}", EnumName(type));
    co_return BindResult::Ok(manager->State());
  } catch (const ApiException& refusal) {
    LogError("bind failed and got api exception, type: {0}", EnumName(type));
    // The service's code becomes the kind by number: 0 is AlreadyExists and 3 InvalidArgument. A
    // code beyond the named kinds is kept as its bare number.
    co_return BindResult::Err(
        {.Error = static_cast<Kind>(refusal.Result().Error), .Exception = std::current_exception()});
  } catch (const std::exception& error) {
    LogError("bind failed, type: {0}, e: {1}", EnumName(type), Describe(error));
    // Whatever is not a verdict of the service lands here, an unreadable identity included.
    co_return BindResult::Err({.Error = Kind::Unauthenticated, .Exception = std::current_exception()});
  }
}

Task<BindResult> BindIdentity(std::shared_ptr<AccountStateManager> manager, UniversalSdkType type, AgentResult answer) {
  LogInfo("send bind request, type: {0}", EnumName(type));
  // A channel that stayed silent ends here too, with its "Timeout" code inside the exception.
  if (!answer.IsOk()) {
    co_return BindResult::Err({.Error = AccountSdk::BindErrorKind::NativeClientError,
                               .Exception = std::make_exception_ptr(NativeClientException(answer.Error))});
  }
  // Thrown inside the coroutine, so it reaches the subscriber as the stream's error and not the
  // caller of Bind.
  if (!CanBeBound(type)) throw Error(ErrorKind::NotSupported, "bind type not supported");
  co_return co_await SendBinding(std::move(manager), type, std::move(answer.Data.Json));
}

// The codes that the client makes up when the service has given no verdict.
bool IsMadeLocally(const services::ErrorResponse& body) {
  using enum services::CommonErrorCodes;
  return std::ranges::any_of(
      std::array{NETWORK_UNREACHABLE, NETWORK_TIMEOUT, NETWORK_UNTRUSTED, RATE_LIMITED, INTERNAL_ERROR},
      [&](auto code) { return body.Is(code); });
}

// Not a coroutine: an identity that cannot be parsed throws straight from the call, so the caller
// has to make it inside its try.
Task<InspectResult> SendInspection(const AccountStateManager& manager, UniversalSdkType type,
                                   const std::string& identity) {
  const auto& client = manager.Client.UserProfile;
  if (type == UniversalSdkType::Apple) return client.InspectWithAppleIdAsync(json::Read<AppleLogin>(identity));
  return client.InspectWithGooglePlayAsync(json::Read<GooglePlayLoginArgs>(identity));
}

Task<InspectOutcome> InspectIdentity(std::shared_ptr<AccountStateManager> manager, UniversalSdkType type,
                                     AgentResult answer) {
  if (!answer.IsOk()) {
    co_return InspectOutcome::Err({.Error = InspectErrorKind::NativeClientError,
                                   .Exception = std::make_exception_ptr(NativeClientException(answer.Error))});
  }
  // Both handlers only record the exception, and the single UnExpected result at the end serves
  // them both.
  std::exception_ptr failure;
  try {
    co_return InspectOutcome::Ok(co_await OnMainThread(SendInspection(*manager, type, answer.Data.Json)));
  } catch (const ApiException& refusal) {
    LogError("inspect failed and got api exception, type: {0}", EnumName(type));
    // A refusal such as code 1 means that the service did answer, so it counts as a completed
    // inspection with Ok false. The codes made by the client fall through to the failure.
    if (!IsMadeLocally(refusal.Result())) co_return InspectOutcome::Ok({.Ok = false});
    failure = std::current_exception();
  } catch (const std::exception& error) {
    LogError("inspect failed, type: {0}, e: {1}", EnumName(type), Describe(error));
    failure = std::current_exception();
  }
  co_return InspectOutcome::Err({.Error = InspectErrorKind::UnExpected, .Exception = failure});
}

}  // namespace

Stream<AgentResult> AccountSdk::AgentLogin(UniversalSdkType type, const std::string& extra) const {
  Require("AgentLogin");
  LogInfo("Call agentLogin");
  auto* agent = kit::AgentHub::Instance().GetAccountAgent(type);
  if (!agent) throw Error(ErrorKind::InvalidOperation, "invalid agent config");
  // The wait begins before the stream is returned, so the channel's login runs even if nobody
  // subscribes.
  return Stream<AgentResult>::FromTask(AgentLoginWait::Begin(*agent, extra));
}

void AccountSdk::AgentLogout(UniversalSdkType type) const {
  if (auto* agent = kit::AgentHub::Instance().GetAccountAgent(type)) agent->callLogout("");
}

Stream<BindResult> AccountSdk::Bind(UniversalSdkType type, const std::string& extra) const {
  Require("Bind");
  // Unknown is replaced by the configured default first, so the checks below judge the type that
  // will really be used.
  if (type == UniversalSdkType::Unknown) type = AccountStateManager::Instance().Config->GetDefaultGrantTypeKey();
  RequireGrantType(type);
  if (IsPasswordType(type)) throw Error(ErrorKind::NotImplemented, "Only a channel's identity can be bound.");
  // Held by the callback, so the manager survives until the channel answers, which may take
  // minutes.
  const auto manager = AccountStateManager::Instance().shared_from_this();
  return AgentLogin(type, extra).FlatMap([manager, type](const AgentResult& answer) {
    return Stream<BindResult>::FromTask(BindIdentity(manager, type, answer));
  });
}

Stream<InspectOutcome> AccountSdk::Inspect(UniversalSdkType type) const {
  Require("Inspect");
  // Refused before the agent is called, so the player never sees a channel's window for a type
  // that cannot be inspected.
  if (!CanBeBound(type)) throw Error(ErrorKind::NotSupported, "inspect type not supported");
  const auto manager = AccountStateManager::Instance().shared_from_this();
  return AgentLogin(type, "").FlatMap([manager, type](const AgentResult& answer) {
    return Stream<InspectOutcome>::FromTask(InspectIdentity(manager, type, answer));
  });
}

}  // namespace quillmoor::accounts
