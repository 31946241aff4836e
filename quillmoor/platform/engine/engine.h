#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/engine/device.h"

namespace quillmoor {

class JavaBridge;

struct EngineOptions {
  AppInfo App;
  DeviceFacts Device;
  // Absent where there is no Java VM.
  std::shared_ptr<JavaBridge> Java;
};

struct StartUpHooks {
  std::vector<std::function<void()>> BeforeFirstScene;
  std::function<void()> BuildFirstScene;
  std::vector<std::function<void()>> AfterFirstScene;
};

// One run of the app, driven frame by frame by its host. There is at most one at a time, and the thread that makes it
// becomes the main thread. Destroying it quits: the quit hooks run, the scene is destroyed, the preferences are saved,
// and all pending work and process-wide state go.
class Engine {
 public:
  explicit Engine(EngineOptions options);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // A hook that throws is logged, and the others still run.
  void Start(const StartUpHooks& hooks);

  // Runs one frame, as long as the clock has moved since the last: work posted to the main thread, start hooks, the
  // fixed steps that are due, updates, routines, late updates, the end of the frame, and then destruction.
  void Step();

  // Losing the focus saves the preferences, as the system may end the app without further notice.
  void SetFocus(bool focused);

 private:
  bool _inFrame = false;
};

}  // namespace quillmoor
