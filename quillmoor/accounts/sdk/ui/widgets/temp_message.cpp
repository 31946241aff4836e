/*
 * Shows a short message by building a toast from a cached template and leaving one coroutine,
 * Present, to run its whole life. Present slides it to a resting height, waits, slides it back and
 * destroys it, so callers keep no handle.
 */
#include "quillmoor/accounts/sdk/ui/widgets/temp_message.h"

#include "quillmoor/accounts/sdk/ui/widgets/ui_util.h"
#include "quillmoor/accounts/sdk/util/resources_helper.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::accounts {
namespace {

constexpr std::string_view kTemplatePath = "AccountSdkPrefabs/temp_message";
constexpr double kMovingSeconds = 0.25;
constexpr float kShareOfTheWayPerFrame = 0.07f;

AppStatic<ui::WindowTemplate> cachedTemplate;

// Below the notch of an upright phone.
float RestingHeight() {
  if (Screen::Orientation() != ScreenOrientation::Portrait) return 0;
  const ScreenArea safe = Screen::SafeArea();
  // A screen 2400 high whose safe area starts at 100 and is 2200 high leaves 100 above it, so the
  // toast rests at -50.
  const float halfGap = (static_cast<float>(Screen::Height()) - (safe.Y + safe.Height)) / 2;
  return halfGap >= 0.00001f ? -halfGap : 0;
}

}  // namespace

void UITempMsg::ShowTmpMsg(SceneObject* canvas, std::string msg, float seconds) {
  if (!*cachedTemplate) *cachedTemplate = ResourcesHelper::Instance().Load<ui::WindowTemplate>(kTemplatePath);
  auto& toast = ui::Find<UITempMsg>(UiUtil::Instantiate(*cachedTemplate, canvas), ".");
  toast.text->SetText(std::move(msg));
  toast.Present(seconds).Forget();
}

void UITempMsg::Expose(ui::Properties& properties) {
  properties.Add("text", text);
}

Task<> UITempMsg::Present(float seconds) {
  // Read before the first slide, which overwrites it.
  const float start = Transform().AnchoredPosition.y;
  co_await SlideTo(RestingHeight());
  co_await RealDelay(FromSeconds(seconds), this);
  co_await SlideTo(start);
  Object().Destroy();
}

Task<> UITempMsg::SlideTo(float height) {
  glm::vec2& position = Transform().AnchoredPosition;
  for (const double began = Time::Unscaled(); Time::Unscaled() - began <= kMovingSeconds;) {
    position = {0, position.y + (height - position.y) * kShareOfTheWayPerFrame};
    co_await EndOfFrame(this);
  }
  // Each frame covers 7% of what is left, so 100 becomes 93, then 86.49, and never reaches 0. This
  // line closes the gap when time is up.
  position = {0, height};
}

}  // namespace quillmoor::accounts
