#include "quillmoor/platform/net/delivery_round.h"

#include <algorithm>
#include <chrono>

#include "quillmoor/platform/async/blocking.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::net {
namespace {

// How long a worker runs replies before it wakes another to share them: a few times what a share costs in all, which is
// far more than the wake-up itself. The woken worker switches in, fills its caches with another's work, and the two
// then contend for the same locks, such as a folder that both write files into: some tens of microseconds.
constexpr auto kWorthAWakeUp = std::chrono::microseconds(200);

}  // namespace

bool DeliveryRound::Share(const std::shared_ptr<DeliveryRound>& round) {
  if (!round->HasWaiting()) return false;
  if (round->_runnerWaits.exchange(true)) return true;
  return !PostedToFreeWorker(Runner(round));
}

std::size_t DeliveryRound::Begun() const {
  return std::min(_next.load(std::memory_order_relaxed), _deliveries.size());
}

// What a worker runs for its share. One that is dropped unrun, as a shutdown drops work, drops the replies that have
// not begun, so that nothing waits on them for ever.
Action DeliveryRound::Runner(const std::shared_ptr<DeliveryRound>& round) {
  return RunOrDrop([round] { round->Run(round); }, [round] { round->DropWaiting(); });
}

// Runs replies until none is left to begin, and shares the round whenever those it ran took longer than a wake-up, or
// at once when a handler blocks in a wait that says so.
void DeliveryRound::Run(const std::shared_ptr<DeliveryRound>& self) {
  _runnerWaits = false;
  if (_nudgeWhenBegun.exchange(false)) _watcher->Nudge();
  const HandOnIfBlocked handOn([&self] { Share(self); });
  auto sharedAt = std::chrono::steady_clock::now();
  for (std::size_t next; (next = _next.fetch_add(1, std::memory_order_relaxed)) < _deliveries.size();) {
    if (IsShuttingDown()) {
      _deliveries[next] = {};
      return DropWaiting();
    }
    LogFailureOf(std::exchange(_deliveries[next], {}));
    if (const auto now = std::chrono::steady_clock::now(); HasWaiting() && now - sharedAt > kWorthAWakeUp) {
      Share(self);
      sharedAt = now;
    }
  }
}

void DeliveryRound::DropWaiting() {
  for (std::size_t next; (next = _next.fetch_add(1, std::memory_order_relaxed)) < _deliveries.size();) {
    _deliveries[next] = {};
  }
}

}  // namespace quillmoor::net
