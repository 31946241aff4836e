#pragma once

#include <string>
#include <string_view>

namespace quillmoor::accounts {

// The checks of what a player types, made before anything is sent. Any thread may call them.
class RegexUtil {
 public:
  struct PhoneParts {
    bool operator==(const PhoneParts&) const = default;

    std::string Code;
    std::string Number;
  };

  // Eleven digits, without a country code.
  static bool IsChinaPhoneNumber(std::string_view phoneNumber);
  // With a leading 0 or +84.
  static bool IsVietnamPhoneNumber(std::string_view phoneNumber);
  // 7 to 11 digits, without a country code.
  static bool IsNationalPhoneNumber(std::string_view nationalNumber);

  // A number as accounts hold it: "+86 13800138000".
  static bool IsValidNationalPhoneNumber(std::string_view nationalNumber);
  // "86" and "13800138000"; both empty for a text of another form.
  static PhoneParts GetPhoneNumberAndPhoneCode(std::string_view nationalNumber);

  static bool IsEmail(std::string_view email);
  // Lowers the domain only.
  static std::string EmailToLowerCase(std::string_view email);

  static bool IsSixNumber(std::string_view number);

  // The distro's rule for a new password. The message is that of the last rule broken, or empty.
  static bool ValidatePassword(std::string_view userInput, std::string& errorMessage);
};

}  // namespace quillmoor::accounts
