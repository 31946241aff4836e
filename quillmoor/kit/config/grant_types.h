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
constexpr auto JsonFields(Tag<IGrantType>) {
  return Fields(Field("type", &IGrantType::Type));
}

// An entry may be null.
using GrantTypeList = std::vector<std::shared_ptr<IGrantType>>;

// Picks a login method's record by its "type". Nothing else in a configuration chooses a type.
class GrantTypeConverter {
 public:
  static std::shared_ptr<IGrantType> Read(const json::Node& node);
  static void Write(json::Writer& writer, const IGrantType* entry);
};

inline void ReadJson(const json::Node& node, std::shared_ptr<IGrantType>& entry) {
  entry = GrantTypeConverter::Read(node);
}

inline void WriteJson(json::Writer& writer, const std::shared_ptr<IGrantType>& entry) {
  GrantTypeConverter::Write(writer, entry.get());
}

// A channel's or a platform's login.
struct NativeAuthGrantType : IGrantType {
  NativeAuthGrantType() = default;
  explicit NativeAuthGrantType(LoginType type) { Type = EnumName(type); }
};
constexpr auto JsonFields(Tag<NativeAuthGrantType>) {
  return JsonFields(Tag<IGrantType>{});
}

struct AllowRegister {
  PasswordAuthAccountType AccountType = PasswordAuthAccountType::Email;
  bool Disabled = false;
  std::optional<std::string> DisabledWarning;
};
constexpr auto JsonFields(Tag<AllowRegister>) {
  using T = AllowRegister;
  return Fields(Field("accountType", &T::AccountType), Field("disabled", &T::Disabled),
                Field("disabledWarning", &T::DisabledWarning));
}

struct PasswordAuthGrantType : IGrantType {
  static constexpr std::string_view kType = "Password";

  PasswordAuthGrantType() { Type = kType; }

  PasswordAuthAccountType AllowLogin = PasswordAuthAccountType::Email;
  bool ForceLogin = false;
  std::optional<kit::AllowRegister> AllowRegister;
  // Needs the app parameter "oneKeyLoginSecret".
  bool EnableOneKeyLogin = false;
};
constexpr auto JsonFields(Tag<PasswordAuthGrantType>) {
  using T = PasswordAuthGrantType;
  return Fields(JsonFields(Tag<IGrantType>{}), Field("allowLogin", &T::AllowLogin), Field("forceLogin", &T::ForceLogin),
                Field("allowRegister", &T::AllowRegister), Field("enableOneKeyLogin", &T::EnableOneKeyLogin));
}

// What `GrantTypeConverter` reads an entry as.
constexpr DerivedRecords<NativeAuthGrantType, PasswordAuthGrantType> JsonDerived(Tag<IGrantType>) {
  return {};
}

class GrantTypesExtension {
 public:
  static bool IsPasswordAuth(const std::shared_ptr<IGrantType>& entry);

  // The first password entry, or null.
  static std::shared_ptr<PasswordAuthGrantType> GetPasswordAuth(const std::optional<GrantTypeList>& list);
};

}  // namespace quillmoor::kit
