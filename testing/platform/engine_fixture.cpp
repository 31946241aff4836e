/*
 * Sets up the folders, options and Java side of a simulated phone, and starts the engine on them.
 * Tests then drive it frame by frame: Step moves the clock and runs a frame, while RunUntil runs
 * frames with the clock standing still. The restarts destroy the engine and build a new one from
 * `Options`, so changes to the options take effect only there.
 */
#include "testing/platform/engine_fixture.h"

#include "host/desktop/content_folder.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/ui/input.h"

namespace quillmoor::test {

EngineFixture::EngineFixture() {
  for (const auto* folder : {"data", "files", "assets"}) CreateFolders(Folder / folder);
  Options.App = {.Identifier = "com.quillmoor.test", .Version = "1.0", .ContentPath = host::ContentFolder()};
  Options.Device = {.Platform = RuntimePlatform::Android,
                    .UniqueIdentifier = "u1",
                    .Name = "Test phone",
                    .Model = "Model T",
                    .OperatingSystem = "Android OS 13 / API-33"};
  UseFolder(Folder.Path());
  Running.emplace(Options);
}

void EngineFixture::Step(Duration time) {
  TestClock.Advance(time);
  Running->Step();
}

void EngineFixture::StepFrames(int count) {
  while (count-- > 0) Step();
}

// The last frame is cut to what remains: 50 ms in frames of 20 ms runs 20, 20 and 10. A time of
// zero runs no frame.
void EngineFixture::RunFor(Duration time, Duration frame) {
  for (; time > Duration::zero(); time -= frame) Step(std::min(time, frame));
}

bool EngineFixture::PressBack(SceneObject& window) {
  // The frame may destroy the window, so it is looked at afterwards only through a weak reference.
  const Weak shown = &window;
  Step();
  EXPECT_TRUE(ui::Input::Back()) << "nothing took the Back";
  Step();
  return !shown || !shown->ActiveInTree();
}

bool EngineFixture::BackCloses(SceneObject& window) {
  const Weak shown = &window;
  const bool closed = PressBack(window);
  // The result is already noted, so this does not alter it. A window that was merely hidden is
  // destroyed as well.
  if (shown) shown->Destroy();
  Step();
  return closed;
}

void EngineFixture::RunUntil(const std::function<bool()>& condition, std::source_location caller) {
  WaitUntil(condition, [this] { Running->Step(); }, caller);
}

void EngineFixture::Restart() {
  Running.reset();
  Running.emplace(Options);
}

void EngineFixture::RestartOn(const std::filesystem::path& folder) {
  // The old engine has to end before UseFolder replaces the Java side and the paths it was started
  // with.
  Running.reset();
  UseFolder(folder);
  Running.emplace(Options);
}

void EngineFixture::UseFolder(const std::filesystem::path& folder) {
  JavaSide = std::make_shared<host::JavaSide>(folder / "files");
  Options.Java = JavaSide;
  Options.App.PersistentDataPath = folder / "data";
  Options.App.PackagedAssetsPath = folder / "assets";
}

}  // namespace quillmoor::test
