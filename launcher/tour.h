#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "launcher/game.h"

namespace quillmoor::launcher {

class Tour;

// Long enough for a toast to go and for the click limiter to forget.
inline constexpr Duration kPause = std::chrono::seconds(5);

struct TourStep {
  std::string_view Name;
  // Throws when the step fails.
  void (*Play)(Tour& tour);
};

// In order; each step begins where the one before has left off.
std::span<const TourStep> TourSteps();

// A scripted player at a phone without a screen. It acts only through pointer and keyboard, and waits by running
// frames. The clock keeps pace with the real one, except that the player can let time pass at once. Main thread only.
class Tour {
 public:
  // Begins with an empty phone that is switched off.
  Tour(const Installation& installation, std::optional<std::filesystem::path> screenshots = {});

  // Ends the run of the app, if there is one, and begins the next on the same files.
  void Launch();
  // The same on an empty phone, whose player agrees on the consent screen.
  void Reinstall();
  // On the screen that a new phone shows before the game starts.
  void AgreeToConsent();

  void Until(std::string_view what, const std::function<bool()>& condition);
  void Pass(Duration time);

  // Waits for a line of the lobby's journal that begins so, after the one that was last waited for.
  void Expect(std::string_view beginning);
  // Waits for the line after that one, whatever it says.
  std::string NextLine();
  bool HasUnreadLine() { return _linesRead < _game->Lobby().Journal().size(); }

  // These wait for the widget, which is named by its window and a path below that.
  SceneObject& Window(std::string_view name);
  void Click(std::string_view window, std::string_view path);
  void Type(std::string_view window, std::string_view path, std::string_view text);
  void Scroll(std::string_view window, std::string_view path, float notchesDown);
  // Waits for the button to be on as well.
  void Press(std::string_view lobbyButton);

  void Screenshot(std::string_view name) const;

  launcher::Game& Game() { return *_game; }
  launcher::Studio& Studio() { return _studio; }
  ManualClock& Clock() { return _clock; }

  // Called before each frame. What it throws fails the step.
  std::function<void()> BeforeFrame = [] {};

 private:
  void Step(Duration time);
  void WaitToReach(std::string_view window, std::string_view path);

  const Installation& _installation;
  const std::optional<std::filesystem::path> _screenshots;
  ManualClock _clock;
  launcher::Studio _studio;
  std::optional<launcher::Game> _game;
  std::size_t _linesRead = 0;
};

}  // namespace quillmoor::launcher
