#pragma once

#include <memory>

#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/engine/component.h"

namespace quillmoor::realname {

class AntiAddictionClient;
class RealNameClient;

// The periodic work while a player's play is limited: the play-time report, the play-time record, the heartbeat and the
// play check. A frame between them costs four comparisons. Main thread only.
class AntiAddictionPoller final : public Component {
 public:
  static constexpr Duration kDefaultInterval = std::chrono::seconds(30);

  // Made at first use, and kept across scenes.
  static AntiAddictionPoller& Instance();

  // The first play check follows after `interval`. The other work keeps its own schedule, which begins at once.
  void StartPolling(std::shared_ptr<RealNameClient> realNameClient,
                    std::shared_ptr<AntiAddictionClient> antiAddictionClient, Duration interval = kDefaultInterval);
  void PausePolling();
  bool IsPolling() const { return _isPolling; }

  // Moves the current play-time record when the server's time, in Unix seconds, contradicts its start.
  void OnSyncServerTimeSuccess(std::int64_t serverTime);

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnQuit() override;

 private:
  struct Schedule {
    // When it is, the next turn is an interval from now.
    bool TakeIfDue(Duration now);

    Duration Interval{};
    Duration Next{};
  };

  bool BeginWork(std::string_view work, std::string_view warning) const;

  bool _isPolling = false;
  Schedule _reportGameTime{std::chrono::seconds(300)};
  Schedule _updateGameTimeCache{std::chrono::seconds(180)};
  Schedule _heartbeat{std::chrono::seconds(300)};
  Schedule _playCheck;
  std::shared_ptr<RealNameClient> _realNameClient;
  std::shared_ptr<AntiAddictionClient> _antiAddictionClient;
  Subscription _onServerTime;
};

}  // namespace quillmoor::realname
