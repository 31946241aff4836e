#include "quillmoor/accounts/sdk/util/regex_util.h"

#include "quillmoor/accounts/sdk/localization/phrases.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/platform/base/regex.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::accounts {
namespace {

constexpr std::size_t kShortestPassword = 8;
constexpr std::size_t kLongestPassword = 32;

constexpr std::string_view kLowerCase = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kUpperCase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";
// All of ASCII's punctuation but the backslash.
constexpr std::string_view kSpecials = R"(!"#$%&'()*+,-./:;<=>?@[]^_`{|}~)";

constexpr Phrase kSimpleRule{"account/password_len_invalid", "密码不少于八个字符，必须包含字母和数字"};
constexpr Phrase kComplexRule{"account/password_special_invalid",
                              "密码不少于八个字符，必须包含大小写字母，并包含数字或特殊字符"};

bool UsesComplexRule() {
  const auto config = kit::SdkConfigManager::gameConfig();
  return config && config->Distro.AdditionalRules && config->Distro.AdditionalRules->UseComplexPasswordCheck;
}

bool MixesCharacters(std::string_view password, bool complex) {
  const auto has = [&](std::string_view set) { return password.find_first_of(set) != std::string_view::npos; };
  if (complex) return has(kLowerCase) && has(kUpperCase) && (has(kDigits) || has(kSpecials));
  return (has(kLowerCase) || has(kUpperCase)) && has(kDigits);
}

// Null for a good password. Where several rules are broken, the order below decides.
const Phrase* BrokenRule(std::string_view password) {
  static const Regex kBlank(R"(\s)");
  const bool complex = UsesComplexRule();
  const auto length = Utf16Length(password);
  if (length < kShortestPassword || !MixesCharacters(password, complex)) return complex ? &kComplexRule : &kSimpleRule;
  if (length > kLongestPassword) return &phrases::kPasswordTooLong;
  return kBlank.IsMatch(password) ? &phrases::kPasswordHasBlank : nullptr;
}

}  // namespace

bool RegexUtil::IsChinaPhoneNumber(std::string_view phoneNumber) {
  static const Regex kPhoneNumberRegexCN("1[0-9]{10}");
  return kPhoneNumberRegexCN.MatchesWhole(phoneNumber);
}

bool RegexUtil::IsVietnamPhoneNumber(std::string_view phoneNumber) {
  static const Regex kPhoneNumberRegexVN(R"((?:0|\+84\s?0?)[1-9][0-9]{8})");
  return kPhoneNumberRegexVN.MatchesWhole(phoneNumber);
}

bool RegexUtil::IsNationalPhoneNumber(std::string_view nationalNumber) {
  static const Regex kNationalNumber(R"(\d{7,11})");
  return kNationalNumber.MatchesWhole(nationalNumber);
}

bool RegexUtil::IsValidNationalPhoneNumber(std::string_view nationalNumber) {
  const auto [code, number] = GetPhoneNumberAndPhoneCode(nationalNumber);
  if (code == "86") return IsChinaPhoneNumber(number);
  if (code == "84") return IsVietnamPhoneNumber(nationalNumber);
  return IsNationalPhoneNumber(number);
}

RegexUtil::PhoneParts RegexUtil::GetPhoneNumberAndPhoneCode(std::string_view nationalNumber) {
  static const Regex kInternationalPrefix(R"(^\+\d+\s)");
  const auto blank = nationalNumber.find(' ');
  if (blank == std::string_view::npos || blank + 1 == nationalNumber.size()) return {};
  if (!kInternationalPrefix.IsMatch(nationalNumber)) return {};
  return {std::string(nationalNumber.substr(1, blank - 1)), std::string(nationalNumber.substr(blank + 1))};
}

bool RegexUtil::IsEmail(std::string_view email) {
  static const Regex kEmailRegex(R"([\w\-.]+@(?:\[(?:[0-9]{1,3}\.){3}|(?:[\w\-]+\.)+)(?:[a-zA-Z]{2,4}|[0-9]{1,3})\]?)");
  return kEmailRegex.MatchesWhole(email);
}

std::string RegexUtil::EmailToLowerCase(std::string_view email) {
  const auto at = email.rfind('@');
  if (at == std::string_view::npos || at == 0) return std::string(email);
  return std::string(email.substr(0, at)) + ToLower(email.substr(at));
}

bool RegexUtil::IsSixNumber(std::string_view number) {
  return number.size() == 6 && number.find_first_not_of(kDigits) == std::string_view::npos;
}

bool RegexUtil::ValidatePassword(std::string_view userInput, std::string& errorMessage) {
  const Phrase* broken = BrokenRule(userInput);
  errorMessage = broken ? Localized(*broken) : "";
  return !broken;
}

}  // namespace quillmoor::accounts
