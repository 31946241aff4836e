#pragma once

#include <functional>
#include <list>
#include <memory>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/net/mqtt/broker_relay.h"
#include "quillmoor/platform/net/mqtt/mqtt_types.h"

namespace quillmoor::net {

std::exception_ptr NotConnectedError();

// One attempt to connect and the connection that comes of it, on a Paho handle of its own. Any thread may call it.
//
// Paho calls back on its own threads while holding a process-wide lock that nearly all its functions take. So a
// callback only copies and posts, and never owns the connection; and `_mutex` is never held across a call into Paho.
class PahoConnection : public std::enable_shared_from_this<PahoConnection> {
 public:
  // The listeners must do no more than post. A message's claim holds the broker back while too many wait for the game,
  // and is to be destroyed once the game has heard the message. `onEnded` is called once, and last.
  PahoConnection(MqttConnectOptions options, std::function<void(MqttMessage, BrokerRelay::Claim)> onMessage,
                 std::function<void(MqttDisconnection)> onEnded);
  ~PahoConnection();

  // From a success until `ReleaseNews` the listeners hear nothing.
  Task<MqttConnectResult> Open();
  void ReleaseNews();

  Task<MqttReason> Publish(const MqttMessage& message);
  Task<MqttReason> Subscribe(const MqttSubscribeOptions& options);
  Task<MqttReason> Unsubscribe(const std::vector<std::string>& filters);
  Task<> Disconnect();

  // Ends the connection at once, without a DISCONNECT.
  void Abort() { End({}); }

  bool IsOpen() const;
  bool HasEnded() const;

 private:
  struct Callbacks;
  enum class Phase { Opening, Open, Ended };

  // An operation that awaits its answer. Paho holds its address until then.
  struct Request {
    PahoConnection* Connection;
    CompletionSource<MqttReason> Outcome;
  };

  // `send` gets the handle and the request, and gives Paho's return code.
  Task<MqttReason> Ask(Phase phase, const std::function<int(void*&, Request*)>& send);
  void Answer(Request* request, MqttReason reason, std::exception_ptr error = nullptr);
  Task<MqttReason> Connect();
  int SendConnect(void*& handle, Request* request);
  // Only the client's own DISCONNECT says goodbye: then what Paho wrote before the end still reaches the broker.
  void End(MqttDisconnection how, bool saidGoodbye = false);
  // Ends it later, from a worker: it may be called under `_mutex`.
  void EndFor(BrokerBreach breach);
  void DestroyHandle();
  void Watch() QM_REQUIRES(_mutex);

  const MqttConnectOptions _options;
  const std::function<void(MqttMessage, BrokerRelay::Claim)> _onMessage;
  const std::function<void(MqttDisconnection)> _onEnded;
  BrokerRelay _relay;

  Mutex _handleMutex;
  void* _handle QM_GUARDED_BY(_handleMutex) = nullptr;

  mutable Mutex _mutex;
  Phase _phase QM_GUARDED_BY(_mutex) = Phase::Opening;
  bool _sessionPresent QM_GUARDED_BY(_mutex) = false;
  Timer _watchdog QM_GUARDED_BY(_mutex);
  std::list<Request> _requests QM_GUARDED_BY(_mutex);
  std::optional<std::vector<Action>> _heldNews QM_GUARDED_BY(_mutex);
};

}  // namespace quillmoor::net
