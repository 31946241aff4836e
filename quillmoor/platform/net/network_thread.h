#pragma once

#include <memory>
#include <vector>

#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/base/mutex.h"

// The one thread that moves the bytes of every HTTP request. It starts with the first and ends with the app.

namespace quillmoor::net {

class DeliveryRound;  // delivery_round.h
class HttpTransfer;
class WakeUp;

enum class TransferOrder { Start, Resume, Drop };

// How other threads reach the network thread. It may outlive the thread: then orders are dropped, and replies go
// straight to a worker.
class NetworkMailbox {
 public:
  void Post(TransferOrder order, std::shared_ptr<HttpTransfer> transfer);

  // Hands a reply to the thread, which sends it to a worker with the others of its round: at the end of the round
  // under way when called from the thread, else in the next, which this wakes the thread for.
  void Deliver(Action work);

 private:
  friend class DeliveryRound;
  friend class NetworkThread;
  using Letter = std::pair<TransferOrder, std::shared_ptr<HttpTransfer>>;

  // Has the thread look at its rounds again: a runner of one has begun, which the thread waited for (delivery_round.h).
  void Nudge();

  // Under the lock: rings the wake-up when the thread waits on it and nothing else has rung it since.
  void WakeIfWaiting() QM_REQUIRES(_mutex);

  Mutex _mutex;
  std::vector<Letter> _letters QM_GUARDED_BY(_mutex);
  std::vector<Action> _deliveries QM_GUARDED_BY(_mutex);
  bool _nudged QM_GUARDED_BY(_mutex) = false;

  // What wakes the thread from its wait; null once the thread is to end.
  const WakeUp* _wakeUp QM_GUARDED_BY(_mutex) = nullptr;

  // Whether the thread waits on the handle, or is about to, and so must be woken for a letter, a reply or a nudge.
  // While it works, it reads the mailbox again before it waits.
  bool _waiting QM_GUARDED_BY(_mutex) = false;
};

std::shared_ptr<NetworkMailbox> MailboxOfNetworkThread();

}  // namespace quillmoor::net
