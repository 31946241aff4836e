#pragma once

#include <optional>
#include <string>

#include "quillmoor/platform/json/fields.h"

namespace quillmoor::kit {

// Several role fields to set at once. An empty one leaves the field as it is.
struct UserInfoProperties {
  std::string RoleId;
  std::string RoleName;
  std::string ServerId;
  std::string ServerName;
  std::string RoleLevel;
};

// The player and the current role, as the channel SDKs are told of them. A field that was never set is sent as null,
// and its getter gives the empty text. One thread at a time may use it.
class UserInfo {
 public:
  void SetUserId(std::optional<std::string> userId) { _userId = std::move(userId); }
  void SetUserName(std::optional<std::string> userName) { _userName = std::move(userName); }
  void SetThirdPartyUserId(std::optional<std::string> thirdPartyUserId) {
    _thirdPartyUserId = std::move(thirdPartyUserId);
  }
  void SetExtra(std::optional<std::string> extra) { _extra = std::move(extra); }
  UserInfo& SetUserInfoProperties(const UserInfoProperties& userInfo);

  std::string GetUserId() const { return _userId.value_or(""); }
  std::string GetThirdPartyUserId() const { return _thirdPartyUserId.value_or(""); }
  std::string GetExtra() const { return _extra.value_or(""); }
  std::string GetServerId() const { return ServerId.value_or(""); }
  std::string GetServerName() const { return ServerName.value_or(""); }
  std::string GetRoleId() const { return RoleId.value_or(""); }
  std::string GetRoleName() const { return RoleName.value_or(""); }
  std::string GetRoleLevel() const { return RoleLevel.value_or(""); }

  // The JSON for the Android side. Its extra may be a login credential: never log it.
  std::string ToString() const;

  std::optional<std::string> ServerId;
  std::optional<std::string> ServerName;
  std::optional<std::string> RoleId;
  std::optional<std::string> RoleName;
  std::optional<std::string> RoleLevel;

 private:
  friend constexpr auto JsonFields(Tag<UserInfo>);

  std::optional<std::string> _userId;
  std::optional<std::string> _userName;
  std::optional<std::string> _thirdPartyUserId;
  std::optional<std::string> _extra;
};

}  // namespace quillmoor::kit
