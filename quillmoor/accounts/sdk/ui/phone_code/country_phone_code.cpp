/*
 * Builds the country list aside from a JSON array, then takes missing Vietnamese names from
 * tab-separated lines. The finished list is moved into the shared data last. A bad names line ends
 * the load through an exception that OnCreate logs, and countryCodes is then left empty.
 */
#include "quillmoor/accounts/sdk/ui/phone_code/country_phone_code.h"

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/json/json.h"

namespace quillmoor::accounts {
namespace {

void TakeVietnameseName(CountryPhoneCode& country, const std::vector<std::string>& lines) {
  for (const std::string_view line : lines) {
    LogInfo("line:{}", line);
    const auto tab = line.find('\t');
    if (tab == std::string_view::npos) {
      LogError("line:{} 出现错误", line);
      throw Error(ErrorKind::Format, "A line of the Vietnamese names has no tab");
    }
    // There is no early exit, so the lines after a match are still checked for their tab, and the
    // last of duplicate entries wins. Trim also drops the '\r' of a CRLF line.
    if (line.substr(0, tab) == country.chinese_name) country.vietnam_name = Trim(line.substr(tab + 1));
  }
}

}  // namespace

void CountryPhoneCodeLoader::OnCreate() {
  if (!countryCodeData) return LogError("CountryPhoneCodeData not assigned");
  if (!countryCodesJson) return LogError("Country codes JSON file not assigned");
  try {
    Load();
  } catch (const Error& error) {
    LogError("Failed to parse country codes: {}", error.what());
  }
}

void CountryPhoneCodeLoader::Load() {
  auto countries = json::Read<std::vector<CountryPhoneCode>>(*countryCodesJson);
  const auto lines = Split(countriesVNName, '\n');
  // Cleared only after the JSON has been read, so unreadable JSON leaves the earlier list in
  // place.
  countryCodeData->countryCodes.clear();
  for (auto& country : countries) {
    if (country.vietnam_name.empty()) TakeVietnameseName(country, lines);
  }
  for (const auto& country : countries) {
    if (country.vietnam_name.empty()) LogError("country:{} not find vn name", country.chinese_name);
  }
  LogInfo("Loaded {} country codes", countries.size());
  countryCodeData->countryCodes = std::move(countries);
}

}  // namespace quillmoor::accounts
