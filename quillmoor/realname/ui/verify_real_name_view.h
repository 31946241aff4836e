#pragma once

#include "quillmoor/platform/ui/input_field.h"
#include "quillmoor/realname/common/real_name_records.h"
#include "quillmoor/realname/ui/single_window.h"

namespace quillmoor::realname {

// The mainland real-name form. It checks nothing, and its texts are its template's. Main thread only.
class VerifyRealNameView final : public SingleWindow<VerifyRealNameView> {
 public:
  static constexpr std::string_view CustomPrefabPath = "Prefabs/VerifyRealNameView";
  static constexpr std::string_view FallbackPrefabPath = "Fallback/Prefabs/VerifyRealNameView";

  // Starts at the call. The window opens then.
  // Opens the form, and yields its submissions, at most one a second, until the player takes a way out. That yields
  // its error before the app is asked to quit or the account is logged out.
  static Stream<FormAnswer> LaunchSetRealNameViewObservable();

  static VerifyRealNameView& Show();
  static void DoDestroy();

 protected:
  void OnCreate() override;

 private:
  // Starts for each subscriber.
  Stream<FormAnswer> Submissions();
  // Starts for each subscriber.
  Stream<FormAnswer> WaysOut();
  void ChangeAccount();
  void Quit();

  Weak<ui::InputField> _nameInput;
  Weak<ui::InputField> _idInput;
  Weak<ui::Button> _confirmButton;
  Event<> _onChangeAccount;
  Event<> _onQuit;
};

}  // namespace quillmoor::realname
