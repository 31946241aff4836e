#include "quillmoor/platform/async/blocking.h"

#include <vector>

#include <fmt/format.h>

#include "quillmoor/platform/async/worker_pool.h"

namespace quillmoor {
namespace {

// The workers' blocking waits, which a shutdown ends.
Guarded<std::vector<BlockingWait*>>& Waits() {
  // Never destroyed, as the pool that they block is not.
  static auto* const waits = new Guarded<std::vector<BlockingWait*>>;
  return *waits;
}

thread_local HandOnIfBlocked* handOnOfThisThread = nullptr;

Error NoThreadToSpare(unsigned mostBlocked) {
  return Error(ErrorKind::InvalidOperation,
               fmt::format("A worker cannot block on other work: {} wait already, as many as the worker pool has "
                           "threads to spare for. Await the task instead of blocking on it.",
                           mostBlocked));
}

}  // namespace

namespace detail {

void GiveUpEveryWait() {
  Waits().With([](const auto& waits) {
    for (auto* const wait : waits) wait->GiveUp();
  });
}

}  // namespace detail

bool BlockingWait::Wait() {
  auto* const pool = detail::BlockablePool::OfThisThread();
  if (!pool) return WaitForEnd();
  {
    const Lock lock(_mutex);
    if (_ended) return true;
  }
  if (!pool->Block()) throw NoThreadToSpare(pool->MostBlocked());
  Waits().With([&](auto& waits) { waits.push_back(this); });
  if (IsShuttingDown()) GiveUp();
  if (handOnOfThisThread) handOnOfThisThread->_handOn();
  const bool ended = WaitForEnd();
  pool->Unblock();
  Waits().With([&](auto& waits) { std::erase(waits, this); });
  return ended;
}

bool BlockingWait::WaitForEnd() {
  Lock lock(_mutex);
  while (!_ended && !_givenUp) lock.Wait(_signal);
  return _ended;
}

void BlockingWait::End() {
  const Lock lock(_mutex);
  _ended = true;
  _signal.notify_all();
}

void BlockingWait::GiveUp() {
  const Lock lock(_mutex);
  _givenUp = true;
  _signal.notify_all();
}

HandOnIfBlocked::HandOnIfBlocked(Action handOn)
    : _handOn(std::move(handOn)), _outer(std::exchange(handOnOfThisThread, this)) {}

HandOnIfBlocked::~HandOnIfBlocked() {
  handOnOfThisThread = _outer;
}

}  // namespace quillmoor
