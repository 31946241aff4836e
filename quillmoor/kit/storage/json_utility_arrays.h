#pragma once

#include <vector>

#include "quillmoor/platform/json/json.h"

namespace quillmoor::kit {

// An array as the JSON object {"Items": [...]}. Any thread may call it.
class JsonUtilityArrays {
 public:
  template <class T>
  struct Wrapper {
    friend constexpr auto JsonFields(Tag<Wrapper>) { return Fields(Field("Items", &Wrapper::Items)); }

    std::vector<T> Items;
  };

  template <class T>
  static std::vector<T> FromJson(std::string_view text) {
    return json::Read<Wrapper<T>>(text).Items;
  }

  template <class T>
  static std::string ToJson(std::vector<T> array, bool prettyPrint = false) {
    return json::Write(Wrapper<T>{std::move(array)}, {.Indented = prettyPrint});
  }
};

}  // namespace quillmoor::kit
