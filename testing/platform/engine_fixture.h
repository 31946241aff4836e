#pragma once

#include <gmock/gmock.h>

#include "host/android/java_side.h"
#include "quillmoor/platform/engine/engine.h"
#include "quillmoor/platform/engine/scene.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/temp_folder.h"
#include "testing/platform/wait.h"

namespace quillmoor::test {

// A running app on an Android phone: a data folder of its own, the repository's content, a scripted Java side, and a
// clock that moves only when the test says so.
class EngineFixture : public ::testing::Test {
 protected:
  static constexpr Duration kFrame = std::chrono::milliseconds(20);

  EngineFixture();

  // Moves the clock and runs one frame.
  void Step(Duration time = kFrame);
  void StepFrames(int count);
  // Runs frames of length `frame` until `time` has passed.
  void RunFor(Duration time, Duration frame = kFrame);

  // Gives `window` a frame to show, presses the phone's Back, which something must take, and runs a frame: true when
  // that closed the window, destroying or hiding it.
  bool PressBack(SceneObject& window);
  // The same, and a window that stays is destroyed, so that the next Back finds what lies below it.
  bool BackCloses(SceneObject& window);

  // Run frames while other threads do their work. The clock stands still, so nothing times out however slow they are.
  void RunUntil(const std::function<bool()>& condition, std::source_location caller = std::source_location::current());

  template <class T>
  T Await(const Task<T>& task, std::source_location caller = std::source_location::current()) {
    RunUntil([&] { return task.IsDone(); }, caller);
    return task.Get();
  }

  template <class T>
  std::exception_ptr AwaitFailure(const Task<T>& task, std::source_location caller = std::source_location::current()) {
    Await(Settled(task), caller);
    return task.Failure();
  }

  // Quits, and starts anew on the same files with `Options` as they are now. The Java side keeps its scripts.
  void Restart();
  // Quits, and starts anew on the files of the fixture whose Folder is `folder`, such as one in another process. The
  // Java side starts anew too, without scripts.
  void RestartOn(const std::filesystem::path& folder);

  LogCapture Log;
  TempFolder Folder;
  ManualClock TestClock;
  std::shared_ptr<host::JavaSide> JavaSide;
  EngineOptions Options;
  std::optional<Engine> Running;

 private:
  void UseFolder(const std::filesystem::path& folder);
};

}  // namespace quillmoor::test
