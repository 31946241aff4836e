/*
 * Puts a desktop window in place of Android's date dialog. It hooks the dialog's `show`, reads the
 * date on offer back from the recorded constructor calls, fills three text fields with it, and
 * passes a valid choice to the phone's services.
 */
#include "launcher/date_picker.h"

#include <algorithm>

#include "quillmoor/platform/ui/canvas.h"
#include "quillmoor/platform/ui/controls.h"
#include "quillmoor/platform/ui/input_field.h"
#include "quillmoor/platform/ui/label.h"
#include "quillmoor/realname/time/real_name_utils.h"

namespace quillmoor::launcher {
namespace {

// Serves both the hook and the search for the constructor call, so the two cannot drift apart.
constexpr std::string_view kDialogClass = "android.app.DatePickerDialog";

// Above the library's own windows, as the phone's dialogs are, and below its toasts.
constexpr int kPickerSortingOrder = 35000;

struct Offered {
  int Year = 0;
  int Month = 0;
  int Day = 0;
};

// What the dialog that is being shown was made with: the activity, a theme, the listener, then the year, the month
// from 0 and the day.
Offered OfferedBy(const host::JavaSide& java) {
  const auto made = java.Calls("<init>");
  // "<init>" covers constructors of every class, hence the filter by target. The search runs from
  // the newest call, or an earlier dialog's date would be offered.
  const auto dialog = std::ranges::find(made.rbegin(), made.rend(), kDialogClass, &host::JavaCall::Target);
  if (dialog == made.rend()) throw Error(ErrorKind::InvalidOperation, "no date picker was made");
  const auto part = [&](std::size_t at) { return dialog->Args.at(at).As<std::int32_t>(); };
  // Arguments 2000, 0 and 31 give 31 January 2000.
  return {.Year = part(3), .Month = part(4) + 1, .Day = part(5)};
}

ui::InputField& Part(SceneObject& window, std::string_view name) {
  return ui::Find<ui::InputField>(window, "Date/" + std::string(name));
}

void Open(Phone& phone, Lobby& lobby) {
  const auto offered = OfferedBy(*phone.Java);
  auto& window = lobby.OpenWindow("Launcher/DatePicker");
  window.GetComponent<ui::Canvas>()->SortingOrder = kPickerSortingOrder;
  Part(window, "Day").SetText(std::to_string(offered.Day));
  Part(window, "Month").SetText(std::to_string(offered.Month));
  Part(window, "Year").SetText(std::to_string(offered.Year));
  // Closes without calling `PickDate`, so no date is reported.
  ui::Find<ui::Button>(window, "Buttons/Cancel").OnClick.Add([&window] { window.Destroy(); });
  ui::Find<ui::Button>(window, "Buttons/Pick").OnClick.Add([&window, &services = phone.Services] {
    const auto date = realname::RealNameUtils::TryParseDate(Part(window, "Year").Text(), Part(window, "Month").Text(),
                                                            Part(window, "Day").Text());
    // Set on every try, so the message also goes away again. For 30 February it appears, and the
    // window stays open for a correction.
    ui::Child(window, "NoSuchDay").SetActive(!date);
    if (!date) return;
    window.Destroy();
    services.PickDate(date->Year(), date->Month(), date->Day());
  });
}

}  // namespace

void OpenDatePickers(Phone& phone, Lobby& lobby) {
  // `show` returns nothing in Java, hence the empty value.
  phone.Java->Class(std::string(kDialogClass)).On("show", [&phone, &lobby](const JavaArgs&) {
    Open(phone, lobby);
    return JavaValue();
  });
}

}  // namespace quillmoor::launcher
