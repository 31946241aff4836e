#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillmoor/accounts/sdk/events/account_results.h"
#include "quillmoor/accounts/sdk/events/claimed_items.h"
#include "quillmoor/accounts/sdk/events/login_errors.h"
#include "quillmoor/platform/base/event.h"

namespace quillmoor::accounts {

struct LogOffExtra {
  std::string Extra;
  // The kind of deletion that the page reported.
  std::string State;
};

// An event whose handlers answer. All are asked, and the last answer counts.
template <class T>
class Query : private Event<T&> {
  using Base = Event<T&>;

 public:
  using Handler = std::function<T()>;
  using Base::Empty;
  using Base::Remove;

  HandlerId Add(Handler handler) { return Base::Add(Answering(std::move(handler))); }
  HandlerId Add(HandlerId id, Handler handler) { return Base::Add(id, Answering(std::move(handler))); }
  Subscription Subscribe(Handler handler) { return Base::Subscribe(Answering(std::move(handler))); }

  // T's default when nobody listens.
  T Ask() const {
    T answer{};
    Base::Raise(answer);
    return answer;
  }

 private:
  static auto Answering(Handler handler) {
    return [handler = std::move(handler)](T& answer) { answer = handler(); };
  }
};

// What the accounts layer tells and asks the game, the real-name layer and mail. Each event is followed by its raiser.
// Any thread may listen; handlers run on the raising thread, as a rule the main thread.
class SdkEvents {
 public:
  using ResultEvent = Event<const AccountGenericResult&>;

  // What a handler of one of these throws reaches the raiser's caller.
  static Event<>& OnInitialized();
  static void Initialized();

  static Event<>& OnMailClaimTopic();
  static void MailClaimTopic();

  static Event<const std::vector<ClaimedPlatformGameItems>&>& OnMailClaim();
  // Callers use this spelling: keep it.
  static void OnMialClaim(const std::vector<ClaimedPlatformGameItems>& claimedPlatformGameItems);

  // The state is "0" with the page's data, "1" with its failure, or "2" with "Cancel".
  static Event<const std::string&, const std::string&>& OnBindPhone();
  static void BindPhone(const std::string& state, const std::string& extra);

  static Event<const std::string&, const std::string&>& OnBindEmail();
  static void BindEmail(const std::string& state, const std::string& extra);

  static Event<const std::string&>& OnDisAgreePrivacy();
  static void DisAgreePrivacy(const std::string& extra);

  static Event<>& OnShowPrivacyPolicy();
  static void ShowPrivacyPolicy();

  static Event<>& OnClickBindApple();
  static void ClickBindApple();

  static Event<>& OnClickBindGoogle();
  static void ClickBindGoogle();

  static Query<std::optional<std::string>>& OnGetLocalDeviceId();
  static std::optional<std::string> GetLocalDeviceId();

  static Query<std::optional<std::string>>& OnGetLocalDataId();
  static std::optional<std::string> GetLocalDataId();

  // Callers use this spelling: keep it.
  static Query<bool>& OnGetLegencyAvailable();
  // Callers use this spelling: keep it.
  static bool GetLegencyAvailable();

  // What a handler of one of these throws is logged, and the later handlers are skipped.
  static ResultEvent& LoginResultAction();
  static void OnLoginResultAction(const AccountGenericResult& accountEventResult);

  // Only the game raises this one, after a login.
  static ResultEvent& LoginResultForRealName();
  static void OnLoginResultForRealName(const AccountGenericResult& accountEventResult);

  static ResultEvent& SignUpResultAction();
  static void OnSignUpResultAction(const AccountGenericResult& accountEventResult);

  static ResultEvent& RenewResultAction();
  static void OnRenewResultAction(const AccountGenericResult& accountEventResult);

  // A channel has switched the user.
  static Event<const LoginResult&>& OnAccountChange();
  static void OnAccountChanged(const LoginResult& result);

  static Event<bool>& LogoutAction();
  static void OnLogoutAction(bool e);

  // The account has been deleted.
  static Event<bool, const LogOffExtra&>& LogoffAction();
  static void OnLogoffAction(bool e, const LogOffExtra& extra);

  static Event<const std::string&>& ShouldShowRealNameView();
  static void OnShouldShowRealNameView(const std::string& extra);

  static Event<const std::string&>& ShouldCloseRealNameView();
  static void OnShouldCloseRealNameView(const std::string& extra);

  static Event<const std::string&>& ShouldShowAntiAddictionView();
  static void OnShouldShowAntiAddictionView(const std::string& extra);

  static Event<const std::string&>& ShouldCloseAntiAddictionView();
  static void OnShouldCloseAntiAddictionView(const std::string& extra);
};

}  // namespace quillmoor::accounts
