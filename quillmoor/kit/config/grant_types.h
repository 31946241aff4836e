#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillmoor/kit/config/login_types.h"

// The login methods that a distro offers. Plain data.

namespace quillmoor::kit {

enum class PasswordAuthAccountType { Email, Phone, PhoneAndEmail };
BOOST_DESCRIBE_ENUM(PasswordAuthAccountType, Email, Phone, PhoneAndEmail)

struct IGrantType {
  virtual ~IGrantType() = default;

  // "Password", or the name of a LoginType.
  std::optional<std::string> Type;
};

// An entry may be null.
using GrantTypeList = std::vector<std::shared_ptr<IGrantType>>;

// A channel's or a platform's login.
struct NativeAuthGrantType : IGrantType {
  NativeAuthGrantType() = default;
  explicit NativeAuthGrantType(LoginType type) { Type = EnumName(type); }
};

struct AllowRegister {
  PasswordAuthAccountType AccountType = PasswordAuthAccountType::Email;
  bool Disabled = false;
  std::optional<std::string> DisabledWarning;
};

struct PasswordAuthGrantType : IGrantType {
  static constexpr std::string_view kType = "Password";

  PasswordAuthGrantType() { Type = kType; }

  PasswordAuthAccountType AllowLogin = PasswordAuthAccountType::Email;
  bool ForceLogin = false;
  std::optional<kit::AllowRegister> AllowRegister;
  // Needs the app parameter "oneKeyLoginSecret".
  bool EnableOneKeyLogin = false;
};

class GrantTypesExtension {
 public:
  static bool IsPasswordAuth(const std::shared_ptr<IGrantType>& entry);

  // The first password entry, or null.
  static std::shared_ptr<PasswordAuthGrantType> GetPasswordAuth(const std::optional<GrantTypeList>& list);
};

}  // namespace quillmoor::kit
