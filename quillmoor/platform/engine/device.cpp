/*
 * Keeps the device's facts and the screen's state in two guarded records, which hold defaults
 * until somebody writes to them. Readers take a copy or a single field, and writers change the
 * record in place under its guard, so fields that are set together are seen together. The names of
 * the enums come from the descriptions below, through one shared lookup.
 */
#include "quillmoor/platform/engine/device.h"

#include <utility>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/enum_names.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor {

// These lists feed MemberName: an enumerator added to the header but not here would be named
// "Unknown".
BOOST_DESCRIBE_ENUM(Reachability, NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork)
BOOST_DESCRIBE_ENUM(ScreenOrientation, Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight,
                    AutoRotation)
BOOST_DESCRIBE_ENUM(SystemLanguage, Arabic, Chinese, ChineseSimplified, ChineseTraditional, Dutch, English, French,
                    German, Indonesian, Italian, Japanese, Korean, Polish, Portuguese, Russian, Spanish, Thai, Turkish,
                    Vietnamese, Unknown)

namespace {

struct ScreenState {
  int Width = 1280;
  int Height = 720;
  ScreenOrientation Orientation = ScreenOrientation::LandscapeLeft;
  ScreenInsets Insets;
};

AppStatic<Guarded<DeviceFacts>> deviceFacts;
AppStatic<Guarded<ScreenState>> screenState;

template <class E>
std::string_view MemberName(E value) {
  for (const auto& member : MembersOf<E>()) {
    if (member.Value == static_cast<std::int64_t>(value)) return member.Name;
  }
  return "Unknown";
}

// Portrait wants height as the longer side and landscape wants width: 1280 by 720 needs turning
// for Portrait, 720 by 1280 does not. A square never does, nor do Unknown and AutoRotation.
bool NeedsTurning(const ScreenState& screen) {
  using enum ScreenOrientation;
  if (screen.Orientation == Portrait || screen.Orientation == PortraitUpsideDown) return screen.Width > screen.Height;
  return (screen.Orientation == LandscapeLeft || screen.Orientation == LandscapeRight) && screen.Width < screen.Height;
}

}  // namespace

std::string_view NameOf(Reachability reachability) {
  return MemberName(reachability);
}

std::string_view NameOf(ScreenOrientation orientation) {
  return MemberName(orientation);
}

std::string_view NameOf(SystemLanguage language) {
  return MemberName(language);
}

DeviceFacts Device::Facts() {
  return deviceFacts->Get();
}

void Device::Edit(const std::function<void(DeviceFacts&)>& edit) {
  deviceFacts->With(edit);
}

RuntimePlatform Device::Platform() {
  // Picks the one field under the guard, which spares copying all the strings.
  return deviceFacts->With([](const DeviceFacts& facts) { return facts.Platform; });
}

Reachability Device::InternetReachability() {
  return deviceFacts->With([](const DeviceFacts& facts) { return facts.Network; });
}

void Device::SetInternetReachability(Reachability reachability) {
  Edit([&](DeviceFacts& facts) { facts.Network = reachability; });
}

int Screen::Width() {
  return screenState->Get().Width;
}

int Screen::Height() {
  return screenState->Get().Height;
}

// Leaves the orientation alone, even if the new sides do not match it.
void Screen::SetSize(int width, int height) {
  screenState->With([&](ScreenState& screen) {
    screen.Width = width;
    screen.Height = height;
  });
}

ScreenOrientation Screen::Orientation() {
  return screenState->Get().Orientation;
}

void Screen::SetOrientation(ScreenOrientation orientation) {
  screenState->With([&](ScreenState& screen) {
    screen.Orientation = orientation;
    // Orientation and sides change in one step, so no reader sees Portrait with the landscape
    // size. Setting the same orientation again swaps nothing.
    if (NeedsTurning(screen)) std::swap(screen.Width, screen.Height);
  });
}

ScreenArea Screen::SafeArea() {
  // One copy keeps the size and the insets consistent while another thread turns the screen. The
  // names bind by position, so they must follow the order of the fields in ScreenState.
  const auto [width, height, orientation, insets] = screenState->Get();
  // The origin is at the bottom left, so the top inset only lowers the height. On 1280 by 720,
  // insets of 40 left, 20 right and 10 bottom give 40, 10, 1220, 710.
  return {insets.Left, insets.Bottom, width - insets.Left - insets.Right, height - insets.Top - insets.Bottom};
}

void Screen::SetInsets(ScreenInsets insets) {
  screenState->With([&](ScreenState& screen) { screen.Insets = insets; });
}

}  // namespace quillmoor
