#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include <unistd.h>

#include "host/desktop/screen.h"
#include "launcher/mailbox.h"
#include "launcher/options.h"
#include "launcher/tour.h"

namespace quillmoor::launcher {
namespace {

using namespace std::chrono_literals;

// Exit statuses.
constexpr int kFailed = 1;
constexpr int kInterrupted = 130;

// How often the studio's records are written, and the friend writes to a player who is in the game.
constexpr auto kSaveEvery = 1s;
constexpr auto kChatterEvery = 40s;

std::atomic<bool> interrupted = false;

constexpr const char* kVietnamese = "an@example.com";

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

// Calls `action` at most once a period, the first time a period after the first call.
class Every {
 public:
  explicit Every(std::chrono::steady_clock::duration period) : _period(period) {}

  void operator()(const std::function<void()>& action) {
    const auto now = std::chrono::steady_clock::now();
    if (now < _next) return;
    if (_next != std::chrono::steady_clock::time_point()) action();
    _next = now + _period;
  }

  void Reset() { _next = {}; }

 private:
  const std::chrono::steady_clock::duration _period;
  std::chrono::steady_clock::time_point _next;
};

void TellCodes(Studio& studio) {
  studio.Accounts.OnCodeSent.Add(
      [](const auto& account, const auto& code) { Say("Code for " + account + ": " + code); });
}

// The studio alone, for a game of one's own. The lines that tell how to reach it come first, and then a blank line.
int Serve(const Installation& installation) {
  Studio studio(installation.StudioFile());
  TellCodes(studio);
  Mailbox mailbox(studio.Accounts, Say, STDIN_FILENO);
  for (const auto& line : studio.ServeAlone()) Say(line);
  Say("");
  for (Every save(kSaveEvery); !interrupted; std::this_thread::sleep_for(50ms)) {
    mailbox.Read();
    save([&] { studio.Save(); });
  }
  studio.Save();
  return kInterrupted;
}

int PlayInWindow(const Installation& installation) {
  Studio studio(installation.StudioFile());
  if (!studio.Accounts.FindUser(kVietnamese)) studio.Accounts.AddUser(kVietnamese, "towers5678");
  TellCodes(studio);
  Say("The lobby speaks English, and the windows over it Chinese, as the game's do. Escape is the phone's Back key.");
  Say("To register, press Log in, then 注册 at the foot of the form; type any mobile number, such as 13800138000,");
  Say("tick 我已阅读并同意 (I agree), press 获取验证码 and confirm with 确定. The code appears here.");
  Say("The real-name form takes any name with 110101199003070011 (an adult) or 110101201501010011 (a minor).");
  Say("For Vietnam's rules, log in as an@example.com with the password towers5678. A date field of its form opens a");
  Say("picker: type the day, the month and the year, and press OK.");
  Say("A mail with a link, such as 忘记密码 sends to an e-mail account, is told of here; press Enter here to follow");
  Say("its link.");

  Mailbox mailbox(studio.Accounts, Say, STDIN_FILENO);
  Game game(installation, studio);
  auto& phone = game.Phone();
  host::DesktopWindow window(phone.Engine, "Quillmoor");
  window.OnBack = [&game] { game.GoBack(); };
  Every save(kSaveEvery);
  Every chatter(kChatterEvery);
  while (!App::QuitRequested() && !interrupted) {
    window.PumpEvents();
    mailbox.Read();
    phone.Engine.Step();
    window.Present();
    save([&] { studio.Save(); });
    if (const auto& chat = game.Chat()) {
      chatter([&] { studio.Chatter(chat->UserId); });
    } else {
      chatter.Reset();
    }
  }
  studio.Save();
  if (const auto line = game.ClosingLine(); !line.empty()) Say(line);
  return interrupted ? kInterrupted : 0;
}

int Run(const Options& options) {
  if (options.Help) return std::fputs(kUsage.data(), stdout) < 0 ? kFailed : 0;
  const auto folder = options.Data.value_or(std::filesystem::absolute("build/launcher-data"));
  if (options.Serve) return Serve(Installation(folder));
  // The tour has a phone of its own, so that what it leaves there never meets a person's run.
  const bool tour = options.Headless || options.Screenshots || !host::DesktopWindow::HasDisplay();
  return tour ? PlayTour(Installation(folder, "tour-phone"), options) : PlayInWindow(Installation(folder));
}

}  // namespace
}  // namespace quillmoor::launcher

int main(int argc, char** argv) try {
  using namespace quillmoor::launcher;
  std::signal(SIGPIPE, SIG_IGN);
  for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, [](int) { interrupted = true; });
  return Run(Options::Parse({argv + 1, argv + argc}));
} catch (const std::exception& error) {
  using namespace quillmoor::launcher;
  std::fprintf(stderr, "quillmoor: %s\n", error.what());
  return interrupted ? kInterrupted : kFailed;
}
