#pragma once

#include <string>

#include "quillmoor/platform/engine/component.h"

namespace quillmoor::realname {

// The anti-addiction notice, of which there is at most one. Main thread only.
class AntiAddictionView final : public Component {
 public:
  // With `justNotice` it can be acknowledged; otherwise it offers the ways out that the configuration allows.
  static AntiAddictionView& Show(const std::string& text, bool justNotice);
};

}  // namespace quillmoor::realname
