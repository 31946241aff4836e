#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/net/network_thread.h"

namespace quillmoor::net {

// The replies of one round of the network thread. Any number of workers run them side by side, each taking the next
// that has not begun. At most one runner of a round waits in the pool's queue at a time: another would find nothing
// that the first will not do. The network thread makes a round and watches it; workers run it.
class DeliveryRound {
 public:
  DeliveryRound(std::vector<Action> deliveries, std::shared_ptr<NetworkMailbox> watcher)
      : _deliveries(std::move(deliveries)), _watcher(std::move(watcher)) {}

  // Gives another worker a share of the round, unless a runner of it waits for a worker already. True when a runner
  // now waits for a worker to free.
  static bool Share(const std::shared_ptr<DeliveryRound>& round);

  // Has the runner that waits for a worker nudge the thread once it begins, and says whether that nudge is still to
  // come: false when the runner has begun already.
  bool WillNudgeWhenRunnerBegins() {
    _nudgeWhenBegun = true;
    return _runnerWaits;
  }

  bool RunnerWaits() const { return _runnerWaits; }
  std::size_t Begun() const;
  bool HasWaiting() const { return Begun() < _deliveries.size(); }

 private:
  static Action Runner(const std::shared_ptr<DeliveryRound>& round);
  void Run(const std::shared_ptr<DeliveryRound>& self);
  void DropWaiting();

  // Each slot is touched only by the worker that took its index.
  std::vector<Action> _deliveries;
  std::atomic<std::size_t> _next = 0;
  const std::shared_ptr<NetworkMailbox> _watcher;
  // A runner was posted and has not begun.
  std::atomic<bool> _runnerWaits = false;
  std::atomic<bool> _nudgeWhenBegun = false;
};

}  // namespace quillmoor::net
