#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/base/error.h"

// What the fuzz targets share. A finding is a sanitizer report, a hang, a failed `Require`, or an exception that leaves
// `Run`. All inputs meet one running app, on its main thread, with keys in its settings and folders of its own.

namespace quillmoor::fuzz {

// Each target defines this.
void Run(const std::string& input);

void Require(bool holds, std::string_view rule);

// Tells whether `read` took the input. Throwing an Error is the one proper way to refuse it.
bool Accepts(const std::function<void()>& read);

// Runs frames, at least one, until the condition holds.
void RunUntil(const std::function<bool()>& condition);

// Runs one frame.
void StepFrame();

template <class T>
T Await(const Task<T>& task) {
  RunUntil([&] { return task.IsDone(); });
  return task.Get();
}

// Calls `release` when the process exits, while the app still runs.
void BeforeQuit(std::function<void()> release);

// The one T that all inputs share, made at first use.
template <class T>
T& Shared() {
  static T* const instance = [] {
    auto* made = new T;
    BeforeQuit([made] { delete made; });
    return made;
  }();
  return *instance;
}

}  // namespace quillmoor::fuzz
