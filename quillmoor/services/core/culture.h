#pragma once

#include <string>
#include <string_view>

namespace quillmoor::services {

// The language and the region of a culture's name: "zh" and "CN" of "zh-Hans-CN" or "zh_CN". A plain value.
struct Culture {
  static Culture Parse(std::string_view name);
  static Culture OfDevice();

  std::string Language;
  // Empty for a neutral culture, such as "zh-Hans".
  std::string Region;
};

}  // namespace quillmoor::services
