#include "quillmoor/accounts/sdk/ui/views/form_view.h"

#include "quillmoor/accounts/sdk/hooks/cloud_save_ui_util.h"
#include "quillmoor/accounts/sdk/ui/phone_code/phone_code_selector.h"
#include "quillmoor/accounts/sdk/ui/views/window_rules.h"
#include "quillmoor/accounts/sdk/ui/widgets/ui_util.h"
#include "quillmoor/accounts/sdk/util/frequent_check_util.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/frames.h"

namespace quillmoor::accounts {
namespace {

constexpr std::uint8_t kCodeLength = 6;
constexpr Duration kMismatchShownFor = std::chrono::seconds(2);

Task<> Conclude(Weak<FormView> view, Task<FlowResult> flow, std::string logText, std::function<void()> onSuccess) {
  const FlowResult result = co_await OnMainThread(std::move(flow));
  if (view && result.Ok && onSuccess) onSuccess();
  if (!logText.empty()) LogInfo(Substitute(logText, result.ToString()));
}

// It has no owner: the marker must also go when its view has been hidden in the meantime.
Task<> Flash(Weak<SceneObject> marker) {
  marker->SetActive(true);
  co_await GameDelay(kMismatchShownFor);
  if (marker) marker->SetActive(false);
}

float SecondsUntilNextCode() {
  const auto until = FrequentCheckUtil::GetUnFreezeTime(AccountSdkController::SendSmsCodeTag);
  return until ? std::chrono::duration<float>(*until - DateTime::Now()).count() : 0;
}

}  // namespace

void FormView::Follow(Task<FlowResult> flow, std::string logText, std::function<void()> onSuccess) {
  Conclude(this, std::move(flow), std::move(logText), std::move(onSuccess)).Forget();
}

bool FormView::OnEvent(NavigationEvent navigationEvent) {
  if (navigationEvent != NavigationEvent::Back || !_leavesByExitButton) return BaseUIView::OnEvent(navigationEvent);
  auto& exit = Get<ui::Button>("Title/ExitBtn");
  if (exit.Object().ActiveInTree()) exit.OnClick.Raise();
  return true;
}

void FormView::WhenClicked(std::string_view path, std::function<void()> handler) {
  Keep(Get<ui::Button>(path).OnClick.Subscribe(std::move(handler)));
}

void FormView::Localize(std::initializer_list<LabelTerm> labels) const {
  for (const auto& [path, term] : labels) CloudSaveUiUtil::AddLocalize(Get<ui::Label>(path), std::string(term));
}

void FormView::ShowRatingLogo() const {
  At("Title/vn_cp_icon").SetActive(forms::Profile(&kit::Profiles::VNLogo).Required);
}

ui::InputField& FormView::AddCodeField(std::string_view path) {
  auto& field = Get<ui::InputField>(path);
  field.OnValueChanged.Add(
      [&field](const std::string& text) { UiUtil::LimitInputFieldLength(field, text, kCodeLength); });
  return field;
}

float FormView::AddSendCodeButton(std::string_view path, std::function<void()> send) {
  auto& button = Get<ui::Button>(path);
  const auto countDown = [&button, normal = Get<ui::Image>(path).Sprite,
                          disabled = ui::Find<ui::Image>(button.Object(), "DisableImage").Sprite](float seconds) {
    CloudSaveUiUtil::ShowIntervalBtnText(seconds, button, nullptr, normal, disabled);
  };
  WhenClicked(path, std::move(send));
  CloudSaveUiUtil::AddLocalize(ui::Find<ui::Label>(button.Object(), "Text"), "cloudsave/send_sms");
  Keep(CommonUiUtil::WaitSmsTextAction().Subscribe(countDown));

  const float secondsLeft = SecondsUntilNextCode();
  if (secondsLeft <= 0 || !button.Interactable()) return 0;
  countDown(secondsLeft);
  return secondsLeft;
}

PhoneCodeSelectorComponent& FormView::AddPhoneCodeSelector(std::string_view parentPath) {
  SceneObject& object = ui::Child(At(parentPath), "PhoneCodeSelector");
  auto& selector = object.GetOrAddComponent<PhoneCodeSelectorComponent>();
  selector.UseDefaultInitliaze();
  CloudSaveUiUtil::AddLocalize(ui::Find<ui::Label>(object, "SecondLevelView/Header/SearchBar/InputField/Placeholder"),
                               "common/enter_text");
  return selector;
}

void FormView::AddMismatchMarkers(ui::InputField& password, ui::InputField& confirmation) {
  for (const auto* field : {&password, &confirmation}) {
    SceneObject& marker = ui::Child(field->Object(), "DiffImage");
    marker.SetActive(false);
    Keep(CloudSaveUiUtil::PasswordDiffAction().Subscribe([this, &marker] {
      if (Active()) Flash(&marker).Forget();
    }));
  }
}

void FormView::Clear(std::initializer_list<ui::InputField*> fields) {
  for (auto* field : fields) field->SetText({});
}

}  // namespace quillmoor::accounts
