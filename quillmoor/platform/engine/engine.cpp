#include "quillmoor/platform/engine/engine.h"

#include <atomic>

#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/engine/frame_loop.h"
#include "quillmoor/platform/engine/java.h"
#include "quillmoor/platform/engine/preferences.h"
#include "quillmoor/platform/engine/scene_state.h"

// The operations of Engine, and those of App and of Java that read the running engine, which app.h and java.h declare.

namespace quillmoor {
namespace {

using detail::SceneState;

struct AppState {
  std::atomic<bool> Playing = false;
  std::atomic<bool> Focused = true;
  std::atomic<bool> QuitRequested = false;
  Event<const std::string&> OpenUrl;
};

AppStatic<AppState> app;

// Not an AppStatic: the destructors of those may still need the app's folders and its Java side.
constinit Guarded<std::shared_ptr<const EngineOptions>> running;

// A hook may make new objects as the old ones go, but not for ever.
void DestroyScene() {
  constexpr int kMostRounds = 8;
  for (int round = 0; round < kMostRounds && !Scene::Roots().empty(); ++round) {
    for (auto* root : std::vector(Scene::Roots())) root->DestroyNow();
  }
  SceneState::Get().EndFrame();
}

}  // namespace

AppInfo App::Info() {
  const auto options = running.Get();
  return options ? options->App : AppInfo();
}

bool App::IsPlaying() {
  return app->Playing;
}
bool App::HasFocus() {
  return app->Focused;
}
void App::Quit() {
  app->QuitRequested = true;
}
bool App::QuitRequested() {
  return app->QuitRequested;
}
Event<const std::string&>& App::OnOpenUrl() {
  return app->OpenUrl;
}

void App::RequireMainThread(std::string_view operation) {
  if (!running.Get()) {
    throw Error(ErrorKind::InvalidOperation,
                fmt::format("{} needs a running Engine, and there is none: make the Engine first, on the thread that "
                            "is to be the main thread, and start the library after it on that thread",
                            operation));
  }
  if (!IsMainThread()) {
    throw Error(
        ErrorKind::InvalidOperation,
        fmt::format("{} is main thread only, and was called on another thread: call it on the thread that "
                    "made the Engine, to which PostToMainThread, or co_await MainThread() in a coroutine, leads",
                    operation));
  }
}

bool Java::IsAvailable() {
  const auto options = running.Get();
  return options && options->Java;
}

std::shared_ptr<JavaBridge> Java::Bridge() {
  const auto options = running.Get();
  if (!options || !options->Java) throw JavaError("There is no Java VM", ErrorKind::NotSupported);
  return options->Java;
}

Engine::Engine(EngineOptions options) {
  if (running.Get()) throw Error(ErrorKind::InvalidOperation, "An engine is already running.");
  BindMainThread();
  Device::Edit([&](DeviceFacts& facts) { facts = options.Device; });
  running.Set(std::make_shared<EngineOptions>(std::move(options)));
  detail::StartFrameClocks();
  app->Playing = true;
  // What an earlier run was killed in the middle of writing. It may take a while in a large folder.
  if (const auto folder = App::PersistentDataPath(); !folder.empty()) {
    PostToWorker([folder] { RemoveLeftoverReplacements(folder); });
  }
}

Engine::~Engine() {
  SceneState::Get().Call(SceneState::Hook::Quit);
  app->Playing = false;
  DestroyScene();
  Preferences::Save();
  ShutDownAsync();
  running.Set(nullptr);
}

void Engine::Start(const StartUpHooks& hooks) {
  for (const auto& hook : hooks.BeforeFirstScene) LogFailureOf(hook);
  if (hooks.BuildFirstScene) LogFailureOf(hooks.BuildFirstScene);
  for (const auto& hook : hooks.AfterFirstScene) LogFailureOf(hook);
}

void Engine::Step() {
  if (std::exchange(_inFrame, true)) throw Error(ErrorKind::InvalidOperation, "A frame cannot run inside a frame.");
  const ScopeExit leave([this] { _inFrame = false; });
  detail::RunFrame();
}

void Engine::SetFocus(bool focused) {
  if (app->Focused.exchange(focused) == focused) return;
  SceneState::Get().Call(focused ? SceneState::Hook::FocusGained : SceneState::Hook::FocusLost);
  if (!focused) Preferences::Save();
}

}  // namespace quillmoor
