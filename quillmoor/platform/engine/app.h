#pragma once

#include <string>
#include <string_view>

#include "quillmoor/platform/base/event.h"

namespace quillmoor {

struct AppInfo {
  std::string Identifier;
  std::string Version;
  // The app's writable folder.
  std::string PersistentDataPath;
  // The read-only files that are packaged with the app as they are.
  std::string PackagedAssetsPath;
  // The folder behind Resources.
  std::string ContentPath;
};

// The running app. Any thread may call it. Without an engine its texts are empty and it is not playing. Its operations
// are in engine.cpp.
class App {
 public:
  static AppInfo Info();
  static std::string Identifier() { return Info().Identifier; }
  static std::string Version() { return Info().Version; }
  static std::string PersistentDataPath() { return Info().PersistentDataPath; }
  static std::string PackagedAssetsPath() { return Info().PackagedAssetsPath; }

  // From the engine's construction until it has begun to shut down.
  static bool IsPlaying();
  static bool HasFocus();

  // For an entry point that is main thread only: throws an InvalidOperation error that names the operation and says
  // what to do, when there is no engine, or the caller is on another thread than the one that made it.
  static void RequireMainThread(std::string_view operation);

  // Only asks: whoever drives the engine ends it after the frame.
  static void Quit();
  static bool QuitRequested();

  // Asks the host to show the address in the system browser.
  static void OpenUrl(const std::string& url) { OnOpenUrl().Raise(url); }
  static Event<const std::string&>& OnOpenUrl();
};

}  // namespace quillmoor
