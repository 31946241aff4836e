#include "launcher/identity_forms.h"

namespace quillmoor::launcher {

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
  tour.Game().Phone().Services.PickDate(2000, 3, 5);
  tour.Type(kForm, rows + "emailInput/InputField", email);
  tour.Type(kForm, rows + "phoneInput/InputField", "0912345678");
  tour.Type(kForm, rows + "addressInput/InputField", "12 Hàng Bạc, Hà Nội");
  tour.Type(kForm, rows + "idInput/InputField", "001200012345");
  tour.Scroll(kForm, "content/Scroll View", 2);
  tour.Click(kForm, rows + "approvalDateInput/dayInput");
  tour.Game().Phone().Services.PickDate(2021, 6, 1);
  tour.Type(kForm, rows + "approvalAuthPlaceInput/InputField", "Hà Nội");
  tour.Pass(kPause);
}

}  // namespace quillmoor::launcher
