#pragma once

#include <chrono>
#include <functional>
#include <source_location>

#include "quillmoor/platform/async/task.h"

namespace quillmoor::test {

// Calls `step` until the condition holds, or until `limit` of real time has passed: false then. For waits that a fault
// would make endless, where the test goes on to end what it waited for.
bool HoldsWithin(
    std::chrono::nanoseconds limit, const std::function<bool()>& condition, const std::function<void()>& step = [] {});

// Calls `step` until the condition holds. Throws, which fails the test, after a minute of real time.
void WaitUntil(const std::function<bool()>& condition, const std::function<void()>& step = RunMainThreadQueue,
               std::source_location caller = std::source_location::current());

// Serves the main thread's queue until the task is done, and gives its value or throws its error.
template <class T>
T Await(const Task<T>& task, std::source_location caller = std::source_location::current()) {
  WaitUntil([&] { return task.IsDone(); }, RunMainThreadQueue, caller);
  return task.Get();
}

// Like Await, but gives the task's error, or null.
template <class T>
std::exception_ptr AwaitFailure(const Task<T>& task, std::source_location caller = std::source_location::current()) {
  Await(Settled(task), caller);
  return task.Failure();
}

// The kind of the error that `work` throws, if it does.
std::optional<ErrorKind> KindThrownBy(const std::function<void()>& work);

}  // namespace quillmoor::test
