#pragma once

#include <functional>
#include <optional>

#include "quillmoor/platform/async/stream.h"
#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/engine/component.h"

namespace quillmoor::realname {

// The clock of every real-name and anti-addiction rule: the last time heard from the server plus the real time since,
// so that changing the device's date changes nothing. Main thread only.
class ServerTimePoller final : public Component {
 public:
  // Made at first use, and kept across scenes.
  static ServerTimePoller& Instance();

  static void SetAutoSyncServerTimeFunc(std::function<Stream<Instant>()> getServerTime);

  // Only the first call counts. With `customSync` nothing is fetched, and the game calls `SetServerTime` itself.
  void Initialize(bool customSync, Instant serverTime, Duration localCalculateInterval = std::chrono::seconds(10),
                  Duration autoSyncInterval = std::chrono::seconds(60));

  void SetServerTime(Instant serverTime);

  // Advances once in each local interval. Until a server time is known, it is the device's time.
  Instant GetCurrentTime() const;

  // Fetches once. A failure changes nothing.
  void AutoSyncServerTime();

  // The time stands still meanwhile, and then catches up.
  void Pause();
  void Resume();

  // Raised inside `SetServerTime`, with the time in Unix seconds.
  Event<std::int64_t> OnSyncServerTimeSuccess;

 protected:
  void OnCreate() override;
  void OnFixedStep() override;
  void OnQuit() override;

 private:
  void Anchor(Instant serverTime);

  bool _inited = false;
  bool _isPaused = false;
  bool _autoSyncServerTime = true;
  Duration _autoSyncInterval{};
  Duration _localCalculateInterval{};
  Instant _lastServerTime;
  std::optional<Instant> _curTime;

  // Readings of the real-time clock.
  Duration _lastUpdateTime{};
  Duration _lastServerTimeUpdateSuccess{};
  Duration _lastCalculateTime{};
};

}  // namespace quillmoor::realname
