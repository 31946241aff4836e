#include "quillmoor/kit/agents/sdk_callback.h"

#include <fmt/core.h>

namespace quillmoor::kit {

std::string ParamLogin::ToString() const {
  std::string text = "ParamLogin";
  for (const auto& [label, value] : {std::pair("name", &name), {"uid", &uid}, {"email", &email}, {"extra", &extra}}) {
    if (*value && !(*value)->empty()) text += fmt::format(" {}:{}", label, **value);
  }
  return text;
}

bool SdkCallback::IsUmpFormRequired() const {
  const auto hook = isUmpFormRequired;
  return hook && hook();
}

void SdkCallback::ShowUmpPrivacyForm() const {
  if (const auto hook = showUmpPrivacyForm) hook();
}

}  // namespace quillmoor::kit
