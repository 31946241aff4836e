/*
 * Plays the game as a player would, on an installation whose phone is wiped at the start. Waiting,
 * clicking and reading the lobby's journal all come down to Step, which moves the clock and runs
 * one frame of the engine, so nothing happens in the game between calls. The studio stays the same
 * through Launch and Reinstall, and only the game is replaced. Launch has to come before anything
 * that steps or reads the journal.
 */
#include "launcher/tour.h"

#include <thread>

#include "host/desktop/player.h"
#include "host/desktop/screen.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/ui/controls.h"

namespace quillmoor::launcher {
namespace {

using namespace std::chrono_literals;

constexpr Duration kPatience = 60s;
constexpr Duration kWaitingFrame = 2ms;
constexpr Duration kPassingFrame = 250ms;

}  // namespace

Tour::Tour(const Installation& installation, std::optional<std::filesystem::path> screenshots)
    : _installation(installation), _screenshots(std::move(screenshots)) {
  _installation.WipePhone();
  if (_screenshots) CreateFolders(*_screenshots);
}

void Tour::Launch() {
  _game.reset();
  _game.emplace(_installation, _studio);
  // The count belongs to the journal of the game that has just ended.
  _linesRead = 0;
}

void Tour::Reinstall() {
  _game.reset();
  // The wipe comes between the end of the old game and the start of the new one, so no running
  // game loses its files.
  _installation.WipePhone();
  Launch();
  AgreeToConsent();
}

void Tour::AgreeToConsent() {
  Click("Consent", "Agree");
}

void Tour::Until(std::string_view what, const std::function<bool()>& condition) {
  const auto limit = quillmoor::Clock::Now() + kPatience;
  // The condition is checked before the time, so one that already holds costs no frame and never
  // times out.
  while (!condition()) {
    if (quillmoor::Clock::Now() > limit) {
      const auto& journal = _game->Lobby().Journal();
      throw Error(ErrorKind::Timeout, fmt::format("waited in vain for {}; the lobby last said \"{}\"", what,
                                                  journal.empty() ? "" : journal.back()));
    }
    std::this_thread::sleep_for(kWaitingFrame);
    Step(kWaitingFrame);
  }
}

void Tour::Pass(Duration time) {
  // 600 ms pass as frames of 250, 250 and 100 ms, without any sleep; zero or less gives no frame.
  for (; time > Duration::zero(); time -= kPassingFrame) Step(std::min(time, kPassingFrame));
}

void Tour::Expect(std::string_view beginning) {
  Until(fmt::format("\"{}\"", beginning), [&] {
    const auto& journal = _game->Lobby().Journal();
    while (_linesRead < journal.size()) {
      // Lines that don't match are used up too, so expectations must follow the journal's order.
      // After A, B, C, expecting B leaves only C unread, and expecting A would wait for a new one.
      if (journal[_linesRead++].starts_with(beginning)) return true;
    }
    return false;
  });
}

std::string Tour::NextLine() {
  Until("a line in the journal", [&] { return HasUnreadLine(); });
  return _game->Lobby().Journal()[_linesRead++];
}

SceneObject& Tour::Window(std::string_view name) {
  Until(name, [&] { return Scene::Find(name) != nullptr; });
  return *Scene::Find(name);
}

void Tour::WaitToReach(std::string_view window, std::string_view path) {
  // Looked up anew on each check, since the window may not be there yet or may go while waiting.
  Until(path, [&] { return Scene::Find(window) && host::IsReachable(*Scene::Find(window), path); });
}

void Tour::Click(std::string_view window, std::string_view path) {
  WaitToReach(window, path);
  host::Click(Window(window), path);
  Step(kWaitingFrame);
}

void Tour::Type(std::string_view window, std::string_view path, std::string_view text) {
  Click(window, path);
  host::TypeInto(Window(window), path, text);
}

void Tour::Scroll(std::string_view window, std::string_view path, float notchesDown) {
  WaitToReach(window, path);
  host::Wheel(Window(window), path, notchesDown);
  Step(kWaitingFrame);
}

// A lobby button is off while its last press runs, and the player waits for it to come on.
void Tour::Press(std::string_view lobbyButton) {
  // Held weakly because frames run during the wait and may destroy the button; the wait then goes
  // on until it times out.
  const Weak button = Window("Lobby").FindDescendant(lobbyButton)->GetComponent<ui::Button>();
  Until(lobbyButton, [&] { return button && button->AcceptsInput(); });
  const auto path = button->Object().Path();
  // Click wants the path below the window, so "Lobby/Panel/Play" becomes "Panel/Play".
  Click("Lobby", path.substr(path.find('/') + 1));
}

void Tour::Screenshot(std::string_view name) const {
  if (_screenshots && _game) host::SavePng(host::RenderScreen(), *_screenshots / fmt::format("{}.png", name));
}

void Tour::Step(Duration time) {
  // Runs before the clock moves, so when it throws, as the shutdown test makes it do, the frame is
  // not played at all.
  BeforeFrame();
  _clock.Advance(time);
  _game->Phone().Engine.Step();
}

}  // namespace quillmoor::launcher
