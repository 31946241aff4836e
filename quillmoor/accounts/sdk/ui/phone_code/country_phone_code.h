#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillmoor/platform/engine/component.h"
#include "quillmoor/platform/json/fields.h"

namespace quillmoor::accounts {

struct CountryPhoneCode {
  std::string english_name;
  std::string chinese_name;
  std::string vietnam_name;
  // In lower case it names the flag.
  std::string country_code;
  // Without the plus sign.
  std::string phone_code;
};
constexpr auto JsonFields(Tag<CountryPhoneCode>) {
  using C = CountryPhoneCode;
  return Fields(Field("english_name", &C::english_name), Field("chinese_name", &C::chinese_name),
                Field("vietnam_name", &C::vietnam_name), Field("country_code", &C::country_code),
                Field("phone_code", &C::phone_code));
}

// The form of the resource "CountryPhoneCodeData".
struct CountryPhoneCodeData {
  std::vector<CountryPhoneCode> countryCodes;
};
constexpr auto JsonFields(Tag<CountryPhoneCodeData>) {
  return Fields(Field("countryCodes", &CountryPhoneCodeData::countryCodes));
}

// Fills a country list from its two sources when its object first turns active, and logs what is wrong with them. Main
// thread only.
class CountryPhoneCodeLoader final : public Component {
 public:
  // A JSON array of countries.
  std::optional<std::string> countryCodesJson;
  std::shared_ptr<CountryPhoneCodeData> countryCodeData;
  // For the countries that lack a Vietnamese name. Every line, the last too: the Chinese name, a tab, that name.
  std::string countriesVNName;

 protected:
  void OnCreate() override;

 private:
  void Load();
};

}  // namespace quillmoor::accounts
