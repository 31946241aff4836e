/*
 * Reachability is judged in two ways, by what the device reports and by a real request to the
 * probe address. NetworkCheck repeats both after each short wait until one says yes or its time is
 * used up.
 */
#include "quillmoor/services/consent/network_check.h"

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/net/http_client.h"

namespace quillmoor::services::consent {
namespace {

using namespace std::chrono_literals;

constexpr Duration kProbeTimeout = 10s;
constexpr Duration kProbeInterval = 500ms;
// Both limits count the waits only, and the probes' own time comes on top. At half a second a
// round that is 20 rounds in focus, or 60 in all.
constexpr Duration kFocusedLimit = 10s;
constexpr Duration kTotalLimit = 30s;

void LogProbeFailure(const std::exception_ptr& error) {
  const bool isNetwork = ErrorAs<net::HttpError>(error) || KindOf(error) == ErrorKind::Cancelled;
  LogError("{}: {}", isNetwork ? "Network error" : "Exception while checking internet connection", MessageOf(error));
}

}  // namespace

bool CheckNetWork() {
  const auto reachability = Device::InternetReachability();
  if (reachability != Reachability::NotReachable) return true;
  LogError("没有网络，internetReachability:{}", NameOf(reachability));
  return false;
}

Task<bool> CheckInternetConnection() {
  try {
    // The probe carries nothing of the player's, and a page that is handed on still shows the internet reachable.
    const auto client = net::MakeWebClient(false, net::RedirectRule::AnyHost);
    client->SetTimeout(kProbeTimeout);
    const auto settings = kit::Settings::Current();
    const auto request =
        client->Send({.Url = settings->ConnectivityProbeUrl, .MostBodyBytes = settings->MostReplyBytes});
    // Looks once a frame and gives the main thread back in between; Get is called only when the
    // request is done.
    while (!request.IsDone()) {
      LogInfo("Task Yield");
      co_await NextFrame();
      LogInfo("Task Yield2");
    }
    request.Get().EnsureSuccess();
    co_return true;
  } catch (...) {
    // Whatever was thrown above, by the settings, the client or the status check, ends as false,
    // so NetworkCheck can go on to its next round.
    LogProbeFailure(std::current_exception());
    co_return false;
  }
}

Task<bool> NetworkCheck() {
  for (Duration focused{}, total{}; focused < kFocusedLimit && total < kTotalLimit; total += kProbeInterval) {
    co_await OnMainThread(Delay(kProbeInterval));
    // Focus is looked at once, after the wait, and decides for the whole half second.
    if (App::HasFocus()) focused += kProbeInterval;
    const bool answered = co_await CheckInternetConnection();
    LogInfo("Internet Reachable: {}", answered ? "True" : "False");
    // Either is enough: a device that reports itself online passes even when the probe fails.
    if (answered || Device::IsOnline()) co_return true;
  }
  co_return Device::IsOnline();
}

}  // namespace quillmoor::services::consent
