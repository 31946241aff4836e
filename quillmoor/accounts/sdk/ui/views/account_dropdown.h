#pragma once

#include <functional>
#include <string>

#include "quillmoor/accounts/sdk/ui/widgets/view.h"
#include "quillmoor/platform/ui/input_field.h"

// The lists of the accounts that have logged in on this device. Main thread only.

namespace quillmoor::accounts {

// Goes on the object of a drop-down, and keeps its options up to date.
class AccountDropdown final : public BaseUIView, public ui::SelectHandler {
 public:
  using TextHandler = std::function<void(const std::string&)>;

  // With the option that the player has picked.
  TextHandler OnValueChange;
  // With the current option, when the drop-down is selected. Without it the option goes into `TargetInputField`.
  TextHandler OnSelectOption;
  // Which of the stored accounts to offer; without it, all.
  std::function<bool(const std::string&)> FilterRules;
  Weak<ui::InputField> TargetInputField;

  // Stores the account as the latest.
  void AddAccounts(const std::string& account);
  void RefreshOptions();

  // As if the player had picked the first option.
  void InvokeFirstValue();

  void OnSelect() override;

 protected:
  void InitView() override;

 private:
  void ReportPick(int index) const;

  ui::Dropdown* _accountsDropdown = nullptr;
};

// The button on an option that takes it off the open list, though not out of the stored accounts. It begins hidden.
class DropDownItemRemove final : public BaseUIView {
 public:
  DropDownItemRemove& SetDropDown(ui::Dropdown& dropdown);

  void Expose(ui::Properties& properties) override;

 protected:
  void InitView() override;

 private:
  void RemoveOption();

  Weak<ui::Dropdown> _dropdown;
};

}  // namespace quillmoor::accounts
