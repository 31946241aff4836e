#include "quillmoor/accounts/sdk/ui/views/form_parts.h"

#include <random>

#include "quillmoor/accounts/sdk/ui/phone_code/phone_code_selector.h"
#include "quillmoor/accounts/sdk/ui/views/window_rules.h"
#include "quillmoor/accounts/sdk/ui/widgets/ui_util.h"
#include "quillmoor/accounts/sdk/util/regex_util.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/frames.h"

namespace quillmoor::accounts::forms {
namespace {

constexpr int kShakes = 6;
constexpr float kShakeReach = 5;
constexpr Duration kShakeStep = std::chrono::milliseconds(30);
constexpr int kBlinks = 3;
constexpr Duration kBlinkStep = std::chrono::milliseconds(200);

bool AsksForConsent() {
  return Distro().ShowPrivacyPolicy != kit::PrivacyPolicyKind::None;
}

}  // namespace

void PasswordEye::Wire(ui::Button& see, ui::Button& notSee, std::vector<ui::InputField*> fields) {
  _see = &see;
  _notSee = &notSee;
  _fields = std::move(fields);
  see.OnClick.Add([this] { SetReadable(false); });
  notSee.OnClick.Add([this] { SetReadable(true); });
}

void PasswordEye::SetReadable(bool readable) {
  const auto apply = readable ? UiUtil::SetInputFieldVisible : UiUtil::SetInputFieldInvisible;
  for (auto* field : _fields) apply(*field);
  _see->Object().SetActive(readable);
  _notSee->Object().SetActive(!readable);
}

void PrivacyConsent::Wire(const Component& view, SceneObject& pane, SceneObject& panel) {
  _view = &view;
  _toggle = &ui::Find<ui::Toggle>(pane, "PrivacyTog");
  _redStroke = &ui::Child(pane, "PrivacyTog/Background_Red");
  _panel = &ui::RectOf(panel);
  _toggle->OnValueChanged.Add([this](bool isOn) {
    if (isOn) _redStroke->SetActive(false);
  });
  ui::Find<ui::Button>(pane, "PrivacyTog/Button").OnClick.Add(SdkEvents::ShowPrivacyPolicy);
  Reset();
}

void PrivacyConsent::Reset() {
  if (std::exchange(_shaking, false)) _panel->AnchoredPosition = _restingPosition;
  _toggle->Object().SetActive(AsksForConsent());
  _toggle->SetIsOn(false);
}

bool PrivacyConsent::Check() {
  if (!AsksForConsent() || _toggle->IsOn()) return true;
  if (!_shaking) TwinkleRedStroke().Forget();
  return false;
}

Task<> PrivacyConsent::TwinkleRedStroke() {
  _shaking = true;
  _restingPosition = _panel->AnchoredPosition;
  std::minstd_rand random(std::random_device{}());
  std::uniform_real_distribution<float> offset(-kShakeReach, kShakeReach);
  for (int shake = 0; shake < kShakes; ++shake) {
    _panel->AnchoredPosition = _restingPosition + glm::vec2{offset(random), offset(random)};
    co_await GameDelay(kShakeStep, _view);
  }
  _panel->AnchoredPosition = _restingPosition;
  for (int step = 0; step < 2 * kBlinks; ++step) {
    _redStroke->SetActive(step % 2 == 1);
    co_await GameDelay(kBlinkStep, _view);
  }
  _redStroke->SetActive(!_toggle->IsOn());
  _shaking = false;
}

std::string TrimField(ui::InputField& field) {
  field.SetText(std::string(Trim(field.Text())));
  return field.Text();
}

std::string WithCallingCode(const PhoneCodeSelectorComponent& selector, const std::string& number) {
  return "+" + selector.GetSelectedPhoneCode() + " " + number;
}

std::string NormalizeAccount(ui::InputField& field, const PhoneCodeSelectorComponent& selector) {
  const std::string account = TrimField(field);
  return RegexUtil::IsNationalPhoneNumber(account) ? WithCallingCode(selector, account) : account;
}

void ShowPhoneNumber(const std::string& account, ui::InputField& field, PhoneCodeSelectorComponent& selector) {
  if (!RegexUtil::IsValidNationalPhoneNumber(account)) return field.SetText(account);
  const auto [code, number] = RegexUtil::GetPhoneNumberAndPhoneCode(account);
  selector.SelectCountryByPhoneCode(code);
  field.SetText(number);
}

}  // namespace quillmoor::accounts::forms
