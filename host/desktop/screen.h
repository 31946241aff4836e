#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "quillmoor/platform/base/bitmap.h"

// The engine's screen on a desktop: drawn off screen, or in a window with mouse and keyboard. Main thread only, while
// an engine runs.

namespace quillmoor {
class Engine;
}

namespace quillmoor::host {

// Has the widgets measure their texts with the fonts that are drawn. Call it once the engine exists and before the
// first window opens.
void UseDesktopFonts();

// All canvases over the backdrop that stands in for the game, at the size of the engine's screen.
Bitmap RenderScreen();

// Throws an Io error when the file cannot be written.
void SavePng(const Bitmap& picture, const std::string& path);

// Has ui::ImageLoader decode what SDL can, for this run of the app.
void UseDesktopImageDecoder();

// A window's place on a display, in pixels from the display's upper-left corner.
struct WindowPlace {
  glm::ivec2 Position{0, 0};
  glm::ivec2 Size{0, 0};

  bool operator==(const WindowPlace&) const = default;
};

// Centres a window of that size on the usable area, scaled down to fit there, keeping its shape, where it is larger.
WindowPlace PlaceWindow(glm::ivec2 size, const WindowPlace& usable);

class DesktopWindow {
 public:
  static bool HasDisplay();

  // Opens at the size of the engine's screen, which from then on follows the window. Throws when that fails.
  DesktopWindow(Engine& engine, const std::string& title);
  ~DesktopWindow();

  // Hands the pending events to the widgets and the engine. Closing the window asks the app to quit, and Escape is
  // the phone's Back key.
  void PumpEvents();

  // Draws all canvases and waits until the next frame is due. When the game has turned the screen, the window turns
  // with it and is centred on the display; a screen larger than the display is made smaller, keeping its shape, so
  // that all of it shows. Turning it back gives back the size it had.
  void Present();

  std::function<void()> OnBack;

  // In pixels, as the system has it.
  glm::ivec2 Size() const;

 private:
  struct State;
  void Place();

  std::unique_ptr<State> _state;
};

}  // namespace quillmoor::host
