/*
 * Runs the client with a real MQTT client against a scripted broker and compares the lines in the
 * broker's transcript, in order. Time stands still unless a test advances the manual clock, so
 * tests first wait until a loop has set its timer and then move on by that much; the test with
 * many outages uses real time instead. `Answer` sets the replies to come, and an empty optional
 * means no reply, which keeps a request under way.
 */
#include "quillmoor/transport/messaging/reconnecting_broker_client.h"

#include <set>

#include <gmock/gmock.h>

#include "quillmoor/platform/base/text.h"
#include "testing/platform/wait.h"
#include "testing/transport/scripted_broker.h"

namespace quillmoor::transport {
namespace {

using namespace std::chrono_literals;
using net::MqttQos;
using net::MqttReason;
using test::Await;
using test::AwaitFailure;
using test::WaitUntil;
using testing::ElementsAre;
using Lines = std::vector<std::string>;

// Lives in the options and so outlasts a stop. It is guarded because the publishing loop removes
// messages on a worker while a test reads them.
class MemoryStorage : public QueuedMessageStorage {
 public:
  std::vector<QueuedMessage> Load() override { return _messages.Get(); }
  void Add(const QueuedMessage& message) override {
    _messages.With([&](auto& all) { all.push_back(message); });
  }
  void Remove(const QueuedMessage& message) override {
    _messages.With([&](auto& all) { std::erase(all, message); });
  }

 private:
  Guarded<std::vector<QueuedMessage>> _messages;
};

class ReconnectingBrokerClientTest : public testing::Test {
 protected:
  // Joins whatever still logs.
  void TearDown() override { ShutDownAsync(); }

  void Start() { Await(client->StartAsync(options)); }
  void Subscribe(std::string topic, std::uint32_t id = 1) { Await(client->SubscribeAsync({{{std::move(topic)}}, id})); }
  // At the default quality of service a message that fails stays at the head of the queue, which
  // the tests on retries and storage rely on.
  Task<> Enqueue(std::string payload, MqttQos qos = MqttQos::AtLeastOnce, std::string topic = "t") {
    return client->EnqueueAsync({.Topic = std::move(topic), .Payload = std::move(payload), .Qos = qos});
  }

  void AwaitLog(std::string_view text) {
    WaitUntil([&] { return Contains(log.Get(), text); });
  }

  // Waits for the timer before moving the clock: one set after the advance would count from the
  // new time and not fire.
  void Pass(Duration time) {
    WaitUntil([&] { return clock->HasTimerIn(time); });
    clock->Advance(time);
  }

  // The timer is that of the connection check, which has to be set before the drop. Advancing the
  // clock then ends the pass, and the next one finds the connection gone and connects again.
  void DropAndReconnect() {
    WaitUntil([&] { return clock->HasTimerIn(1s); });
    broker.Drop();
    WaitUntil([&] { return !client->InternalClient().IsConnected(); });
    clock->Advance(1s);
  }

