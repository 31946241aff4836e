#include <csignal>
#include <cstdio>

#include "host/desktop/screen.h"
#include "launcher/options.h"
#include "launcher/tour.h"

namespace quillmoor::launcher {
namespace {

// Exit statuses.
constexpr int kFailed = 1;
constexpr int kInterrupted = 130;

std::atomic<bool> interrupted = false;

void Say(const std::string& line) {
  std::puts(line.c_str());
  std::fflush(stdout);
}

int PlayTour(const Installation& installation, const Options& options) {
  Tour tour(installation, options.Screenshots);
  tour.BeforeFrame = [] {
    if (interrupted) throw Error(ErrorKind::Cancelled, "interrupted");
  };
  for (const auto& step : TourSteps()) {
    try {
      step.Play(tour);
      Say(fmt::format("ok      {}", step.Name));
    } catch (const std::exception& error) {
      Say(fmt::format("FAILED  {}: {} (log: {})", step.Name, error.what(), installation.LogFile().string()));
      tour.Screenshot("failure");
      return interrupted ? kInterrupted : kFailed;
    }
  }
  return 0;
}

int PlayInWindow(const Installation& installation) {
  Studio studio;
  studio.Accounts.AddUser("an@example.com", "towers5678");
  studio.Accounts.OnCodeSent.Add(
      [](const auto& account, const auto& code) { Say("Code for " + account + ": " + code); });
  Say("Register with any mobile number, such as 13800138000; the code appears here.");
  Say("The real-name form takes any name with 110101199003070011 (an adult) or 110101201501010011 (a minor).");
  Say("For Vietnam's rules, log in as an@example.com with the password towers5678.");

  Game game(installation, studio);
  auto& phone = game.Phone();
  // The desktop has no date picker, so every one is answered with the same day.
  phone.Java->Class("android.app.DatePickerDialog").On("show", [&phone](const JavaArgs&) {
    phone.Services.PickDate(2000, 3, 5);
    return JavaValue();
  });
  host::DesktopWindow window(phone.Engine, "Quillmoor");
  window.OnBack = [&game] { game.GoBack(); };
  while (!App::QuitRequested() && !interrupted) {
    window.PumpEvents();
    phone.Engine.Step();
    window.Present();
  }
  return interrupted ? kInterrupted : 0;
}

int Run(const Options& options) {
  if (options.Help) return std::fputs(kUsage.data(), stdout) < 0 ? kFailed : 0;
  const Installation installation(options.Data.value_or(std::filesystem::absolute("build/launcher-data")));
  const bool tour = options.Headless || options.Screenshots || !host::DesktopWindow::HasDisplay();
  return tour ? PlayTour(installation, options) : PlayInWindow(installation);
}

}  // namespace
}  // namespace quillmoor::launcher

int main(int argc, char** argv) try {
  using namespace quillmoor::launcher;
  std::signal(SIGPIPE, SIG_IGN);
  for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, [](int) { interrupted = true; });
  return Run(Options::Parse({argv + 1, argv + argc}));
} catch (const std::exception& error) {
  std::fprintf(stderr, "quillmoor: %s\n", error.what());
  return quillmoor::launcher::kFailed;
}
