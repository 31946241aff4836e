/*
 * Types into the real-name forms by the paths of their widgets. The Vietnam form takes its two
 * dates through a separate picker window, which has to be gone before the form is used again.
 */
#include "launcher/identity_forms.h"

namespace quillmoor::launcher {
namespace {

// The caller has just clicked a date field, which opens the picker. Returns only when the picker
// has left the scene, so that the next step meets the form and not a closing window.
void PickDate(Tour& tour, std::string_view day, std::string_view month, std::string_view year) {
  tour.Type("DatePicker", "Date/Day", day);
  tour.Type("DatePicker", "Date/Month", month);
  tour.Type("DatePicker", "Date/Year", year);
  tour.Click("DatePicker", "Buttons/Pick");
  tour.Until("the date picker closes", [] { return !Scene::Find("DatePicker"); });
}

}  // namespace

void FillIdentity(Tour& tour, std::string_view name, std::string_view number) {
  tour.Type("VerifyRealNameView", "content/nameInput", name);
  tour.Type("VerifyRealNameView", "content/idInput", number);
  tour.Pass(kPause);
}

void FillVietnamIdentity(Tour& tour, std::string_view email) {
  constexpr std::string_view kForm = "VerifyRealNameViewVietnam";
  const std::string rows = "content/Scroll View/Viewport/Content/";
  tour.Type(kForm, rows + "nameInput/InputField", "Nguyễn Văn An");
  tour.Click(kForm, rows + "birthdayInput/dayInput");
  PickDate(tour, "5", "3", "2000");
  tour.Type(kForm, rows + "emailInput/InputField", email);
  tour.Type(kForm, rows + "phoneInput/InputField", "0912345678");
  tour.Type(kForm, rows + "addressInput/InputField", "12 Hàng Bạc, Hà Nội");
  tour.Type(kForm, rows + "idInput/InputField", "001200012345");
  // Brings the lower rows into view, as the approval date is clicked and not just typed into.
  tour.Scroll(kForm, "content/Scroll View", 2);
  tour.Click(kForm, rows + "approvalDateInput/dayInput");
  PickDate(tour, "1", "6", "2021");
  tour.Type(kForm, rows + "approvalAuthPlaceInput/InputField", "Hà Nội");
  tour.Pass(kPause);
}

}  // namespace quillmoor::launcher
