/*
 * Runs the calling code picker: a first level that shows the selection and a second level with a
 * searchable list. UseDefaultInitliaze loads the shared countries and sets the view pointers that
 * the other methods dereference, so it has to come before OnStart and any selection. Search
 * refills _filteredCountries, from which the list's callbacks take their count and entries. A
 * click on an entry, a call by code and the default all end in Select, which stores a copy,
 * updates the labels, closes the list and raises the event.
 */
#include "quillmoor/accounts/sdk/ui/phone_code/phone_code_selector.h"

#include <algorithm>

#include "quillmoor/accounts/sdk/ui/widgets/ui_util.h"
#include "quillmoor/accounts/sdk/util/resources_helper.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/json/json.h"

namespace quillmoor::accounts {
namespace {

constexpr int kItemPoolSize = 20;

// Shared by all pickers. It stays empty, and the next picker tries again, when the resource cannot be loaded.
AppStatic<CountryPhoneCodeData> countryCodeData;

// An empty list stands for "not loaded", so a resource that parses but holds no countries is
// logged as a failure too.
void LoadCountries() {
  if (!countryCodeData->countryCodes.empty()) return;
  const auto text = ResourcesHelper::Instance().LoadText("CountryPhoneCodeData");
  if (text) LogFailureOf([&] { *countryCodeData = json::Read<CountryPhoneCodeData>(*text); });
  if (countryCodeData->countryCodes.empty()) LogError("无法加载CountryPhoneCodeData资源");
}

bool IsChinese(std::string_view language) {
  return language == "Chinese" || language == "ChineseSimplified" || language == "ChineseTraditional";
}

// Any language other than the Chinese ones and "Vietnamese", an unset one included, gets the
// English name. The result refers into the country, which must outlive it.
const std::string& NameIn(std::string_view language, const CountryPhoneCode& country) {
  if (IsChinese(language)) return country.chinese_name;
  return language == "Vietnamese" ? country.vietnam_name : country.english_name;
}

bool IsSupported(const CountryPhoneCode& country) {
  return std::ranges::count(PhoneCodeSelectorComponent::SupportedPhoneCodeList, country.phone_code) > 0;
}

// Case is ignored for English names only. With the supported codes, "8" finds both 86 and 84,
// while "6" finds just 86. An empty text matches every country, which ShowAllSupported relies on.
bool Matches(const CountryPhoneCode& country, std::string_view wanted) {
  return Contains(ToLower(country.english_name), ToLower(wanted)) || Contains(country.chinese_name, wanted) ||
         Contains(country.phone_code, wanted);
}

// An entry's template may leave out any of its parts.
template <class T>
T* PartOf(const Component& entry, std::string_view name) {
  const SceneObject* part = entry.Object().Find(name);
  return part ? part->GetComponent<T>() : nullptr;
}

}  // namespace

void PhoneCodeItemComponent::SetCountryData(const CountryPhoneCode& country, std::string_view language) {
  if (auto* name = PartOf<ui::Label>(*this, "CountryNameText")) name->SetText(NameIn(language, country));
  if (auto* code = PartOf<ui::Label>(*this, "PhoneCodeText")) code->SetText("+" + country.phone_code);
  auto* flag = PartOf<ui::Image>(*this, "CountryFlagImage");
  if (!flag || !flag->IsRunning()) return;
  // A country_code of "CN" loads "Flags/cn".
  auto sprite = ResourcesHelper::Instance().Load<ui::Sprite>("Flags/" + ToLower(country.country_code));
  if (sprite) flag->Sprite = std::move(sprite);
}

void PhoneCodeItemComponent::OnStart() {
  auto* button = PartOf<ui::Button>(*this, "ItemButton");
  if (!button) return;
  // Added once per entry. The handler looks up OnItemClicked at the time of the click, so BindItem
  // can give a reused entry another country without adding a second handler.
  button->OnClick.Add([this] {
    // A copy, since the click may have the entry bound anew.
    if (const auto clicked = OnItemClicked) clicked();
  });
}

void PhoneCodeSelectorComponent::UseDefaultInitliaze() {
  LoadCountries();
  _secondLevelView = &ui::Child(Object(), "SecondLevelView");
  _searchInputField = &ui::Find<ui::InputField>(*_secondLevelView, "Header/SearchBar/InputField");

  SceneObject& frame = ui::Child(*_secondLevelView, "PagedScrollView");
  auto& list = frame.GetOrAddComponent<kit::PagedScrollView>();
  _recyclingListView = &list;
  list.Horizontal = false;
  list.Vertical = true;
  list.Content = &ui::RectOf(ui::Child(frame, "Viewport/Content"));
  list.Viewport = &ui::RectOf(ui::Child(frame, "Viewport"));
  list.VerticalScrollbar = &ui::Find<ui::Scrollbar>(frame, "Scrollbar Vertical");
  list.SetDefaultPoolSize(kItemPoolSize);
  // The matches are a subset of the loaded countries, so they never outnumber one page.
  list.SetDefaultPageSize(static_cast<int>(countryCodeData->countryCodes.size()));

  ComponentClasses::Register<PhoneCodeItemComponent>("PhoneCodeItemComponent");
  SceneObject& pattern = UiUtil::Instantiate("AccountSdkPrefabs/PhoneCodeItem", &Object());
  // The pattern hangs under the picker itself, so it is switched off to keep it from showing there
  // as an entry.
  pattern.SetActive(false);
  pattern.GetOrAddComponent<PhoneCodeItemComponent>();
  list.itemTemplate = &ui::RectOf(pattern);
}

void PhoneCodeSelectorComponent::OnStart() {
  CloseSecondLevelView();
  // Has to precede SelectDefault, which may take the first of the filtered countries. A country
  // selected before the first frame is kept.
  ShowAllSupported();
  if (!_selectedCountry) SelectDefault();

  _recyclingListView->SetUpdateFunc([this](int index, ui::RectTransform& entry) { BindItem(index, entry); });
  _recyclingListView->SetItemSizeFunc([this](int) { return itemSize; });
  // The callbacks read _filteredCountries anew on each call, so a search only has to refill it and
  // update the list.
  _recyclingListView->SetItemCountFunc([this] { return static_cast<int>(_filteredCountries.size()); });
  _recyclingListView->UpdateData(false);

  ui::Find<ui::Button>(Object(), "FirstLevelView").OnClick.Add([this] {
    _secondLevelView->SetActive(true);
    // Each opening drops the text of the previous search.
    ShowAllSupported();
  });
  ui::Find<ui::Button>(*_secondLevelView, "Header/CloseButton").OnClick.Add([this] { CloseSecondLevelView(); });
  ui::Find<ui::Button>(*_secondLevelView, "Header/SearchBar/ClearButton").OnClick.Add([this] { ShowAllSupported(); });
  _searchInputField->OnValueChanged.Add([this](const std::string& text) { Search(text); });
  ShowSelection();
}

// The comparison is exact, so "+86" does not find "86". Where several countries share a code, the
// first in the order of the data is taken.
void PhoneCodeSelectorComponent::SelectBy(std::string CountryPhoneCode::* member, std::string_view code) {
  const auto& countries = countryCodeData->countryCodes;
  if (const auto match = std::ranges::find(countries, code, member); match != countries.end()) Select(*match);
}

void PhoneCodeSelectorComponent::SelectDefault() {
  if (IsChinese(_tipsLanguage)) return SelectCountryByPhoneCode("86");
  if (_tipsLanguage == "Vietnamese") return SelectCountryByPhoneCode("84");
  // Only the code of the first entry is passed on, so SelectBy may settle on another country that
  // shares it and stands earlier in the data.
  if (!_filteredCountries.empty()) SelectCountryByPhoneCode(_filteredCountries.front().phone_code);
}

void PhoneCodeSelectorComponent::Select(const CountryPhoneCode& country) {
  // Stored before the event is raised, so a handler that calls GetSelectedCountry already sees the
  // new country. Selecting the same country again raises the event again.
  _selectedCountry = country;
  ShowSelection();
  CloseSecondLevelView();
  OnPhoneCodeSelected.Raise(country);
}

void PhoneCodeSelectorComponent::ShowSelection() {
  auto& name = ui::Find<ui::Label>(Object(), "FirstLevelView/SelectedCountryText");
  auto& code = ui::Find<ui::Label>(Object(), "FirstLevelView/SelectedPhoneCodeText");
  name.SetText(_selectedCountry ? _selectedCountry->chinese_name : "");
  code.SetText(_selectedCountry ? "+" + _selectedCountry->phone_code : "");
}

// The whole list is sorted by name, while matches keep the order of the data.
void PhoneCodeSelectorComponent::Search(std::string_view text) {
  // " +86 " becomes "86", the form in which codes are stored. A lone "+" becomes empty and so
  // matches every supported country.
  const std::string wanted = ReplaceAll(Trim(text), "+", "");
  _filteredCountries.clear();
  for (const auto& country : countryCodeData->countryCodes) {
    if (IsSupported(country) && Matches(country, wanted)) _filteredCountries.push_back(country);
  }
  if (text.empty()) std::ranges::sort(_filteredCountries, {}, &CountryPhoneCode::english_name);
  _recyclingListView->UpdateDataIncrementally(true);
}

void PhoneCodeSelectorComponent::ShowAllSupported() {
  _searchInputField->SetText({});
  // Called outright rather than left to the field's handler, which is not yet attached when
  // OnStart first comes here.
  Search({});
}

void PhoneCodeSelectorComponent::BindItem(int index, ui::RectTransform& entry) {
  if (index < 0 || index >= std::ssize(_filteredCountries)) return;
  auto* item = entry.Object().GetComponent<PhoneCodeItemComponent>();
  if (!item) return LogError("CountryItemUI component missing on item prefab");
  const CountryPhoneCode& country = _filteredCountries[index];
  // The entry may be gone and _filteredCountries refilled by the next frame, so the task gets a
  // weak pointer and its own copy of the country. The click handler below keeps a copy for the
  // same reason.
  FillNextFrame(item, country).Forget();
  item->OnItemClicked = [this, country] { Select(country); };
}

Task<> PhoneCodeSelectorComponent::FillNextFrame(Weak<PhoneCodeItemComponent> item, CountryPhoneCode country) {
  co_await NextFrame(this);
  // The language is read after the wait, so a change made in between still takes effect.
  if (item) item->SetCountryData(country, _tipsLanguage);
}

}  // namespace quillmoor::accounts
