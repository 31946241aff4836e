/*
 * Keeps the server's time running between syncs. A server time is anchored to a reading of the
 * real-time clock, and each fixed step may advance the current time from that pair or start a new
 * fetch. A fetched time comes back through the same setter that the game can call, which anchors
 * again and tells the listeners.
 */
#include "quillmoor/realname/time/server_time_poller.h"

#include <cinttypes>
#include <cstdio>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/scene.h"
#include "quillmoor/realname/time/real_name_utils.h"

namespace quillmoor::realname {
namespace {

AppStatic<Weak<ServerTimePoller>> instance;
AppStatic<std::function<Stream<Instant>()>> getServerTimeFunc;

// From the stack, since the frames between two polls allocate nothing.
void LogLocalStep(Instant time, Duration interval) {
  char line[128];
  std::snprintf(line, sizeof line, "[MT]ServerTimePoller: Local ServerTime:%" PRId64 ", interval:%gs",
                time.ToUnixSeconds(), ToSeconds(interval));
  LogInfo(line);
}

}  // namespace

ServerTimePoller& ServerTimePoller::Instance() {
  // `OnCreate` fills in `instance`, so later calls find this component.
  return *instance ? **instance : SceneObject::Create("ServerTimePoller").AddComponent<ServerTimePoller>();
}

void ServerTimePoller::SetAutoSyncServerTimeFunc(std::function<Stream<Instant>()> getServerTime) {
  *getServerTimeFunc = std::move(getServerTime);
}

void ServerTimePoller::Initialize(bool customSync, Instant serverTime, Duration localCalculateInterval,
                                  Duration autoSyncInterval) {
  // The flag is set before anything else, so a repeated call changes neither the time nor the
  // intervals.
  if (std::exchange(_inited, true)) return LogInfo("[MT]ServerTimePoller: Already Initialized");
  _localCalculateInterval = localCalculateInterval;
  _autoSyncInterval = autoSyncInterval;
  _autoSyncServerTime = !customSync;
  Anchor(serverTime);
}

void ServerTimePoller::SetServerTime(Instant serverTime) {
  Anchor(serverTime);
  // Restarts the local interval, so the next advance comes a full interval after the sync.
  _lastCalculateTime = _lastServerTimeUpdateSuccess;
  OnSyncServerTimeSuccess.Raise(serverTime.ToUnixSeconds());
  LogInfo("[MT]ServerTimePoller: Set ServerTime Success:{}", serverTime.ToString());
}

Instant ServerTimePoller::GetCurrentTime() const {
  if (_curTime) return *_curTime;
  LogInfo("[MT]ServerTimePoller: CurrentTime is default,Return the DateTimeOffset.UtcNow");
  return Instant::UtcNow();
}

void ServerTimePoller::AutoSyncServerTime() {
  if (!*getServerTimeFunc) return;
  // Held weakly, since the reply may come after the component is gone.
  const auto set = [self = Weak(this)](Instant serverTime) {
    if (!self) return;
    LogInfo("[MT]ServerTimePoller: Get ServerTime Success:{}", serverTime.ToString());
    self->SetServerTime(serverTime);
  };
  // The source may answer on a worker thread, while the clock belongs to the main thread.
  Stream<Instant>::Defer(*getServerTimeFunc).First().ObserveOnMainThread().Subscribe(set).Detach();
}

void ServerTimePoller::Pause() {
  _isPaused = true;
  LogInfo("[MT]ServerTimePoller: Pause");
}

void ServerTimePoller::Resume() {
  _isPaused = false;
  LogInfo("[MT]ServerTimePoller: Resume");
}

void ServerTimePoller::OnCreate() {
  *instance = this;
  Object().KeepAcrossScenes();
}

void ServerTimePoller::OnFixedStep() {
  if (_isPaused || !_inited) return;
  const auto now = RealNameUtils::RealTime();
  if (now - _lastUpdateTime >= _autoSyncInterval && _autoSyncServerTime && *getServerTimeFunc) {
    // Marked before the reply is known, so a failed fetch waits a full interval instead of
    // repeating at every step.
    _lastUpdateTime = now;
    LogInfo("[MT]ServerTimePoller: Start AutoSyncServerTime");
    AutoSyncServerTime();
  }
  if (now - _lastCalculateTime >= _localCalculateInterval) {
    _lastCalculateTime = now;
    // Counted from the anchor rather than added to the last value, so late or paused steps lose
    // nothing: an anchor of 1000 read 311 seconds later gives 1311.
    _curTime = _lastServerTime + std::chrono::duration_cast<Ticks>(now - _lastServerTimeUpdateSuccess);
    LogLocalStep(*_curTime, _localCalculateInterval);
  }
}

void ServerTimePoller::OnQuit() {
  LogInfo("[MT]ServerTimePoller: Quit");
  *instance = {};
  *getServerTimeFunc = nullptr;
}

void ServerTimePoller::Anchor(Instant serverTime) {
  // Both halves of the anchor must change together, or the elapsed time would be added to the
  // wrong base.
  _curTime = _lastServerTime = serverTime;
  _lastServerTimeUpdateSuccess = RealNameUtils::RealTime();
}

}  // namespace quillmoor::realname
