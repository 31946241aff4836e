/*
 * Measures what it costs to get a batch of messages from a broker process to a subscriber, through
 * the messaging client and through bare Paho. Each round makes a new subscriber with its own
 * tally, sends empty probes until one arrives, then publishes the batch from the calling thread
 * and waits until the last message is counted. The ratio is taken over elapsed time or over the
 * CPU time spent outside the publishing thread.
 */
#include <atomic>
#include <future>
#include <thread>

#include <MQTTAsync.h>
#include <fmt/core.h>

#include "bench/harness.h"
#include "host/studio/broker_process.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/transport/messaging/messaging_client.h"

namespace quillmoor::bench {
namespace {

using namespace std::chrono_literals;

constexpr auto kTopic = "c/im/message/42";

// What both subscribers hand their payloads to.
class Tally {
 public:
  explicit Tally(int messages) : _messages(messages) {}

  void Count(std::size_t payloadSize) {
    if (payloadSize == 0) {
      _subscribed = true;
    } else if (++_count == _messages) {
      // Reached once, when the count equals the batch size, as a promise can be set only once.
      // Probes that arrive late have no payload and so never disturb the count.
      _complete.set_value();
    }
  }

  // The publisher runs on the calling thread.
  Cost CostToDeliver(const host::BrokerProcess& broker) {
    // Empty messages probe for the subscription.
    const auto giveUp = std::chrono::steady_clock::now() + 1min;
    while (!_subscribed && broker.PublishText(kTopic, "")) {
      if (std::chrono::steady_clock::now() > giveUp) throw Error(ErrorKind::Io, "The subscriber never subscribed");
      std::this_thread::sleep_for(10ms);
    }
    // Built before the measuring starts, so that making the batch is not charged to delivery.
    const std::vector messages(_messages, net::MqttMessage{.Topic = kTopic,
                                                           .Payload = R"({"conversationId":"1001","seq":123456})",
                                                           .Format = net::MqttPayloadFormat::Text,
                                                           .ContentType = "application/json"});
    return CostOf([&] {
      // A promise gives out its future only once, so a tally serves a single delivery. If
      // publishing fails, the wait is skipped and the error follows at once.
      if (!broker.Publish(messages) || _complete.get_future().wait_for(2min) != std::future_status::ready) {
        throw Error(ErrorKind::Io, "Not every message arrived");
      }
    });
  }

 private:
  const int _messages;
  std::atomic<bool> _subscribed = false;
  int _count = 0;
  std::promise<void> _complete;
};

Cost ThroughReceiver(const host::BrokerProcess& broker, int messages) {
  Tally tally(messages);
  const auto client = transport::MessagingClient::Create(7, "127.0.0.1");
  // Declared after the tally, so it runs first on leaving: the client is disposed of while the
  // tally that its handler refers to still exists.
  const ScopeExit dispose([&] { client->Dispose(); });
  client->OpenSubscribingConnection("im/message/42")
      ->OnReceiveStringMessage.Add([&](const std::string& text, const auto&) { tally.Count(text.size()); });
  client->ConnectAsUser(42, "token").Get();
  return tally.CostToDeliver(broker);
}

int OnBareMessage(void* tally, char* topic, int, MQTTAsync_message* message) {
  static_cast<Tally*>(tally)->Count(message->payloadlen);
  MQTTAsync_freeMessage(&message);
  MQTTAsync_free(topic);
  // A nonzero result tells Paho that the message has been taken, which is why the message and the
  // topic are freed here.
  return 1;
}

void OnBareConnected(void* handle, MQTTAsync_successData5*) {
  MQTTProperty identifier{MQTTPROPERTY_CODE_SUBSCRIPTION_IDENTIFIER, {.integer4 = 1}};
  MQTTAsync_responseOptions options = MQTTAsync_responseOptions_initializer;
  MQTTProperties_add(&options.properties, &identifier);
  MQTTAsync_subscribe(handle, kTopic, 1, &options);
  MQTTProperties_free(&options.properties);
}

// The broker may turn an attempt away while it still serves the previous round's subscriber.
void OnBareFailed(void* handle, MQTTAsync_failureData5*);

void ConnectBare(MQTTAsync handle) {
  MQTTAsync_connectOptions connect = MQTTAsync_connectOptions_initializer5;
  // Handed back to both callbacks, which need the handle to subscribe or to connect again.
  connect.context = handle;
  connect.onSuccess5 = OnBareConnected;
  connect.onFailure5 = OnBareFailed;
  MQTTAsync_connect(handle, &connect);
}

void OnBareFailed(void* handle, MQTTAsync_failureData5*) {
  // Retries at once and without a count; the one-minute limit on probing in CostToDeliver is what
  // ends a connection that never succeeds.
  ConnectBare(handle);
}

Cost ThroughBarePaho(const host::BrokerProcess& broker, int messages) {
  Tally tally(messages);
  MQTTAsync handle = nullptr;
  MQTTAsync_createOptions create = MQTTAsync_createOptions_initializer5;
  const auto uri = "tcp://127.0.0.1:" + std::to_string(broker.Port());
  MQTTAsync_createWithOptions(&handle, uri.c_str(), "bare", MQTTCLIENT_PERSISTENCE_NONE, nullptr, &create);
  const ScopeExit destroy([&] { MQTTAsync_destroy(&handle); });
  MQTTAsync_setCallbacks(handle, &tally, nullptr, OnBareMessage, nullptr);
  ConnectBare(handle);
  return tally.CostToDeliver(broker);
}

double Seconds(const Cost& cost) {
  return cost.Seconds;
}

// Of every thread but the publisher's: the subscriber's, and in the client those of the relay and the workers.
double SubscriberCpuSeconds(const Cost& cost) {
  return cost.CpuSeconds - cost.CallerCpuSeconds;
}

Measurement MeasureDelivery(int messages, double (*figure)(const Cost&)) {
  const host::BrokerProcess broker;
  kit::Settings::Edit([&](kit::Settings& settings) { settings.BrokerPort = broker.Port(); });
  std::vector<double> perMessage[2];
  const auto side = [&](int index, Cost (*through)(const host::BrokerProcess&, int)) {
    // The index and the function are captured by value because they are parameters of `side`, gone
    // by the time the contender runs. The rest outlives the call to Ratio.
    return [&, index, through] {
      const double spent = figure(through(broker, messages));
      // Seconds for the batch become microseconds a message: 0.5 seconds over 20,000 messages
      // gives 25.
      perMessage[index].push_back(spent / messages * 1e6);
      return spent;
    };
  };
  auto measurement = Ratio({"receiver", side(0, ThroughReceiver)}, {"bare Paho", side(1, ThroughBarePaho)});
  measurement.Details += fmt::format(" of {} messages; {:.1f} against {:.1f} µs a message, medians", messages,
                                     Median(perMessage[0]), Median(perMessage[1]));
  return measurement;
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  using namespace quillmoor::bench;
  return RunRows(argc, argv,
                 {{"broker_delivery", 1.2, [] { return MeasureDelivery(20'000, Seconds); }},
                  {"broker_delivery_200k", 1.2, [] { return MeasureDelivery(200'000, Seconds); }},
                  {"broker_delivery_cpu", 3, [] { return MeasureDelivery(20'000, SubscriberCpuSeconds); }}});
}
