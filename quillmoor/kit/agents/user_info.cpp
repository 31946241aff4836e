#include "quillmoor/kit/agents/user_info.h"

#include "quillmoor/kit/storage/json_util.h"

namespace quillmoor::kit {

constexpr auto JsonFields(Tag<UserInfo>) {
  return Fields(Field("ServerId", &UserInfo::ServerId), Field("ServerName", &UserInfo::ServerName),
                Field("RoleId", &UserInfo::RoleId), Field("RoleName", &UserInfo::RoleName),
                Field("RoleLevel", &UserInfo::RoleLevel), Field("UserId", &UserInfo::_userId),
                Field("UserName", &UserInfo::_userName), Field("ThirdPartyUserId", &UserInfo::_thirdPartyUserId),
                Field("Extra", &UserInfo::_extra));
}

UserInfo& UserInfo::SetUserInfoProperties(const UserInfoProperties& userInfo) {
  const auto take = [](std::optional<std::string>& field, const std::string& value) {
    if (!value.empty()) field = value;
  };
  take(RoleId, userInfo.RoleId);
  take(RoleName, userInfo.RoleName);
  take(ServerId, userInfo.ServerId);
  take(ServerName, userInfo.ServerName);
  take(RoleLevel, userInfo.RoleLevel);
  return *this;
}

std::string UserInfo::ToString() const {
  return JsonUtil::ToJson(*this);
}

}  // namespace quillmoor::kit
