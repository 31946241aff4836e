#pragma once

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/ui/input_field.h"
#include "quillmoor/realname/common/real_name_records.h"
#include "quillmoor/realname/ui/single_window.h"

namespace quillmoor::realname {

// The Vietnam real-name form, in Vietnamese whatever the game's language. It checks nothing. Main thread only.
class VerifyRealNameViewVietnam final : public SingleWindow<VerifyRealNameViewVietnam> {
 public:
  static constexpr std::string_view CustomPrefabPath = "Prefabs/VerifyRealNameViewVietnam";
  static constexpr std::string_view FallbackPrefabPath = "Fallback/Prefabs/VerifyRealNameViewVietnam";

  // Starts at the call. The window opens then.
  // Opens the form, and yields every submission until the player skips, which closes it. Never yields an error.
  static Stream<FormAnswer> LaunchSetRealNameViewObservable();

  static VerifyRealNameViewVietnam& Show();
  static void DoDestroy();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override { _languageChanges.Reset(); }

 private:
  // A date in three fields, which the device's date picker fills.
  struct DateFields {
    void OpenPicker() const;
    void Fill(DateTime date) const;

    // What the log calls this date.
    std::string_view PickerName;
    std::string_view DateName;

    Weak<ui::InputField> Day;
    Weak<ui::InputField> Month;
    Weak<ui::InputField> Year;
  };

  SceneObject& Rows() const;
  void WireDate(DateFields& date, std::string_view row);
  void RefreshView();
  void Skip();
  LaunchSetRealNameViewResult Submit();

  Weak<ui::InputField> _nameInput;
  Weak<ui::InputField> _addressInput;
  Weak<ui::InputField> _emailInput;
  Weak<ui::InputField> _phoneInput;
  Weak<ui::InputField> _idInput;
  Weak<ui::InputField> _approvalAuthPlaceInput;
  DateFields _birth{.PickerName = "Birth", .DateName = "Birth"};
  DateFields _approvalDate{.PickerName = "ApprovalDate", .DateName = "Approval"};
  Weak<ui::Button> _submitBtn;
  Event<> _onSkip;
  Subscription _languageChanges;
};

}  // namespace quillmoor::realname
