/*
 * Puts the engine's screen on a desktop, either into a Bitmap through SDL's software renderer or
 * into a window, and turns SDL events into widget and engine input. In a window, PumpEvents sorts
 * the pending events and Present then draws and waits out the frame. The two sides meet in
 * WindowSizes: a resize by the player is copied to Screen, while a change of Screen by the game
 * makes Present move the window. Bitmaps and widgets count rows from the bottom, SDL from the top,
 * so positions and pictures are flipped on the way.
 */
#include "host/desktop/screen.h"

#include <algorithm>
#include <array>

#include <SDL_image.h>
#include <glm/common.hpp>

#include "host/desktop/decoding_process.h"
#include "host/desktop/fonts.h"
#include "host/desktop/sdl_painter.h"
#include "quillmoor/platform/engine/engine.h"
#include "quillmoor/platform/engine/keyboard.h"
#include "quillmoor/platform/ui/image_loader.h"
#include "quillmoor/platform/ui/input.h"

namespace quillmoor::host {
namespace {

constexpr std::pair<SDL_Keycode, ui::Key> kKeys[] = {
    {SDLK_BACKSPACE, ui::Key::Backspace}, {SDLK_DELETE, ui::Key::Delete},  {SDLK_LEFT, ui::Key::Left},
    {SDLK_RIGHT, ui::Key::Right},         {SDLK_HOME, ui::Key::Home},      {SDLK_END, ui::Key::End},
    {SDLK_RETURN, ui::Key::Enter},        {SDLK_KP_ENTER, ui::Key::Enter}, {SDLK_TAB, ui::Key::Tab},
};

// The top row of a window 720 pixels high, y = 0, becomes 719, and its bottom row, 719, becomes 0.
// This relies on Screen having the window's size.
glm::vec2 FromWindow(int x, int y) {
  return {x, Screen::Height() - 1 - y};
}

// Pasting hands the clipboard over as typed text. V is not in kKeys, so the loop below then adds
// no key press of its own.
void PressKey(const SDL_Keysym& key) {
  if (key.sym == SDLK_v && (key.mod & KMOD_CTRL)) {
    const std::unique_ptr<char, void (*)(void*)> clipboard(SDL_GetClipboardText(), SDL_free);
    ui::Input::Type(clipboard.get());
  }
  for (const auto& [code, meaning] : kKeys) {
    if (code == key.sym) ui::Input::Press(meaning);
  }
}

// SDL's codes for the letters follow one another, so SDLK_c gives 'A' + 2, which is 'C'. Other
// keys are ignored.
void TrackLetter(SDL_Keycode code, void (*track)(char)) {
  if (code >= SDLK_a && code <= SDLK_z) track(static_cast<char>('A' + code - SDLK_a));
}

void FeedInput(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        ui::Input::PointerDown(FromWindow(event.button.x, event.button.y), event.button.clicks);
      }
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) ui::Input::PointerUp(FromWindow(event.button.x, event.button.y));
      return;
    case SDL_MOUSEMOTION:
      return ui::Input::PointerMove(FromWindow(event.motion.x, event.motion.y));
    case SDL_MOUSEWHEEL:
      return ui::Input::Wheel(FromWindow(event.wheel.mouseX, event.wheel.mouseY), event.wheel.preciseY);
    case SDL_TEXTINPUT:
      return ui::Input::Type(event.text.text);
    case SDL_KEYDOWN:
      // The letter is tracked as a held key only; the text it writes comes as an SDL_TEXTINPUT
      // event of its own.
      TrackLetter(event.key.keysym.sym, Keyboard::Press);
      return PressKey(event.key.keysym);
    case SDL_KEYUP:
      return TrackLetter(event.key.keysym.sym, Keyboard::Release);
  }
}

glm::ivec2 ScreenSize() {
  return {Screen::Width(), Screen::Height()};
}

glm::ivec2 Turned(glm::ivec2 size) {
  return {size.y, size.x};
}

// The size that the window is asked to have last, and the size that the screen asked for then.
struct WindowSizes {
  glm::ivec2 Shown{0, 0};
  glm::ivec2 Asked{0, 0};
};

