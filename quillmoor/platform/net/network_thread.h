#pragma once

#include <memory>
#include <vector>

#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/base/mutex.h"

// The one thread that moves the bytes of every HTTP request. It starts with the first and ends with the app.

namespace quillmoor::net {

class HttpTransfer;
class WakeUp;

enum class TransferOrder { Start, Resume, Drop };

// How other threads reach the network thread. It may outlive the thread, and then drops what is posted.
class NetworkMailbox {
 public:
  void Post(TransferOrder order, std::shared_ptr<HttpTransfer> transfer);

  // Runs the work on a worker after the thread's current round. Another thread must follow this with a Post.
  void Deliver(Action work);

 private:
  friend class NetworkThread;
  using Letter = std::pair<TransferOrder, std::shared_ptr<HttpTransfer>>;

  Mutex _mutex;
  std::vector<Letter> _letters QM_GUARDED_BY(_mutex);
  std::vector<Action> _deliveries QM_GUARDED_BY(_mutex);

  // What wakes the thread from its wait; null once the thread is to end.
  const WakeUp* _wakeUp QM_GUARDED_BY(_mutex) = nullptr;

  // Whether the thread waits on the handle, or is about to, and so must be woken for a letter. While it works, it
  // reads the mailbox again before it waits.
  bool _waiting QM_GUARDED_BY(_mutex) = false;
};

std::shared_ptr<NetworkMailbox> MailboxOfNetworkThread();

}  // namespace quillmoor::net
