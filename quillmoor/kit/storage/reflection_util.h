#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/component.h"
#include "quillmoor/platform/engine/registered_classes.h"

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

  // The names of the classes that carry a marker, which a class does by deriving from it.
  template <class Marker>
  static std::vector<std::string> GetAllTypesWithAttribute() {
    auto names = RegisteredClassNames();
    std::erase_if(names, [](const auto& name) { return !dynamic_cast<Marker*>(ComponentClasses::Make(name).get()); });
    return names;
  }
};

}  // namespace quillmoor::kit
