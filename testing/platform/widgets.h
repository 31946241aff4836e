#pragma once

#include <string_view>

#include "host/desktop/player.h"

namespace quillmoor::test {

using host::Click, host::ClickAgain, host::ClickText, host::Drag, host::PressOn, host::ReleaseOn, host::TypeInto,
    host::Wheel;
using host::IsReachable, host::IsShown, host::TextOf;

// Draws the screen to <name>.png in the folder that the environment variable QUILLMOOR_SCREENSHOTS names, if it is set.
void SaveScreenshot(std::string_view name);

}  // namespace quillmoor::test
