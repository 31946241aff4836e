#pragma once

#include <deque>
#include <memory>

#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/transport/messaging/managed_client_options.h"

namespace quillmoor::transport {

// The messages that wait to be published, first in, first out, and their storage. Any thread may call it.
class OutgoingQueue {
 public:
  using Entry = std::shared_ptr<const QueuedMessage>;

  // Replaces the storage, which may be absent, and appends what it holds.
  void UseStorage(std::shared_ptr<QueuedMessageStorage> storage);

  // Gives the message that had to be dropped for want of room, or null.
  Entry Append(Entry message, std::size_t limit, OverflowStrategy overflow);

  // Null when the queue is empty.
  Entry Head() const;

  // Takes the message off the queue if it is still the head, and out of the storage in any case.
  void Remove(const QueuedMessage& message);

  // Leaves the storage as it is.
  void Clear();

 private:
  mutable Mutex _mutex;
  std::deque<Entry> _messages QM_GUARDED_BY(_mutex);
  std::shared_ptr<QueuedMessageStorage> _storage QM_GUARDED_BY(_mutex);
};

}  // namespace quillmoor::transport
