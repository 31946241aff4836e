#pragma once

#include <map>
#include <string>

#include "quillmoor/platform/json/fields.h"

namespace quillmoor::kit {

// A small record that the app keeps, encrypted, in its internal files folder. For the main thread.
struct EngineStates {
  // What is stored. When that is missing or unreadable, an empty record takes its place at once.
  static EngineStates GetStates();

  void SaveStates() const;

  // Empties `States`, leaves the flags, and saves.
  void ClearStates();

  bool NeedAgreePrivatePolicy = false;
  bool HasAgreePrivatePolicy = false;
  std::map<std::string, std::string> States;
};
constexpr auto JsonFields(Tag<EngineStates>) {
  return Fields(Field("NeedAgreePrivatePolicy", &EngineStates::NeedAgreePrivatePolicy),
                Field("HasAgreePrivatePolicy", &EngineStates::HasAgreePrivatePolicy),
                Field("States", &EngineStates::States));
}

}  // namespace quillmoor::kit
