/*
 * Checks the lookup from channel to service number over all named channels, then over values and
 * spellings where a cast would go wrong.
 */
#include "quillmoor/accounts/api/account_enums.h"

#include <set>

#include <gmock/gmock.h>

#include "quillmoor/platform/base/text.h"

namespace quillmoor::accounts {
namespace {

using kit::UniversalSdkType;
using Service = UserAuthService::LoginType;

TEST(ServiceLoginType, EachChannelHasTheServiceNumberOfItsName) {
  // Channels the service has no member for; a new one of that kind belongs here.
  const std::set<std::string_view> withoutNumber = {"SamSung", "GlobalAggregation"};
  std::set<Service> reached;
  for (const auto& member : MembersOf<UniversalSdkType>()) {
    const auto number = ToServiceLoginType(UniversalSdkType(member.Value));
    const auto expected = withoutNumber.contains(member.Name) ? "Unknown"
                          : member.Name == "Game4399"         ? "FourThreeNineNine"
                                                              : member.Name;
    EXPECT_TRUE(EqualsIgnoreCase(EnumName(number), expected)) << member.Name << " gave " << EnumName(number);
    reached.insert(number);
  }
  // Holds only if each service member is reached by some channel, with Unknown reached through the
  // two names above.
  EXPECT_EQ(reached.size(), MembersOf<Service>().size());
  EXPECT_EQ(ToServiceLoginType(UniversalSdkType{7}), Service::Unknown);
  // A cast would make this HeZi4399, the service's 20.
  EXPECT_EQ(ToServiceLoginType(UniversalSdkType{20}), Service::Unknown);

  // Where the spelling or the number differs.
  const std::pair<UniversalSdkType, int> moved[] = {
      {UniversalSdkType::SMS, 5},     {UniversalSdkType::LianYun233, 18}, {UniversalSdkType::FaceBook, 26},
      {UniversalSdkType::OneKey, 28}, {UniversalSdkType::Vivo, 31},
  };
  for (const auto& [channel, number] : moved) EXPECT_EQ(int(ToServiceLoginType(channel)), number) << EnumName(channel);
}

}  // namespace
}  // namespace quillmoor::accounts
