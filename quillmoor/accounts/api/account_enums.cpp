/*
 * Finds the service's login type for a channel by name, ignoring case, because the numbers differ;
 * a name without a match gives Unknown.
 */
#include "quillmoor/accounts/api/account_enums.h"

#include "quillmoor/platform/base/text.h"

namespace quillmoor::accounts {

UserAuthService::LoginType ToServiceLoginType(kit::UniversalSdkType type) {
  using Service = UserAuthService::LoginType;
  // The service spells this one channel differently, so its own name would find nothing.
  const auto name = type == kit::UniversalSdkType::Game4399 ? EnumName(Service::FourThreeNineNine) : EnumName(type);
  for (const auto& member : MembersOf<Service>()) {
    if (EqualsIgnoreCase(member.Name, name)) return static_cast<Service>(member.Value);
  }
  return Service::Unknown;
}

}  // namespace quillmoor::accounts
