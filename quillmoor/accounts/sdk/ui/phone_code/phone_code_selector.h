#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/accounts/sdk/ui/phone_code/country_phone_code.h"
#include "quillmoor/kit/scrolling/paged_scroll_view.h"
#include "quillmoor/platform/ui/input_field.h"

// The picker of a phone number's calling code. Main thread only.

namespace quillmoor::accounts {

// One entry of the picker's list.
class PhoneCodeItemComponent final : public ui::Widget {
 public:
  std::function<void()> OnItemClicked;

  void SetCountryData(const CountryPhoneCode& country, std::string_view language);

 protected:
  void OnStart() override;
};

// A button that shows the selected country, and opens a list of the supported ones that can be searched.
class PhoneCodeSelectorComponent final : public ui::Widget {
 public:
  static constexpr std::string_view SupportedPhoneCodeList[] = {"86", "84"};

  glm::vec2 itemSize{433, 45};
  Event<const CountryPhoneCode&> OnPhoneCodeSelected;

  // Call it once, before anything else.
  // Callers use this spelling: keep it.
  void UseDefaultInitliaze();

  // Chooses the names in the list, and the country that is selected in the first active frame if none is by then.
  void SetTipsLanguage(std::string language) { _tipsLanguage = std::move(language); }

  // These search all countries, supported or not, and do nothing when none matches.
  void SelectCountryByPhoneCode(std::string_view code) { SelectBy(&CountryPhoneCode::phone_code, code); }
  void SelectCountryByCountryCode(std::string_view code) { SelectBy(&CountryPhoneCode::country_code, code); }

  const std::optional<CountryPhoneCode>& GetSelectedCountry() const { return _selectedCountry; }
  std::string GetSelectedPhoneCode() const { return _selectedCountry ? _selectedCountry->phone_code : ""; }

  void CloseSecondLevelView() { _secondLevelView->SetActive(false); }

 protected:
  void OnStart() override;

 private:
  void SelectBy(std::string CountryPhoneCode::* member, std::string_view code);
  void SelectDefault();
  void Select(const CountryPhoneCode& country);
  void ShowSelection();
  void Search(std::string_view text);
  void ShowAllSupported();
  void BindItem(int index, ui::RectTransform& entry);
  Task<> FillNextFrame(Weak<PhoneCodeItemComponent> item, CountryPhoneCode country);

  SceneObject* _secondLevelView = nullptr;
  kit::PagedScrollView* _recyclingListView = nullptr;
  ui::InputField* _searchInputField = nullptr;
  std::optional<CountryPhoneCode> _selectedCountry;
  std::vector<CountryPhoneCode> _filteredCountries;
  std::string _tipsLanguage;
};

}  // namespace quillmoor::accounts
