#pragma once

#include <string>
#include <vector>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/ui/input_field.h"

// Pieces that several of the account forms have. Each is a member of the view that holds its widgets. Main thread only.

namespace quillmoor::accounts {

class PhoneCodeSelectorComponent;

namespace forms {

// The two buttons that take turns beside a password: `see` shows while it is readable, and `notSee` while it is masked.
class PasswordEye {
 public:
  void Wire(ui::Button& see, ui::Button& notSee, std::vector<ui::InputField*> fields);
  void Mask() { SetReadable(false); }

 private:
  void SetReadable(bool readable);

  ui::Button* _see = nullptr;
  ui::Button* _notSee = nullptr;
  std::vector<ui::InputField*> _fields;
};

// The privacy toggle of a form, where the distro asks for consent, with its link to the policy.
class PrivacyConsent {
 public:
  // `pane` holds the toggle "PrivacyTog". The prompt shakes `panel`, and stops when `view` is hidden.
  void Wire(const Component& view, SceneObject& pane, SceneObject& panel);

  // For each showing of the form: unticks the toggle.
  void Reset();

  // Whether the form may go on. If not, the player is prompted to tick the toggle.
  bool Check();

 private:
  Task<> TwinkleRedStroke();

  const Component* _view = nullptr;
  ui::Toggle* _toggle = nullptr;
  SceneObject* _redStroke = nullptr;
  ui::RectTransform* _panel = nullptr;
  glm::vec2 _restingPosition{0, 0};
  bool _shaking = false;
};

// Trims the field's text, and gives what is left.
std::string TrimField(ui::InputField& field);

// "+86 13800138000".
std::string WithCallingCode(const PhoneCodeSelectorComponent& selector, const std::string& number);

// The field's trimmed text, behind the calling code when it is a bare phone number.
std::string NormalizeAccount(ui::InputField& field, const PhoneCodeSelectorComponent& selector);

// The reverse: a number with a calling code is shared out between the selector and the field.
void ShowPhoneNumber(const std::string& account, ui::InputField& field, PhoneCodeSelectorComponent& selector);

}  // namespace forms
}  // namespace quillmoor::accounts
