/*
 * Opens the Vietnamese form and streams what the player enters, unchecked, until a skip. OnCreate
 * finds the fields and wires the buttons, and RefreshView writes the captions on enabling and on
 * each language change. Each submit click collects all fields into one answer. The two dates share
 * DateFields, whose buttons open the device's picker and whose Fill writes the picked date back.
 */
#include "quillmoor/realname/ui/verify_real_name_view_vietnam.h"

#include "quillmoor/accounts/sdk/events/sdk_events.h"
#include "quillmoor/kit/device/native_util.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/realname/common/real_name_config_manager.h"
#include "quillmoor/realname/common/session.h"
#include "quillmoor/realname/common/vietnamese_texts.h"
#include "quillmoor/realname/time/real_name_utils.h"

namespace quillmoor::realname {
namespace {

constexpr char kFormKind[] = "1";

// An empty date's picker opens this many years ago.
constexpr int kSuggestedAge = 19;

constexpr std::pair<std::string_view, std::string_view> kTermsByRow[] = {
    {"nameInput", "realname/name_real"},
    {"idInput", "realname/certificate_id"},
    {"birthdayInput", "realname/birthday"},
    {"approvalDateInput", "realname/approval_day"},
    {"approvalAuthPlaceInput", "realname/approval_auth_place"},
    {"addressInput", "realname/address"},
    {"emailInput", "realname/email"},
    {"phoneInput", "realname/phone"},
};

// InVietnamese gets the term together with its text in the current language, so captions are built
// anew when the language changes.
std::string Caption(std::string_view term) {
  return InVietnamese(Phrase{term, Localized(term, "")});
}

}  // namespace

Stream<FormAnswer> VerifyRealNameViewVietnam::LaunchSetRealNameViewObservable() {
  auto& view = Show();
  // A skip is a successful answer with only IsSkip set; its other fields, Type included, stay at
  // their defaults.
  const auto skip = view.Raises(view._onSkip).First().Map([](Unit) { return FormAnswer::Ok({.IsSkip = true}); });
  const auto submissions =
      view.Raises(view._submitBtn->OnClick).Map([self = Weak(&view)](Unit) { return FormAnswer::Ok(self->Submit()); });
  // The skip stream serves twice: it ends the submissions and adds its own single answer.
  return Stream<FormAnswer>::Merge({submissions.TakeUntil(skip), skip});
}

VerifyRealNameViewVietnam& VerifyRealNameViewVietnam::Show() {
  accounts::SdkEvents::OnShouldShowRealNameView(kFormKind);
  return Open();
}

void VerifyRealNameViewVietnam::DoDestroy() {
  accounts::SdkEvents::OnShouldCloseRealNameView(kFormKind);
  Close();
}

void VerifyRealNameViewVietnam::OnCreate() {
  _nameInput = Under<ui::InputField>(Rows(), "nameInput");
  _addressInput = Under<ui::InputField>(Rows(), "addressInput");
  _emailInput = Under<ui::InputField>(Rows(), "emailInput");
  _idInput = Under<ui::InputField>(Rows(), "idInput");
  _approvalAuthPlaceInput = Under<ui::InputField>(Rows(), "approvalAuthPlaceInput");
  WireDate(_birth, "birthdayInput");
  WireDate(_approvalDate, "approvalDateInput");

  _phoneInput = Under<ui::InputField>(Rows(), "phoneInput");
  // Filled in at creation only, so hiding and showing the form keeps what the player typed.
  // Without a known phone the field starts empty, and it stays editable either way.
  _phoneInput->SetText(CurrentUserPhone().value_or(""));
  _phoneInput->SetInteractable(true);

  _submitBtn = &ui::Find<ui::Button>(Object(), "content/buttonGroup/submitButton");
  auto* skipButton = Wire("content/buttonGroup/skipButton", [this] { Skip(); });
  skipButton->Object().SetActive(RealNameConfigManager::Instance().IsRealNameSkipAllowed());
}

void VerifyRealNameViewVietnam::OnEnable() {
  _languageChanges = accounts::Localization::Instance().OnLocalizeEvent.Subscribe([this] { RefreshView(); });
  RefreshView();
}

SceneObject& VerifyRealNameViewVietnam::Rows() const {
  return ui::Child(Object(), "content/Scroll View/Viewport/Content");
}

void VerifyRealNameViewVietnam::WireDate(DateFields& date, std::string_view row) {
  // Holding the date by reference works because both callers pass members of this view, which also
  // owns the buttons' window. Each of the three parts gets a button, and each button opens the
  // picker for the whole date.
  const auto wire = [&date, &node = ui::Child(Rows(), row)](std::string_view path) {
    auto& button = ui::Find<ui::Button>(ui::Child(node, path), "Button");
    button.Object().SetActive(true);
    button.OnClick.Add([&date] { date.OpenPicker(); });
    return Under<ui::InputField>(node, path);
  };
  date.Day = wire("dayInput");
  date.Month = wire("monthInput");
  date.Year = wire("yearInput");
}

void VerifyRealNameViewVietnam::RefreshView() {
  Under<ui::Label>(Object(), "title")->SetText(Caption("realname/verify_realname"));
  Under<ui::Label>(Rows(), "desc")->SetText(Caption("realname/verify_view_vnm_content") + Caption("realname/vnm_tips"));
  for (const auto& [row, term] : kTermsByRow) Under<ui::Label>(Rows(), row)->SetText(Caption(term));
}

void VerifyRealNameViewVietnam::Skip() {
  LogInfo("Skip RealName Clicked");
  // Raised before DoDestroy, so the skip answer comes ahead of the close event.
  _onSkip.Raise();
  DoDestroy();
}

LaunchSetRealNameViewResult VerifyRealNameViewVietnam::Submit() {
  // The trimmed phone is written back, so the player sees what is submitted: " +84 912345678 "
  // becomes "+84 912345678". The other fields are passed on as typed.
  _phoneInput->SetText(std::string(Trim(_phoneInput->Text())));
  return {.Name = _nameInput->Text(),
          .IdCardNumber = _idInput->Text(),
          .PhoneNumber = _phoneInput->Text(),
          .Email = _emailInput->Text(),
          .Address = _addressInput->Text(),
          .Type = kFormKind,
          .BirthDay = _birth.Day->Text(),
          .BirthMonth = _birth.Month->Text(),
          .BirthYear = _birth.Year->Text(),
          .ApprovalDateDay = _approvalDate.Day->Text(),
          .ApprovalDateMonth = _approvalDate.Month->Text(),
          .ApprovalDateYear = _approvalDate.Year->Text(),
          .ApprovalAuthPlace = _approvalAuthPlaceInput->Text()};
}

void VerifyRealNameViewVietnam::DateFields::OpenPicker() const {
  LogInfo("[MT] View VerifyRealNameViewVietnam On{}InputDaySelect Start", PickerName);
  // A date that parses is where the picker opens. If the fields are empty or do not parse, it
  // opens kSuggestedAge years back: on 29 February 2024 that is 28 February 2005.
  const auto entered = RealNameUtils::TryParseDate(Year->Text(), Month->Text(), Day->Text());
  // The callback takes a copy of the weak field pointers and names, not of the view, so it can
  // still run when the form is gone.
  kit::NativeUtil::Inst().CallShowDatePicker([fields = *this](DateTime date) { fields.Fill(date); },
                                             entered.value_or(DateTime::Now().AddYears(-kSuggestedAge)));
  LogInfo("[MT] View VerifyRealNameViewVietnam On{}InputDaySelect End", PickerName);
}

void VerifyRealNameViewVietnam::DateFields::Fill(DateTime date) const {
  LogInfo("[MT] View VerifyRealNameViewVietnam On{}DatePicked: {}", DateName, date.ToString());
  // The picker may outlive the form.
  if (!Day) return;
  // Written without leading zeros: 5 March 2000 gives "5", "3" and "2000". Day stands for all
  // three fields in the check above, as they belong to one window.
  Day->SetText(std::to_string(date.Day()));
  Month->SetText(std::to_string(date.Month()));
  Year->SetText(std::to_string(date.Year()));
}

}  // namespace quillmoor::realname