// Screen::SetSize comes last, so that the size from the event is the one that stands after the
// change of orientation. A square window counts as Portrait.
void FollowWindow(const SDL_WindowEvent& event, Engine& engine, WindowSizes& sizes) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // The player's own resize; the one that follows a placement repeats its size.
      if (glm::ivec2(event.data1, event.data2) != sizes.Shown) sizes.Asked = {event.data1, event.data2};
      // With Shown equal to the new screen size, the next Present finds nothing to place and
      // leaves the window where the player put it.
      sizes.Shown = {event.data1, event.data2};
      Screen::SetOrientation(event.data1 > event.data2 ? ScreenOrientation::LandscapeLeft
                                                       : ScreenOrientation::Portrait);
      return Screen::SetSize(event.data1, event.data2);
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return engine.SetFocus(true);
    case SDL_WINDOWEVENT_FOCUS_LOST:
      return engine.SetFocus(false);
  }
}

// Without a window manager there are no borders.
WindowPlace UsableAreaFor(SDL_Window& window) {
  SDL_Rect bounds;
  // SDL gives a negative index on failure, and the first display is then taken.
  const int display = std::max(SDL_GetWindowDisplayIndex(&window), 0);
  if (SDL_GetDisplayUsableBounds(display, &bounds) != 0 && SDL_GetDisplayBounds(display, &bounds) != 0) {
    return {{0, 0}, {Screen::Width(), Screen::Height()}};
  }
  // SDL positions a window by its inside, without the borders. On a display of 1280x800, a title
  // bar of 30 pixels leaves 1280x770 starting at y = 30.
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowBordersSize(&window, &top, &left, &bottom, &right);
  return {{bounds.x + left, bounds.y + top}, {bounds.w - left - right, bounds.h - top - bottom}};
}

struct Video {
  Video() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) ThrowSdlError("reach the display");
  }
  Video(const Video&) = delete;
  ~Video() { SDL_Quit(); }
};

// Caps the window at about 62 frames a second.
constexpr Uint64 kFrameMilliseconds = 16;

// A thread has one GL context at a time, and the main thread's belongs to the graphics device.
Owned<SDL_Renderer> SoftwareRendererFor(SDL_Window& window) {
  // Even a software renderer may show its result through an accelerated framebuffer, which would
  // bring in a GL context. The hint must be set before the renderer is made.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return Own(SDL_CreateRenderer(&window, -1, SDL_RENDERER_SOFTWARE), SDL_DestroyRenderer, "draw in the window");
}

}  // namespace

void UseDesktopFonts() {
  ui::InstallFontMetrics(Fonts::Shared());
}

// The renderer writes straight into the memory of `topDown`, which is declared first and so
// outlives the surface and the renderer.
Bitmap RenderScreen() {
  Bitmap topDown(Screen::Width(), Screen::Height());
  const auto surface = SurfaceOver(topDown);
  const auto renderer = Own(SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer, "draw off screen");
  SdlPainter(*renderer).DrawScreen();
  // SDL queues its drawing commands; without the flush some might not be in the bitmap yet when it
  // is copied.
  SDL_RenderFlush(renderer.get());
  return topDown.UpsideDown();
}

void SavePng(const Bitmap& picture, const std::string& path) {
  Bitmap topDown = picture.UpsideDown();
  if (IMG_SavePNG(SurfaceOver(topDown).get(), path.c_str()) != 0) ThrowSdlError("write " + path);
}

WindowPlace PlaceWindow(glm::ivec2 size, const WindowPlace& usable) {
  // At least one pixel each way, here and for the result, so that a display eaten up by borders
  // still gives a window that can exist.
  const glm::vec2 room = glm::max(usable.Size, glm::ivec2(1, 1));
  // The 1 keeps a small window from being enlarged. For 720x1280 on 1280x800 the other two are
  // 1.78 and 0.625, so the window becomes 450x800.
  const float scale = std::min({1.f, room.x / std::max(size.x, 1), room.y / std::max(size.y, 1)});
  const glm::ivec2 fitted = glm::max(glm::ivec2(glm::vec2(size) * scale), glm::ivec2(1, 1));
  return {usable.Position + (usable.Size - fitted) / 2, fitted};
}

