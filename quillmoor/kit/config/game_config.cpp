/*
 * Turns a distro's login entries into channels and trims a configuration's own texts. Both list
 * queries use `GetSdkTypeFromGrantType`, so the default equals the first of all keys.
 */
#include "quillmoor/kit/config/game_config.h"

#include "quillmoor/platform/base/text.h"

namespace quillmoor::kit {
namespace {

UniversalSdkType SdkTypeOf(PasswordAuthAccountType allowLogin) {
  switch (allowLogin) {
    case PasswordAuthAccountType::Phone:
      return UniversalSdkType::Phone;
    case PasswordAuthAccountType::Email:
    case PasswordAuthAccountType::PhoneAndEmail:
      return UniversalSdkType::Email;
  }
  // Reached by a number outside the enum, such as 9.
  return UniversalSdkType::Unknown;
}

}  // namespace

UniversalSdkType GameConfig::GetSdkTypeFromGrantType(const std::shared_ptr<IGrantType>& entry) {
  if (!entry || !entry->Type) return UniversalSdkType::Unknown;
  if (!GrantTypesExtension::IsPasswordAuth(entry)) {
    return ToUniversalSdkType(ParseEnum<LoginType>(*entry->Type).value_or(LoginType::Unknown));
  }
  // The type text alone does not prove the record's class: a plain entry named "Password" gives
  // null here, hence Unknown.
  const auto* password = dynamic_cast<const PasswordAuthGrantType*>(entry.get());
  return password ? SdkTypeOf(password->AllowLogin) : UniversalSdkType::Unknown;
}

UniversalSdkType GameConfig::GetDefaultGrantTypeKey() const {
  if (!Distro.GrantTypes || Distro.GrantTypes->empty()) return UniversalSdkType::Unknown;
  return GetSdkTypeFromGrantType(Distro.GrantTypes->front());
}

std::optional<std::vector<UniversalSdkType>> GameConfig::GetAllGrantTypeKey() const {
  if (!Distro.GrantTypes) return std::nullopt;
  std::vector<UniversalSdkType> keys;
  for (const auto& entry : *Distro.GrantTypes) keys.push_back(GetSdkTypeFromGrantType(entry));
  return keys;
}

void GameConfig::Trim() {
  // Absent texts become null pointers and are skipped, so trimming never creates an empty id or
  // name.
  for (auto* text : {Id ? &*Id : nullptr, Name ? &*Name : nullptr, &Version, &VersionCodeOffset}) {
    // The qualifier is needed because the member `Trim` hides the free function.
    if (text) *text = std::string(quillmoor::Trim(*text));
  }
}

}  // namespace quillmoor::kit
