#include "quillmoor/accounts/sdk/ui/views/account_dropdown.h"

#include <algorithm>

#include "quillmoor/accounts/sdk/ui/views/window_rules.h"
#include "quillmoor/accounts/sdk/util/regex_util.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::accounts {
namespace {

constexpr float kOptionHeight = 50;
constexpr float kMaxListHeight = 150;

Task<> Reopen(ui::Dropdown* dropdown) {
  dropdown->Hide();
  co_await GameDelay(std::chrono::milliseconds(200), dropdown);
  dropdown->Show();
}

}  // namespace

void AccountDropdown::AddAccounts(const std::string& account) {
  if (account.empty()) return;
  forms::AddUsedAccount(account);
  RefreshOptions();
}

void AccountDropdown::RefreshOptions() {
  if (!_accountsDropdown) return;
  std::vector<std::string> options;
  for (const auto& account : forms::UsedAccounts()) {
    if (account.empty() || (FilterRules && !FilterRules(account))) continue;
    std::string option = RegexUtil::IsChinaPhoneNumber(account) ? "+86 " + account : account;
    if (std::ranges::count(options, option) == 0) options.push_back(std::move(option));
  }
  if (options.empty()) options.emplace_back();
  const float height = std::min(kOptionHeight * static_cast<float>(options.size()), kMaxListHeight);
  ui::RectOf(ui::Child(Object(), "Template")).SizeDelta = {0, height};
  // Emptying it first returns the choice to the latest account, without an event.
  _accountsDropdown->SetOptions({});
  _accountsDropdown->SetOptions(std::move(options));
}

void AccountDropdown::InvokeFirstValue() {
  EnsureInitView();
  if (_accountsDropdown->Options().empty()) return;
  _accountsDropdown->OnValueChanged.Raise(0);
  ReportPick(0);
}

void AccountDropdown::OnSelect() {
  if (_accountsDropdown->Options().empty()) return;
  const std::string option = _accountsDropdown->Options()[_accountsDropdown->Value()];
  if (OnSelectOption) return OnSelectOption(option);
  if (TargetInputField) TargetInputField->SetText(option);
}

void AccountDropdown::InitView() {
  _accountsDropdown = &ui::Find<ui::Dropdown>(Object(), ".");
  Keep(_accountsDropdown->OnValueChanged.Subscribe([this](int index) { ReportPick(index); }));
  RefreshOptions();
  Keep(SdkEvents::LoginResultAction().Subscribe([this](const AccountGenericResult& result) {
    if (result.IsOk()) AddAccounts(AccountStateManager::Instance().State().View.LastLoginAccount.value_or(""));
  }));
  ComponentClasses::Register<DropDownItemRemove>("DropDownItemRemove");
  SceneObject& removeButton = ui::Child(Object(), "Template/Viewport/Content/Item/Button");
  removeButton.GetOrAddComponent<DropDownItemRemove>().SetDropDown(*_accountsDropdown);
  BaseUIView::InitView();
}

void AccountDropdown::ReportPick(int index) const {
  if (OnValueChange) OnValueChange(std::string(_accountsDropdown->Options().at(index)));
}

DropDownItemRemove& DropDownItemRemove::SetDropDown(ui::Dropdown& dropdown) {
  _dropdown = &dropdown;
  return *this;
}

void DropDownItemRemove::Expose(ui::Properties& properties) {
  properties.Add("dropdown", _dropdown);
}

void DropDownItemRemove::InitView() {
  Keep(ui::Find<ui::Button>(Object(), ".").OnClick.Subscribe([this] { RemoveOption(); }));
  BaseUIView::InitView();
  Object().SetActive(false);
}

void DropDownItemRemove::RemoveOption() {
  auto options = _dropdown->Options();
  LogError("before remove:{}", Join(options, ","));
  // The hidden pattern of the items is their first sibling.
  const int index = Object().Parent()->SiblingIndex() - 1;
  if (index >= 0 && index < std::ssize(options)) options.erase(options.begin() + index);
  LogError(Join(options, ","));
  _dropdown->SetOptions(std::move(options));
  Reopen(_dropdown.Get()).Forget();
}

}  // namespace quillmoor::accounts
