#include "quillmoor/accounts/sdk/window_flows/login_notification.h"

#include "quillmoor/accounts/sdk/hooks/cloud_save_ui_util.h"
#include "quillmoor/accounts/sdk/localization/phrases.h"
#include "quillmoor/accounts/sdk/state/account_state_manager.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::accounts {
namespace {

using phrases::kLoginFailed;
using services::DetailOf;

UiParent Parent() {
  return AccountSdkController::ShowLoadingTransformParent();
}

FlowResult Toast(FlowResult result) {
  AccountSdkController::ShowMsg(result.Message);
  return result;
}

std::string BanNotice(const LoginFailure& failure) {
  if (!DetailOf(failure.Details, "reason")) return failure.Description;
  const auto detail = DetailOf(failure.Details, "localizedDetail");
  return IsAbsentOrEmpty(detail) ? Localized("player_banned/account_desc_0", "检测到该账号有异常行为") : *detail;
}

FlowResult ShowBan(const LoginFailure& failure) {
  CommonUiUtil::ShowDialogWindow(Parent(), Localized(kLoginFailed), BanNotice(failure), nullptr, nullptr,
                                 DialogOption::OnlyAgreeBtn);
  return {false, failure.Description};
}

// After a failure the loading window closes by itself.
Task<> Reactivate(std::optional<std::string> token) {
  CommonUiUtil::ShowLoadingWindow(Parent());
  co_await OnMainThread(AccountStateManager::Instance().Client.UserAuth.CancelDeactivationRequestAsync({token}));
  CommonUiUtil::HideLoadingWindow(Parent());
  AccountSdkController::ShowMsg(Localized("account/account_deactivating_reactivated_success", "您的账号已激活成功"));
}

FlowResult OfferReactivation(const LoginFailure& failure) {
  const auto content = Localized(
      "account/account_deactivating_content",
      "该账号处于注销确认期，账号数据将在一段时间后被删除，您是否想要撤销注销申请并重新激活您的账户进行登录？\n\n"
      "注：自您提交注销申请之日起15天为注销确认期");
  const DialogButton reactivate{
      Localized("account/account_deactivating_reactivate", "重新激活账号"),
      [token = DetailOf(failure.Details, "cancelDeactivationToken")] { Reactivate(token).Forget(); }};
  CommonUiUtil::ShowDialogWindow(Parent(), Localized("account/account_deactivating_title", "警告"), content, reactivate,
                                 DialogButton{.Text = Localized(phrases::kCancel)});
  return {false, Localized(kLoginFailed)};
}

FlowResult SuggestRegistering(const LoginFailure& failure, const std::string& account) {
  CommonUiUtil::ShowDialogWindow(AccountSdkController::ShowLoadingCloudSaveParent(), Localized(phrases::kWarning),
                                 Localized(phrases::kNotRegistered), nullptr, nullptr, DialogOption::OnlyAgreeBtn);
  CloudSaveUiUtil::OnSetRegisteViewAccountAction(account);
  return {false, failure.Description};
}

}  // namespace

FlowResult GenericLoginResultExtensions::ShowUINotification(const LoginResult& result, const std::string& account) {
  if (result.IsOk()) return Toast({true, Localized("cloudsave/login_success", "登录成功")});
  const auto& failure = result.Error;
  if (failure.Error == LoginErrorCode::PlayerHasBeenBanned) return ShowBan(failure);
  if (failure.Error == LoginErrorCode::AccountDeactivating) return OfferReactivation(failure);
  if (failure.Error == LoginErrorCode::UserNotExists && !account.empty()) return SuggestRegistering(failure, account);
  return Toast({false, Localized(kLoginFailed) + (failure.Description.empty() ? "" : ": " + failure.Description)});
}

}  // namespace quillmoor::accounts
