#include "quillmoor/services/core/culture.h"

#include <algorithm>

#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/device.h"

namespace quillmoor::services {

Culture Culture::Parse(std::string_view name) {
  // Scripts and variants have longer names than any region.
  constexpr std::size_t kLongestRegion = 3;
  const auto parts = Split(ReplaceAll(name, "_", "-"), '-');
  const auto region =
      std::find_if(parts.begin() + 1, parts.end(), [](const auto& part) { return part.size() <= kLongestRegion; });
  return {ToLower(parts.front()), region == parts.end() ? "" : ToUpper(*region)};
}

Culture Culture::OfDevice() {
  return Parse(Device::Facts().CultureName);
}

}  // namespace quillmoor::services
