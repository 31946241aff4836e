#pragma once

#include <exception>
#include <string_view>
#include <type_traits>

#include "quillmoor/platform/base/app_static.h"

// What the tables of static events are made of.

namespace quillmoor::accounts::detail {

// The one event, for this run of the app, that belongs to the function `Accessor`.
template <auto Accessor>
auto& StaticEventOf() {
  static AppStatic<std::remove_reference_t<decltype(Accessor())>> event;
  // Called as a member, since `*event` would look for operators in every payload type and so need each one complete.
  return event.operator*();
}

void LogHandlerFailure(std::string_view name, const std::exception_ptr& error);

// Logs what a handler throws, as "<name> Get Err:<error>".
template <class E, class... Args>
void RaiseGuarded(std::string_view name, const E& event, const Args&... args) {
  try {
    event.Raise(args...);
  } catch (...) {
    LogHandlerFailure(name, std::current_exception());
  }
}

}  // namespace quillmoor::accounts::detail
