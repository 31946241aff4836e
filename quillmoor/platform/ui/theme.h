#pragma once

#include <optional>
#include <string_view>

#include "quillmoor/platform/base/color.h"

// The named colours and styles of content/Theme, read at first use. Its sprites come through `LoadSprite`.

namespace quillmoor::ui {

struct TemplateNode;

std::optional<Color> ThemeColor(std::string_view name);

// The name begins with its dot. Null when there is no such style.
const TemplateNode* ThemeStyle(std::string_view name);

}  // namespace quillmoor::ui
