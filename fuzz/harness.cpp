/*
 * Feeds each input to one long-lived app, which the first input creates and process exit destroys.
 * The fuzzer's entry point copies the bytes into a string, and the target's Run then works on it
 * with the helpers here. Those that step frames or register releases use the shared `app` pointer,
 * so they may be called only once it is set, as it is throughout Run.
 */
#include "fuzz/harness.h"

#include <cstdint>
#include <cstdlib>
#include <thread>

#include <fmt/core.h>

#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/engine.h"
#include "testing/platform/temp_folder.h"

namespace quillmoor::fuzz {
namespace {

// Each scrambled key is made with the mask stored beside it, so a mask and its keys must change
// together.
kit::Settings MadeUpKeys() {
  constexpr char kMask[] = "scramble";
  const auto scrambled = [&](std::string_view key) { return kit::CryptUtil::EncryptXor(key, kMask); };
  return {.ScramblerPassword = kMask,
          .ScrambledDistroKey = scrambled("fuzzkey1"),
          .ScrambledIvText = scrambled("fuzziv12"),
          .ProjectKey = "fuzzkey1",
          .ScrambledRealNameCacheKey = scrambled("fuzzkey1"),
          .RealNameCacheKeyMask = kMask,
          .WebViewMessageKey = "0123456789abcdef"};
}

struct RunningApp {
  RunningApp() {
    for (const auto* folder : {"data", "assets"}) CreateFolders(Folder / folder);
    Running.emplace(EngineOptions{.App = {.Identifier = "com.quillmoor.fuzz",
                                          .Version = "1.0",
                                          .PersistentDataPath = Folder / "data",
                                          .PackagedAssetsPath = Folder / "assets",
                                          .ContentPath = QUILLMOOR_CONTENT_DIR}});
    kit::Settings::Install(MadeUpKeys());
  }

  test::TempFolder Folder;
  // Optional, so that the engine starts only after its folders exist. Members are destroyed in
  // reverse, so it also ends before Folder does.
  std::optional<Engine> Running;
  std::vector<std::function<void()>> Releases;
};

RunningApp* app = nullptr;

// Registered after the first input, so that it runs before the statics which that input made are destroyed.
void Quit() {
  for (const auto& release : app->Releases) release();
  delete app;
}

void RunInApp(const std::string& input) {
  const bool isFirst = !app;
  if (isFirst) app = new RunningApp;
  Run(input);
  if (isFirst) std::atexit(Quit);
}

}  // namespace

void Require(bool holds, std::string_view rule) {
  if (holds) return;
  fmt::print(stderr, "Broken rule: {}\n", rule);
  // Aborting, unlike throwing, cannot be swallowed by an enclosing Accepts.
  std::abort();
}

bool Accepts(const std::function<void()>& read) {
  try {
    read();
    return true;
  } catch (const Error&) {
    return false;
  }
}

void RunUntil(const std::function<bool()>& condition) {
  // A condition that already holds still costs one frame, and one that never holds loops until the
  // fuzzer reports a hang.
  for (app->Running->Step(); !condition(); app->Running->Step()) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

void StepFrame() {
  app->Running->Step();
}

void BeforeQuit(std::function<void()> release) {
  app->Releases.push_back(std::move(release));
}

}  // namespace quillmoor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillmoor::fuzz::RunInApp(std::string(data, data + size));
  return 0;
}