void UseDesktopImageDecoder() {
  ui::ImageLoader::InstallDecoder(
      [](std::string_view bytes, const ui::DecodeRequest& request) { return DecodePictureInEnvelope(bytes, request); });
}

// The order of the members matters. Display starts SDL's video before the window is opened, and as
// members are destroyed in reverse, the painter's textures go before the renderer, the renderer
// before the window, and SDL_Quit runs last.
struct DesktopWindow::State {
  State(Engine& engine, const std::string& title)
      : Driven(engine),
        Window(Own(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Screen::Width(),
                                    Screen::Height(), SDL_WINDOW_RESIZABLE),
                   SDL_DestroyWindow, "open a window")) {}

  Engine& Driven;
  Video Display;
  Owned<SDL_Window> Window;
  Owned<SDL_Renderer> Renderer = SoftwareRendererFor(*Window);
  SdlPainter Painter{*Renderer};
  Uint64 PresentedAt = 0;
  WindowSizes Sizes;  // placed at the first frame
};

// A variable that is set but empty counts as no display.
bool DesktopWindow::HasDisplay() {
  return std::ranges::any_of(std::array{"DISPLAY", "WAYLAND_DISPLAY"}, [](const char* name) {
    const char* value = SDL_getenv(name);
    return value && *value;
  });
}

DesktopWindow::DesktopWindow(Engine& engine, const std::string& title)
    : _state(std::make_unique<State>(engine, title)) {}

// Defined here because the unique_ptr can only delete State where the type is complete.
DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::PumpEvents() {
  for (SDL_Event event; SDL_PollEvent(&event);) {
    if (event.type == SDL_QUIT) {
      App::Quit();
    } else if (event.type == SDL_WINDOWEVENT) {
      FollowWindow(event.window, _state->Driven, _state->Sizes);
    } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat) {
      // Holding Escape goes back once: its repeats fall through to FeedInput, where no key matches
      // them.
      if (OnBack) OnBack();
    } else {
      FeedInput(event);
    }
  }
}

glm::ivec2 DesktopWindow::Size() const {
  glm::ivec2 size;
  SDL_GetWindowSize(_state->Window.get(), &size.x, &size.y);
  return size;
}

// A screen that was made smaller and is now turned asks for its earlier size, turned.
void DesktopWindow::Place() {
  WindowSizes& sizes = _state->Sizes;
  // Say 1280x720 is turned on a 1280x800 display without borders. The screen, 720x1280, is Shown
  // turned, so Asked becomes 720x1280 and Shown 450x800. Turned back, the screen is 800x450, again
  // Shown turned, and Asked returns to 1280x720, which fits whole. Asking for the screen's size
  // alone would leave it at 800x450.
  sizes.Asked = ScreenSize() == Turned(sizes.Shown) ? Turned(sizes.Asked) : ScreenSize();
  const WindowPlace place = PlaceWindow(sizes.Asked, UsableAreaFor(*_state->Window));
  // Set before the window is resized, so that FollowWindow recognises the event that follows and
  // does not take it for the player's.
  sizes.Shown = place.Size;
  if (place.Size != ScreenSize()) Screen::SetSize(place.Size.x, place.Size.y);
  SDL_SetWindowSize(_state->Window.get(), place.Size.x, place.Size.y);
  SDL_SetWindowPosition(_state->Window.get(), place.Position.x, place.Position.y);
}

void DesktopWindow::Present() {
  // Shown starts at zero, so the first frame places the window too.
  if (ScreenSize() != _state->Sizes.Shown) Place();
  _state->Painter.DrawScreen();
  SDL_RenderPresent(_state->Renderer.get());
  // Counts from the end of the last Present, so the game's own work is included: after 5 ms the
  // delay is 11, and a frame that took 16 or more is not delayed.
  const Uint64 spent = SDL_GetTicks64() - _state->PresentedAt;
  if (spent < kFrameMilliseconds) SDL_Delay(static_cast<Uint32>(kFrameMilliseconds - spent));
  _state->PresentedAt = SDL_GetTicks64();
}

}  // namespace quillmoor::host
