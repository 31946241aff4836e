/*
 * Keeps a first-in, first-out queue in memory and mirrors additions and removals to an optional
 * storage under one mutex. Clear empties only the memory, so a later UseStorage can bring the
 * stored messages back.
 */
#include "quillmoor/transport/messaging/outgoing_queue.h"

#include <set>

namespace quillmoor::transport {

void OutgoingQueue::UseStorage(std::shared_ptr<QueuedMessageStorage> storage) {
  const Lock lock(_mutex);
  _storage = std::move(storage);
  if (!_storage) return;
  // What was queued since the last stop is in the storage as well.
  std::set<Guid> queued;
  for (const auto& message : _messages) queued.insert(message->Id);
  for (auto& stored : _storage->Load()) {
    if (!queued.contains(stored.Id)) _messages.push_back(std::make_shared<QueuedMessage>(std::move(stored)));
  }
}

OutgoingQueue::Entry OutgoingQueue::Append(Entry message, std::size_t limit, OverflowStrategy overflow) {
  const Lock lock(_mutex);
  const bool full = _messages.size() >= limit;
  // With a limit of 0 an empty queue already counts as full. There is no oldest message to drop
  // then, so the new one is given back under either strategy.
  if (full && (overflow == OverflowStrategy::DropNewMessage || _messages.empty())) return message;
  const Entry dropped = full ? _messages.front() : nullptr;
  if (_storage) {
    if (dropped) _storage->Remove(*dropped);
    _storage->Add(*message);
  }
  if (dropped) _messages.pop_front();
  _messages.push_back(std::move(message));
  return dropped;
}

OutgoingQueue::Entry OutgoingQueue::Head() const {
  const Lock lock(_mutex);
  return _messages.empty() ? nullptr : _messages.front();
}

void OutgoingQueue::Remove(const QueuedMessage& message) {
  const Lock lock(_mutex);
  // An overflowing Append may have dropped this message while it was being published.
  if (!_messages.empty() && *_messages.front() == message) _messages.pop_front();
  if (_storage) _storage->Remove(message);
}

void OutgoingQueue::Clear() {
  const Lock lock(_mutex);
  _messages.clear();
}

}  // namespace quillmoor::transport
