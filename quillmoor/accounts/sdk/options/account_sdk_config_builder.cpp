/*
 * Edits the distro of a game configuration in place through calls that can be chained. Build wraps
 * the configuration, runs the caller's edits and returns the same pointer. The two account type
 * edits both go through SetEditable, so for one type the later call decides whether the profile
 * entry can be edited.
 */
#include "quillmoor/accounts/sdk/options/account_sdk_config_builder.h"

namespace quillmoor::accounts {
namespace {

using kit::PasswordAuthAccountType;

template <class T>
T& Ensure(std::optional<T>& record) {
  return record ? *record : record.emplace();
}

// PhoneAndEmail equals neither value, so it leaves the profile entries alone and creates none.
void SetEditable(kit::DistroInfo& distro, PasswordAuthAccountType type, kit::EditableKind editable) {
  if (type == PasswordAuthAccountType::Phone) Ensure(Ensure(distro.Profiles).Phone).Editable = editable;
  if (type == PasswordAuthAccountType::Email) Ensure(Ensure(distro.Profiles).Email).Editable = editable;
}

}  // namespace

std::shared_ptr<kit::GameConfig> AccountSdkConfigBuilder::Build(std::shared_ptr<kit::GameConfig> config,
                                                                const Edits& edits) {
  return AccountSdkConfigBuilder(std::move(config)).Run(edits).Config;
}

AccountSdkConfigBuilder& AccountSdkConfigBuilder::Run(const Edits& edits) {
  // Calling an empty std::function would throw, so without edits the configuration stays as it is.
  if (edits) edits(*this);
  return *this;
}

AccountSdkConfigBuilder& AccountSdkConfigBuilder::UsePasswordAuthAccountType(PasswordAuthAccountType type) {
  if (const auto grant = kit::GrantTypesExtension::GetPasswordAuth(Config->Distro.GrantTypes)) {
    // Written through the pointer to the configuration's own grant, so nothing has to be stored
    // back.
    grant->AllowLogin = type;
    Ensure(grant->AllowRegister).AccountType = type;
    SetEditable(Config->Distro, type, kit::EditableKind::Always);
  }
  return *this;
}

AccountSdkConfigBuilder& AccountSdkConfigBuilder::DisableProfileFieldByPasswordAccountType(
    PasswordAuthAccountType type) {
  if (kit::GrantTypesExtension::GetPasswordAuth(Config->Distro.GrantTypes)) {
    SetEditable(Config->Distro, type, kit::EditableKind::Never);
  }
  return *this;
}

AccountSdkConfigBuilder& AccountSdkConfigBuilder::UseComplexPasswordCheck(bool use) {
  Ensure(Config->Distro.AdditionalRules).UseComplexPasswordCheck = use;
  return *this;
}

}  // namespace quillmoor::accounts
