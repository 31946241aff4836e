#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "quillmoor/accounts/sdk/events/account_results.h"
#include "quillmoor/accounts/sdk/ui/widgets/view.h"
#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/ui/input_field.h"

// The bases of the login window's views. Main thread only.

namespace quillmoor::accounts {

class PhoneCodeSelectorComponent;

// Finds and wires the widgets of a view. Paths lead from the view's object, and one that is missing throws NotFound.
class FormView : public BaseUIView {
 public:
  // When the flow has ended and the view still exists: runs `onSuccess` if it went well, and logs `logText` with the
  // outcome in {0}. Both may be empty.
  void Follow(Task<FlowResult> flow, std::string logText = {}, std::function<void()> onSuccess = {});

  // Back does what the title's exit button does, once `LeaveOnBack` has been called; while that button is hidden, Back
  // is consumed and the view stays. Other views hide on Back.
  bool OnEvent(NavigationEvent navigationEvent) override;

 protected:
  struct LabelTerm {
    std::string_view Path;
    std::string_view Term;
  };

  SceneObject& At(std::string_view path) const { return ui::Child(Object(), path); }

  template <class T>
  T& Get(std::string_view path) const {
    return ui::Find<T>(Object(), path);
  }

  void WhenClicked(std::string_view path, std::function<void()> handler);

  // For a view whose exit button does more than hide it: one on which a login may wait, which hiding alone would leave
  // with no way to end, or a form of the account page, to which its exit button returns.
  void LeaveOnBack() { _leavesByExitButton = true; }

  // Has each label follow the game's language.
  void Localize(std::initializer_list<LabelTerm> labels) const;

  // Only where the distro asks for it.
  void ShowRatingLogo() const;

  // A field that takes six characters at most.
  ui::InputField& AddCodeField(std::string_view path);

  // A button that sends a verification code. It counts down after every code that any view has sent, also one sent
  // before this view existed; the result is the seconds left of such a countdown, or 0.
  float AddSendCodeButton(std::string_view path, std::function<void()> send);

  // The child "PhoneCodeSelector" of `parentPath`, ready for use.
  PhoneCodeSelectorComponent& AddPhoneCodeSelector(std::string_view parentPath);

  // While the view shows, the fields' markers appear for two seconds whenever a flow finds that their passwords differ.
  void AddMismatchMarkers(ui::InputField& password, ui::InputField& confirmation);

  static void Clear(std::initializer_list<ui::InputField*> fields);

 private:
  bool _leavesByExitButton = false;
};

// A view that can be the distro's login view.
class LoginForm : public FormView {
 public:
  // Fills in the account.
  virtual void SetAccount(const std::string& account) = 0;
  virtual void AddUsedAccounts(const std::string& account) = 0;
};

}  // namespace quillmoor::accounts
