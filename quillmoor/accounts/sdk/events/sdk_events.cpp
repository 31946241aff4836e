/*
 * Connects the accounts layer with its listeners through static events, each reached by an
 * accessor and raised by the method that follows it. Listeners add themselves through the
 * accessor; a raiser fetches the same event and passes its arguments on. The first group raises
 * directly, so a handler's exception reaches the caller, and the queries there hand back an
 * answer. From the login result on, raisers go through RaiseGuarded, which logs the exception
 * under the given name instead.
 */
#include "quillmoor/accounts/sdk/events/sdk_events.h"

#include "quillmoor/accounts/sdk/events/guarded_raise.h"

namespace quillmoor::accounts {

using detail::RaiseGuarded;
using detail::StaticEventOf;

auto SdkEvents::OnInitialized() -> Event<>& {
  // The template argument is the accessor itself, so it picks the event. Two accessors with equal
  // types, such as OnBindPhone and OnBindEmail, still get separate events, but an accessor that
  // passed another one's name would share that one's handlers.
  return StaticEventOf<OnInitialized>();
}

void SdkEvents::Initialized() {
  OnInitialized().Raise();
}

auto SdkEvents::OnMailClaimTopic() -> Event<>& {
  return StaticEventOf<OnMailClaimTopic>();
}

void SdkEvents::MailClaimTopic() {
  OnMailClaimTopic().Raise();
}

auto SdkEvents::OnMailClaim() -> Event<const std::vector<ClaimedPlatformGameItems>&>& {
  return StaticEventOf<OnMailClaim>();
}

// The items are passed by reference, so a handler that needs them after the raise has to keep its
// own copy.
void SdkEvents::OnMialClaim(const std::vector<ClaimedPlatformGameItems>& claimedPlatformGameItems) {
  OnMailClaim().Raise(claimedPlatformGameItems);
}

auto SdkEvents::OnBindPhone() -> Event<const std::string&, const std::string&>& {
  return StaticEventOf<OnBindPhone>();
}

void SdkEvents::BindPhone(const std::string& state, const std::string& extra) {
  OnBindPhone().Raise(state, extra);
}

auto SdkEvents::OnBindEmail() -> Event<const std::string&, const std::string&>& {
  return StaticEventOf<OnBindEmail>();
}

void SdkEvents::BindEmail(const std::string& state, const std::string& extra) {
  OnBindEmail().Raise(state, extra);
}

auto SdkEvents::OnDisAgreePrivacy() -> Event<const std::string&>& {
  return StaticEventOf<OnDisAgreePrivacy>();
}

void SdkEvents::DisAgreePrivacy(const std::string& extra) {
  OnDisAgreePrivacy().Raise(extra);
}

auto SdkEvents::OnShowPrivacyPolicy() -> Event<>& {
  return StaticEventOf<OnShowPrivacyPolicy>();
}

void SdkEvents::ShowPrivacyPolicy() {
  OnShowPrivacyPolicy().Raise();
}

auto SdkEvents::OnClickBindApple() -> Event<>& {
  return StaticEventOf<OnClickBindApple>();
}

void SdkEvents::ClickBindApple() {
  OnClickBindApple().Raise();
}

auto SdkEvents::OnClickBindGoogle() -> Event<>& {
  return StaticEventOf<OnClickBindGoogle>();
}

void SdkEvents::ClickBindGoogle() {
  OnClickBindGoogle().Raise();
}

auto SdkEvents::OnGetLocalDeviceId() -> Query<std::optional<std::string>>& {
  return StaticEventOf<OnGetLocalDeviceId>();
}

// Empty both when nobody listens and when the last handler has no id: answers of "a" and then
// nullopt give nullopt. A handler's exception reaches the caller.
std::optional<std::string> SdkEvents::GetLocalDeviceId() {
  return OnGetLocalDeviceId().Ask();
}

auto SdkEvents::OnGetLocalDataId() -> Query<std::optional<std::string>>& {
  return StaticEventOf<OnGetLocalDataId>();
}

std::optional<std::string> SdkEvents::GetLocalDataId() {
  return OnGetLocalDataId().Ask();
}

auto SdkEvents::OnGetLegencyAvailable() -> Query<bool>& {
  return StaticEventOf<OnGetLegencyAvailable>();
}

// False without a handler, so the caller can't tell "nobody listens" from a last answer of false.
bool SdkEvents::GetLegencyAvailable() {
  return OnGetLegencyAvailable().Ask();
}

// The trailing return type lets ResultEvent be found in the scope of the class. It must be spelled
// out rather than deduced, because StaticEventOf takes the event's type from this very
// declaration.
auto SdkEvents::LoginResultAction() -> ResultEvent& {
  return StaticEventOf<LoginResultAction>();
}

void SdkEvents::OnLoginResultAction(const AccountGenericResult& accountEventResult) {
  // The logged name is a plain string that need not match the accessor. Search the log for
  // "CloudSavaLoginResultAction Get Err:" to find failures of these handlers.
  RaiseGuarded("CloudSavaLoginResultAction", LoginResultAction(), accountEventResult);
}

auto SdkEvents::LoginResultForRealName() -> ResultEvent& {
  return StaticEventOf<LoginResultForRealName>();
}

void SdkEvents::OnLoginResultForRealName(const AccountGenericResult& accountEventResult) {
  RaiseGuarded("LoginResultForRealName", LoginResultForRealName(), accountEventResult);
}

auto SdkEvents::SignUpResultAction() -> ResultEvent& {
  return StaticEventOf<SignUpResultAction>();
}

void SdkEvents::OnSignUpResultAction(const AccountGenericResult& accountEventResult) {
  // Handlers of SignUpResultAction are logged under this name, not under the accessor's.
  RaiseGuarded("RegisteResultAction", SignUpResultAction(), accountEventResult);
}

auto SdkEvents::RenewResultAction() -> ResultEvent& {
  return StaticEventOf<RenewResultAction>();
}

void SdkEvents::OnRenewResultAction(const AccountGenericResult& accountEventResult) {
  RaiseGuarded("RenewResultAction", RenewResultAction(), accountEventResult);
}

auto SdkEvents::OnAccountChange() -> Event<const LoginResult&>& {
  return StaticEventOf<OnAccountChange>();
}

// The result is only passed on by reference here, which is why a forward declaration of SdkState
// is enough for this method.
void SdkEvents::OnAccountChanged(const LoginResult& result) {
  // Qualified, as an unqualified call would look in the result's types and so need the state's record complete.
  detail::RaiseGuarded("OnChangeAccount", OnAccountChange(), result);
}

auto SdkEvents::LogoutAction() -> Event<bool>& {
  return StaticEventOf<LogoutAction>();
}

void SdkEvents::OnLogoutAction(bool e) {
  RaiseGuarded("LogOutAction", LogoutAction(), e);
}

auto SdkEvents::LogoffAction() -> Event<bool, const LogOffExtra&>& {
  return StaticEventOf<LogoffAction>();
}

void SdkEvents::OnLogoffAction(bool e, const LogOffExtra& extra) {
  // Both arguments go to each handler that runs, and a throwing handler ends the round without
  // stopping the caller.
  RaiseGuarded("LogoffAction", LogoffAction(), e, extra);
}

auto SdkEvents::ShouldShowRealNameView() -> Event<const std::string&>& {
  return StaticEventOf<ShouldShowRealNameView>();
}

void SdkEvents::OnShouldShowRealNameView(const std::string& extra) {
  RaiseGuarded("ShouldShowRealNameView", ShouldShowRealNameView(), extra);
}

auto SdkEvents::ShouldCloseRealNameView() -> Event<const std::string&>& {
  return StaticEventOf<ShouldCloseRealNameView>();
}

void SdkEvents::OnShouldCloseRealNameView(const std::string& extra) {
  RaiseGuarded("ShouldCloseRealNameView", ShouldCloseRealNameView(), extra);
}

auto SdkEvents::ShouldShowAntiAddictionView() -> Event<const std::string&>& {
  return StaticEventOf<ShouldShowAntiAddictionView>();
}

void SdkEvents::OnShouldShowAntiAddictionView(const std::string& extra) {
  RaiseGuarded("ShouldShowAntiAddictionView", ShouldShowAntiAddictionView(), extra);
}

auto SdkEvents::ShouldCloseAntiAddictionView() -> Event<const std::string&>& {
  return StaticEventOf<ShouldCloseAntiAddictionView>();
}

// Returning normally doesn't mean that the view was closed: there may be no handler, or one may
// have thrown and been logged.
void SdkEvents::OnShouldCloseAntiAddictionView(const std::string& extra) {
  RaiseGuarded("ShouldCloseAntiAddictionView", ShouldCloseAntiAddictionView(), extra);
}

}  // namespace quillmoor::accounts
