#pragma once

#include <memory>
#include <string_view>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/component.h"

namespace quillmoor::kit {

// Finds the component classes that configuration names, among those registered. For the main thread.
class ReflectionUtil {
 public:
  // A class is no value, so this gives a new component of it that is not attached yet. Null, after an error line, when
  // no class has that name.
  static std::unique_ptr<Component> GetTypeInAllAssembly(std::string_view fullName) {
    auto component = ComponentClasses::Make(fullName);
    if (!component) LogError("Cannot Find Type {}", fullName);
    return component;
  }
};

}  // namespace quillmoor::kit