  // Optional so that a test can go back to real time. The order of the members matters: `options`
  // needs the port of `broker`, and the logger of `client` writes to `log`, which must outlive it.
  std::optional<ManualClock> clock{std::in_place};
  test::ScriptedBroker broker;
  Guarded<std::string> log;
  ManagedClientOptions options{
      .Connection = net::MqttConnectOptions{.Host = "127.0.0.1", .Port = broker.Port(), .ClientId = "id"}};
  std::shared_ptr<ReconnectingBrokerClient> client = ReconnectingBrokerClient::Create(
      net::MakeMqttClient(),
      [this](const BrokerLogLine& line) { log.With([&](std::string& all) { (all += line.Message) += '\n'; }); });
};

TEST_F(ReconnectingBrokerClientTest, RefusesMisuse) {
  EXPECT_EQ(MessageOf(AwaitFailure(Enqueue("a"))), "call StartAsync before publishing messages");
  EXPECT_EQ(MessageOf(AwaitFailure(client->StartAsync({}))), "The client options are not set.");
  // The error leaves the call itself and not the task, so nothing is awaited here.
  EXPECT_THROW((void)client->SubscribeAsync({{{"a"}, {"b"}}}), Error);
  for (const auto* filter : {"", "a/#/b", "##", "\xFF"}) EXPECT_THROW(Subscribe(filter), Error) << filter;
  Start();
  EXPECT_EQ(MessageOf(AwaitFailure(client->StartAsync(options))), "The managed client is already started.");
  for (const auto* topic : {"", "a/+", "a/#"}) {
    EXPECT_EQ(KindOf(AwaitFailure(Enqueue("a", MqttQos::AtMostOnce, topic))), ErrorKind::InvalidArgument);
  }
  client->Dispose();
  // These three are coroutines, so their errors arrive through the task.
  for (const auto& task : {client->StartAsync(options), client->StopAsync(true), Enqueue("a")}) {
    EXPECT_EQ(KindOf(AwaitFailure(task)), ErrorKind::Disposed);
  }
}

TEST_F(ReconnectingBrokerClientTest, SendsTheLatestWishPerFilterAndRepeatsOnlyWhatStands) {
  Subscribe("gone");
  // `back` is withdrawn again by the Subscribe that follows, which leaves `gone` and `never` to be
  // sent although neither reached the broker before.
  Await(client->UnsubscribeAsync({"gone", "back", "never"}));
  Subscribe("back", 1);
  Subscribe("back", 2);
  Subscribe("brief");
  // A refusal does not hold up the filters behind it.
  broker.Answer({.Subscribe = MqttReason::NotAuthorized});
  Start();
  // The four lines are CONNECT, two SUBSCRIBE and one UNSUBSCRIBE.
  broker.AwaitTranscript(4);
  Await(client->UnsubscribeAsync({"brief"}));
  broker.AwaitTranscript(5);
  DropAndReconnect();
  // Publishing starts after the repeated subscriptions, so this message marks their end: a filter
  // repeated by mistake would show up before it.
  Await(Enqueue("last"));

  EXPECT_THAT(broker.AwaitTranscript(9),
              ElementsAre("CONNECT", "SUBSCRIBE back", "SUBSCRIBE brief", "UNSUBSCRIBE gone never", "UNSUBSCRIBE brief",
                          "closed", "CONNECT", "SUBSCRIBE back", "PUBLISH t last"));
  // The second call for `back` replaced the record with id 1, so the repeat has to carry id 2.
  EXPECT_THAT(broker.Packets(host::MqttPacketType::Subscribe).back().Body, testing::HasSubstr("\x02\x0B\x02"));
}

TEST_F(ReconnectingBrokerClientTest, AResumedSessionNeedsNoSubscriptions) {
  Subscribe("a");
  Start();
  broker.AwaitTranscript(2);
  // Set before the drop, so it applies to the second CONNECT.
  broker.Answer({.SessionPresent = true});
  DropAndReconnect();
  Await(Enqueue("x"));
  EXPECT_THAT(broker.AwaitTranscript(5), ElementsAre("CONNECT", "SUBSCRIBE a", "closed", "CONNECT", "PUBLISH t x"));
}

// An idle check wakes one worker, the one its timer woke: the pass runs there and has set the next check by the time
// that worker is done, with no hop to another.
TEST_F(ReconnectingBrokerClientTest, AnIdleCheckRunsOnTheWorkerThatItsTimerWoke) {
  Start();
  broker.AwaitTranscript(1);
  // Looks for the next timer right after the advance, without waiting, so it is true only if the
  // pass has already run by then.
  const auto checkedInPlace = [&] {
    WaitUntil([&] { return clock->HasTimerIn(1s); });
    clock->Advance(1s);
    return clock->HasTimerIn(1s);
  };
  // The first check after connecting may come before the loop has gone to sleep; after one that ran in place, each
  // does.
  WaitUntil(checkedInPlace);
  for (int check = 1; check <= 5; ++check) EXPECT_TRUE(checkedInPlace()) << check;
}

TEST_F(ReconnectingBrokerClientTest, ARefusedMessageStaysFirstAndIsTriedOncePerCheckInterval) {
  broker.Answer({.Publish = MqttReason::NotAuthorized});
  Start();
  // Half a second apart, the two loops' timers can be told from each other.
  WaitUntil([&] { return clock->HasTimerIn(1s); });
  // The connection check set at 0 s is due at 1 s. A is refused at 0.5 s, so its retry is due at
  // 1.5 s, and the timer 1 s away that is awaited below can only be the publishing loop's.
  clock->Advance(500ms);
  Await(Enqueue("A"));
  Await(Enqueue("B"));
  WaitUntil([&] { return clock->HasTimerIn(1s); });
  EXPECT_THAT(broker.Transcript(), ElementsAre("CONNECT", "PUBLISH t A"));

  broker.Answer({});
  // Moves to 1.5 s, where A is tried again and accepted, and B follows without a pause.
  clock->Advance(1s);
  EXPECT_THAT(broker.AwaitTranscript(4), ElementsAre("CONNECT", "PUBLISH t A", "PUBLISH t A", "PUBLISH t B"));
}

TEST_F(ReconnectingBrokerClientTest, AFullQueueSkipsTheNewOrTheOldestMessage) {
  Lines skipped;
  client->MessageSkipped.Add([&](const QueuedMessage& message) { skipped.push_back(message.Message.Payload); });
  // A and B fill the queue, so C is skipped as the new message. After the change of strategy D
  // pushes out A, which leaves B and D.
  options.PendingMessageLimit = 2;
  client->SetOptions(options);
  for (const auto* payload : {"A", "B", "C"}) Await(Enqueue(payload));
  options.Overflow = OverflowStrategy::DropOldestQueuedMessage;
  client->SetOptions(options);
  Await(Enqueue("D", MqttQos::AtMostOnce));
  Start();

  EXPECT_THAT(skipped, ElementsAre("C", "A"));
  EXPECT_THAT(broker.AwaitTranscript(3), ElementsAre("CONNECT", "PUBLISH t B", "PUBLISH t D"));
}

TEST_F(ReconnectingBrokerClientTest, AStopDropsTheQueueUnlessItIsStored) {
  // Without an answer to PUBLISH, each message is still under way when the stop comes.
  broker.Answer({.Publish = std::nullopt});
  Start();
  Await(Enqueue("dropped"));
  broker.AwaitTranscript(2);
  Await(client->StopAsync(true));

  options.Storage = std::make_shared<MemoryStorage>();
  Start();
  Await(Enqueue("stored"));
  // Four lines come from the first run, then CONNECT and PUBLISH.
  broker.AwaitTranscript(6);
  Await(client->StopAsync(true));

  broker.Answer({});
  Start();
  // The storage gives up the message only after the broker has accepted it, in the third run.
  WaitUntil([&] { return options.Storage->Load().empty(); });
  EXPECT_THAT(broker.Transcript(),
              ElementsAre("CONNECT", "PUBLISH t dropped", "DISCONNECT", "closed", "CONNECT", "PUBLISH t stored",
                          "DISCONNECT", "closed", "CONNECT", "PUBLISH t stored"));
}

TEST_F(ReconnectingBrokerClientTest, OnlyACleanStopSaysGoodbye) {
  Start();
  broker.AwaitTranscript(1);
  // The connection stays up, so the second start finds it and the transcript shows a single
  // CONNECT.
  Await(client->StopAsync(false));
  AwaitLog("Stopped\n");
  Start();
  Await(Enqueue("A"));
  broker.AwaitTranscript(2);
  client->Dispose();
  EXPECT_THAT(broker.AwaitTranscript(3), ElementsAre("CONNECT", "PUBLISH t A", "closed"));
}

TEST_F(ReconnectingBrokerClientTest, DisposeReturnsOnceTheLoopHasEndedThoughAnAttemptWasUnderWay) {
  broker.Answer({.Connect = std::nullopt});
  Start();
  broker.AwaitTranscript(1);
  client->Dispose();
  // Checked without waiting, as Dispose itself has to wait for the loop.
  EXPECT_TRUE(client->WhenStopped().IsDone());
  EXPECT_THAT(broker.AwaitTranscript(2), ElementsAre("CONNECT", "closed"));

  // The loop waits for this handler, which does not wait for the loop.
  const auto refused = ReconnectingBrokerClient::Create(net::MakeMqttClient(), [](const BrokerLogLine&) {});
  // Holds the client weakly, since the handler is stored in the client's own event and would
  // otherwise keep it alive.
  refused->ConnectFailed.Add([weak = std::weak_ptr(refused)](const auto&, const auto&) { weak.lock()->Dispose(); });
  broker.Answer({.Connect = MqttReason::NotAuthorized});
  Await(refused->StartAsync(options));
  Await(refused->WhenStopped());
}

TEST_F(ReconnectingBrokerClientTest, AStopWaitsForTheAttemptWhichEndsAtTheTimeOut) {
  Guarded<std::optional<ErrorKind>> failure;
  client->ConnectFailed.Add([&](const auto&, const auto& error) { failure.Set(KindOf(error)); });
  broker.Answer({.Connect = std::nullopt});
  Start();
  broker.AwaitTranscript(1);
  const auto stopped = client->StopAsync(true);
  EXPECT_FALSE(client->IsStarted());
  // The client no longer counts as started, yet its old loop is still in the attempt, so a new
  // start is refused.
  EXPECT_EQ(MessageOf(AwaitFailure(client->StartAsync(options))), "The managed client is already started.");

  Pass(100s);
  Await(stopped);
  EXPECT_EQ(failure.Get(), ErrorKind::Timeout);
  // There is no DISCONNECT although the stop was a clean one, because the connection was never
  // accepted.
  EXPECT_THAT(broker.AwaitTranscript(2), ElementsAre("CONNECT", "closed"));
}

TEST_F(ReconnectingBrokerClientTest, ShuttingTheAppDownClosesTheConnection) {
  Start();
  Await(Enqueue("A"));
  broker.AwaitTranscript(2);
  // Neither StopAsync nor Dispose has been called, so the shutdown alone must close the
  // connection.
  ShutDownAsync();
  EXPECT_THAT(broker.AwaitTranscript(3), ElementsAre("CONNECT", "PUBLISH t A", "closed"));
}

TEST_F(ReconnectingBrokerClientTest, AThousandMessagesArriveInOrderThroughTenOutages) {
  clock.reset();
  options.ReconnectDelay = options.ConnectionCheckInterval = 5ms;
  Start();
  Lines expected;
  for (int number = 1; number <= 1000; ++number) {
    Await(Enqueue(std::to_string(number)));
    expected.push_back("PUBLISH t " + std::to_string(number));
    if (number % 100 != 0) continue;
    // `expected` starts at index 0, so at 100 this is index 10, message 11. The drop thus comes
    // once publishing of the latest hundred is under way, with messages probably still waiting.
    WaitUntil([&] { return std::ranges::count(broker.Transcript(), expected[number - 90]) > 0; });
    broker.Drop();
  }
  WaitUntil([&] { return std::ranges::count(broker.Transcript(), expected.back()) > 0; });

  auto firstSightings = broker.Transcript();
  std::set<std::string> seen{"CONNECT", "DISCONNECT", "closed"};
  // A message whose answer was lost in an outage is sent again, so only its first line counts: 1,
  // 2, closed, CONNECT, 2, 3 becomes 1, 2, 3. The connection lines are in `seen` from the start
  // and drop out as well.
  std::erase_if(firstSightings, [&](const std::string& line) { return !seen.insert(line).second; });
  EXPECT_EQ(firstSightings, expected);
}

}  // namespace
}  // namespace quillmoor::transport
