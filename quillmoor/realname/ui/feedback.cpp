/*
 * Shows toasts and a loading window on the SDK canvas, the latter tied to a subscription whose end
 * hides it.
 */
#include "quillmoor/realname/ui/feedback.h"

#include "quillmoor/accounts/sdk/hooks/common_ui_util.h"
#include "quillmoor/kit/windows/common_ui_utils.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/app.h"

namespace quillmoor::realname {
namespace {

using accounts::CommonUiUtil;

constexpr float kToastSeconds = 4;

accounts::UiParent SdkCanvas() {
  return &kit::CommonUIUtils::GetSDKCanvas().Object();
}

}  // namespace

void ShowToast(const std::string& text) {
  CommonUiUtil::ShowMsg(SdkCanvas(), text, kToastSeconds);
}

Subscription ShowLoading(float seconds) {
  const auto canvas = SdkCanvas();
  CommonUiUtil::ShowLoadingWindow(canvas, seconds);
  const auto hide = [canvas] {
    // A posted hide can run late, when the canvas is gone or play has stopped.
    if (!canvas || !App::IsPlaying()) return;
    LogInfo("[MT] Hide Loading Window");
    CommonUiUtil::HideLoadingWindow(canvas);
  };
  // The subscription may end on another thread, but hiding belongs on the main one.
  return Subscription([hide] { IsMainThread() ? hide() : PostToMainThread(hide); });
}

}  // namespace quillmoor::realname
