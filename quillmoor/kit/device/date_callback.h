#pragma once

#include <functional>
#include <memory>

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/engine/java.h"

namespace quillmoor::kit {

// Carries the first answer of an Android date picker to the main thread. Make it with make_shared; main thread only.
class DateCallback : public std::enable_shared_from_this<DateCallback> {
 public:
  explicit DateCallback(std::function<void(DateTime)> onDateSet) : _onDateSet(std::move(onDateSet)) {}

  // The dialog's listener, which keeps this object alive.
  JavaObject AsListener();

  // Any thread. The month counts from 0.
  void onDateSet(int year, int monthOfYear, int dayOfMonth);

  void Dispose() { _onDateSet = nullptr; }

 private:
  std::function<void(DateTime)> _onDateSet;
};

}  // namespace quillmoor::kit
