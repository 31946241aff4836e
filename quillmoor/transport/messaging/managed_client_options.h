#pragma once

#include <functional>
#include <limits>
#include <memory>

#include "quillmoor/platform/base/guid.h"
#include "quillmoor/platform/net/mqtt/mqtt_types.h"

// What a ReconnectingBrokerClient is given.

namespace quillmoor::transport {

struct QueuedMessage {
  Guid Id;
  net::MqttMessage Message;

  bool operator==(const QueuedMessage& other) const { return Id == other.Id; }
};

// Keeps queued messages from one start to the next. It is called under the client's lock and must not call back.
class QueuedMessageStorage {
 public:
  virtual ~QueuedMessageStorage() = default;
  virtual std::vector<QueuedMessage> Load() = 0;
  virtual void Add(const QueuedMessage& message) = 0;
  virtual void Remove(const QueuedMessage& message) = 0;
};

enum class OverflowStrategy { DropOldestQueuedMessage, DropNewMessage };

struct ManagedClientOptions {
  std::optional<net::MqttConnectOptions> Connection;
  Duration ReconnectDelay = std::chrono::seconds(5);
  Duration ConnectionCheckInterval = std::chrono::seconds(1);
  std::shared_ptr<QueuedMessageStorage> Storage;
  std::size_t PendingMessageLimit = std::numeric_limits<std::int32_t>::max();
  OverflowStrategy Overflow = OverflowStrategy::DropNewMessage;
  std::size_t TopicFiltersPerPacket = std::numeric_limits<std::int32_t>::max();
};

enum class BrokerLogLevel { Verbose, Info, Warning, Error };

struct BrokerLogLine {
  BrokerLogLevel Level = BrokerLogLevel::Info;
  std::string_view Source;
  std::string_view Message;
  std::exception_ptr Error;
};

// Called on any thread.
using BrokerLogger = std::function<void(const BrokerLogLine&)>;

}  // namespace quillmoor::transport
