/*
 * Runs MessagingClient against a scripted broker on a local port, with a clock that the tests move
 * by hand, and in the last test against a real broker process. The fixture's handlers write events
 * and messages as short lines into one guarded list, while the broker keeps a transcript of the
 * packets it got. Tests wait for a number of lines or transcript entries and then compare them.
 * The clock may be moved only once the client has set the timer in question, which is why Pass
 * waits for it first.
 */
#include "quillmoor/transport/messaging/messaging_client.h"

#include <thread>

#include <gmock/gmock.h>
#include <malloc.h>

#include "host/studio/broker_process.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/encoding.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/wait.h"
#include "testing/transport/scripted_broker.h"

namespace quillmoor::transport {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using net::MqttPayloadFormat;
using net::MqttReason;
using test::Await;
using test::AwaitFailure;
using test::WaitUntil;
using testing::ElementsAre;
using testing::UnorderedElementsAre;
using Type = host::MqttPacketType;
using Lines = std::vector<std::string>;

// The unset Title lets the JSON test see that a missing value is written as null and not left out.
struct Note {
  std::optional<std::string> Title;
  int Count = 0;
};
constexpr auto JsonFields(Tag<Note>) {
  return Fields(Field("title", &Note::Title), Field("count", &Note::Count));
}

// What the process has allocated, in bytes.
std::size_t Allocated() {
  // Both figures are needed, since glibc counts large blocks that it maps directly apart from the
  // ordinary heap.
  return mallinfo2().uordblks + mallinfo2().hblkhd;
}

class MessagingClientTest : public testing::Test {
 protected:
  void SetUp() override {
    // ConnectAsUser reads the port from the settings on each call, so it has to be set before a
    // test connects.
    UsePort(broker.Port());
    client->OnConnectionSuccess.Add([this] { Record("up"); });
    client->OnConnectionFailed.Add([this](MqttReason reason) { Record(fmt::format("failed {}", int(reason))); });
    client->OnDisConnect.Add([this](MqttReason reason, bool was) {
      // Stored before the event is recorded, so a test that has waited for the "down" line reads
      // the warnings that belong to it.
      warningsWhenDown.Set(log.Lines(LogLevel::Warning));
      Record(fmt::format("down {} {}", int(reason), was));
    });
  }

  // Comes before the members are destroyed, because handlers on workers still write to them.
  void TearDown() override { ShutDownAsync(); }

  static void UsePort(std::uint16_t port) {
    kit::Settings::Edit([port](kit::Settings& settings) { settings.BrokerPort = port; });
  }

  void Record(std::string line) {
    heard.With([&](Lines& lines) { lines.push_back(std::move(line)); });
  }

  // Waits for that many events and takes them.
  Lines Heard(std::size_t count) {
    WaitUntil([&] { return heard.Get().size() >= count; });
    // Takes everything and not just the lines asked for, so a surplus event makes the caller's
    // comparison fail.
    return heard.Exchange({});
  }

  // Each message is recorded as topic, kind, payload and content type, with "-" for none. One
  // marked as text gives two lines, such as "a bytes hi -" and "a text hi -".
  std::shared_ptr<MessagingReceiver> Open(const std::string& topic) {
    auto receiver = client->OpenBidirectionalConnections(topic);
    for (const auto& [kind, event] :
         {std::pair{"bytes", &receiver->OnReceiveMessage}, {"text", &receiver->OnReceiveStringMessage}}) {
      event->Add([this, label = topic + " " + kind](const auto& message, const auto& mime) {
        Record(fmt::format("{} {} {}", label, message, mime.value_or("-")));
      });
    }
    return receiver;
  }

  void Connect() {
    Await(client->ConnectAsUser(42, "tok"));
    // Expects "up" alone, so a test must take earlier events first. A failed assertion here ends
    // only this helper, not the test.
    ASSERT_THAT(Heard(1), ElementsAre("up"));
  }

  void Pass(Duration time) {
    // A timer set after the clock has jumped would count from the later time and not fire.
    WaitUntil([&] { return clock.HasTimerIn(time); });
    clock.Advance(time);
  }

  // A second at a time, each once the connection loop has set its next check, so that no check falls behind the clock.
  void PassSeconds(int seconds) {
    for (int second = 0; second < seconds; ++second) Pass(1s);
  }

  // Members are destroyed from the last to the first, so the fixture lets go of the client before
  // the lists its handlers write to.
  test::LogCapture log;
  ManualClock clock;
  test::ScriptedBroker broker;
  Guarded<Lines> heard;
  Guarded<Lines> warningsWhenDown;  // what had been logged when the last disconnection was heard
  std::shared_ptr<MessagingClient> client = MessagingClient::Create(7, "127.0.0.1");
};

TEST_F(MessagingClientTest, LogsInAsTheUserAndSubscribesUnderTheReceiversId) {
  client->OpenSubscribingConnection("im/message/42");
  Connect();
  broker.AwaitTranscript(2);

  // The properties announce a maximum packet size of 1 MiB.
  const auto connect = broker.Packets(Type::Connect).at(0).Body;
  EXPECT_EQ(ToUpperHex(connect.substr(0, 16)), "00044D51545405C2000F052700100000");
  // The id follows its two length bytes, at 16 and 17. The lower one is enough, as "7_42_" and at
  // most ten digits make no more than 15 characters.
  const auto id = connect.substr(18, connect[17]);
  EXPECT_THAT(id, testing::MatchesRegex("7_42_[0-9]+"));
  EXPECT_EQ(connect.substr(18 + id.size()), host::MqttText("42") + host::MqttText("tok"));
  // The length, hex 17, is 23 bytes: 2 of packet identifier, 3 of properties, 2 of topic length,
  // 15 of topic and 1 of options. The packet identifier is not compared.
  const auto subscribe = broker.Packets(Type::Subscribe).at(0).Bytes();
  EXPECT_EQ(ToUpperHex(subscribe.substr(0, 2)), "8217");
  EXPECT_EQ(subscribe.substr(4), "\x02\x0B\x01\x00\x0F"s + "c/im/message/42\x01");
  EXPECT_THAT(log.Lines(), ElementsAre("Connected to messageing broker"));
}

TEST_F(MessagingClientTest, RoutesBySubscriptionIdentifier) {
  // Ids follow the order of opening: a is 1, b is 2, ended is 3 and bad is 4.
  Open("a");
  Open("b");
  client->TerminateConnection(*Open("ended"));
  Open("bad")->OnReceiveMessage.Add([](const auto&, const auto&) { throw Error(ErrorKind::General, "boom"); });
  Connect();
  // A message at QoS 1 before the first subscription would break the protocol.
  broker.AwaitTranscript(2);

  // Without an identifier the message reaches nobody, although its topic matches a receiver.
  broker.Deliver({.Topic = "c/a", .Payload = "unmarked"});
  // Heard by b and then a, in the order of the identifiers. The ended receiver 3 and the unknown
  // 999 are passed over.
  broker.Deliver({.Topic = "c/a", .Payload = "1", .SubscriptionIds = {2, 3, 999, 1}});
  // The receiver "bad" records the message before its second handler throws, and a, next in the
  // list, does not get it.
  broker.Deliver({.Topic = "c/a", .Payload = "2", .SubscriptionIds = {4, 1}});
  // A lone FF byte is not valid UTF-8: the bytes event passes it on unchanged, the text event gets
  // the replacement character.
  broker.Deliver({"c/a", "\xFF", MqttPayloadFormat::Text, "text/plain", net::MqttQos::AtLeastOnce, {1}});
  EXPECT_THAT(Heard(5), ElementsAre("b bytes 1 -", "a bytes 1 -", "bad bytes 2 -", "a bytes \xFF text/plain",
                                    "a text \uFFFD text/plain"));
  EXPECT_THAT(log.Lines(LogLevel::Warning),
              ElementsAre("Unexpected exception when handling message", testing::HasSubstr("boom")));
}

TEST_F(MessagingClientTest, ABrokerThatBreaksTheProtocolIsLeftWithOneWarningAndTheClientConnectsAgain) {
  // With 12 bytes of overhead, a payload of 1048564 bytes makes a packet of exactly 1048576, the
  // largest allowed. One byte more makes the 1048577 of the first breach.
  constexpr std::size_t kMost = 1024 * 1024;
  // The packet's first byte, three of its length, the topic and the property with the identifier.
  constexpr std::size_t kOverhead = 1 + 3 + 5 + 3;
  const auto publish = [](std::size_t payload, net::MqttQos qos = net::MqttQos::AtMostOnce) {
    return host::PublishPacket(
               {.Topic = "c/a", .Payload = std::string(payload, 'x'), .Qos = qos, .SubscriptionIds = {1}}, 7)
        .Bytes();
  };
  // Sizes in the warnings count the header. The bare header announces 268435455 bytes and takes 5
  // itself, which makes 268435460. The last payload of 67108864 bytes has 13 bytes around it, as
  // its length needs a fourth byte, which makes 67108877.
  const struct {
    std::string Bytes;
    MqttReason Reason;
    std::string Warning;
  } breaches[] = {
      {publish(kMost - kOverhead + 1), MqttReason::PacketTooLarge,
       "The broker sent a packet of 1048577 bytes, above the 1048576 bytes announced, so the connection was closed."},
      // Judged by its header alone, before any memory is taken for it.
      {"\x30\xFF\xFF\xFF\x7F", MqttReason::PacketTooLarge,
       "The broker sent a packet of 268435460 bytes, above the 1048576 bytes announced, so the connection was closed."},
      {publish(10, net::MqttQos::ExactlyOnce), MqttReason::ProtocolError,
       "The broker sent a message at QoS 2, above the QoS 1 subscribed at, so the connection was closed."},
      {publish(64 * kMost), MqttReason::PacketTooLarge,
       "The broker sent a packet of 67108877 bytes, above the 1048576 bytes announced, so the connection was closed."},
  };
  Open("a");
  Connect();
  broker.Write(publish(kMost - kOverhead));
  ASSERT_EQ(Heard(1).at(0).size(), std::string("a bytes  -").size() + kMost - kOverhead);
  // Measured after a message of full size, so that memory kept for such a message is already in
  // the figure.
  const auto held = Allocated();
  for (const auto& breach : breaches) {
    log.Clear();
    broker.Write(breach.Bytes);
    EXPECT_THAT(Heard(1), ElementsAre(fmt::format("down {} true", int(breach.Reason))));
    EXPECT_THAT(warningsWhenDown.Get(), ElementsAre(breach.Warning));
    Pass(1s);
    EXPECT_THAT(Heard(1), ElementsAre("up"));
    EXPECT_THAT(log.Lines(LogLevel::Warning), ElementsAre(breach.Warning));
    // The new connection must have subscribed before a message is sent on it. The receiver still
    // has id 1, as a lost connection leaves the map of receivers alone.
    WaitUntil([&] { return broker.Transcript().back() == "SUBSCRIBE c/a"; });
    broker.Deliver({.Topic = "c/a", .Payload = "small", .SubscriptionIds = {1}});
    EXPECT_THAT(Heard(1), ElementsAre("a bytes small -"));
  }
  // The last breach alone sends 64 MiB, so keeping it would break this bound.
  EXPECT_LT(Allocated(), held + kMost);
}

TEST_F(MessagingClientTest, AConnectionThatCompletesNoPacketInOneAndAHalfKeepAlivesIsDroppedAndMadeAgain) {
  Open("a");
  Connect();
  // The subscription's answer goes out before the message below, and is complete at 20 s at the latest.
  broker.AwaitTranscript(2);
  PassSeconds(20);
  broker.Deliver({.Topic = "c/a", .Payload = "late", .SubscriptionIds = {1}});
  EXPECT_THAT(Heard(1), ElementsAre("a bytes late -"));
  // A message that trickles in keeps the connection busy, but completes nothing.
  broker.Write("\x30\x64\x00\x03c/a");
  PassSeconds(5);
  broker.Write("x");
  EXPECT_TRUE(heard.Get().empty());
  // The last complete packet came at 20 s, so the limit falls at 42.5 s and the check at 43 s
  // finds it passed.
  PassSeconds(18);  // to 43 s, past 22.5 s after the last complete packet

  EXPECT_THAT(Heard(1), ElementsAre("down 141 true"));
  EXPECT_THAT(warningsWhenDown.Get(),
              ElementsAre("The broker completed no packet in 22.5 s, so the connection was closed."));
  Pass(1s);
  EXPECT_THAT(Heard(1), ElementsAre("up"));
}

// While the game is behind, the client reads no further ahead of it than a few MiB, and TCP holds the rest at the
// broker. A connection held back so is not taken for a silent one, and nothing is lost.
TEST_F(MessagingClientTest, AFloodWaitsAtTheBrokerWhileTheGameIsBehind) {
  constexpr int kFlood = 40'000;  // some 20 MB, were they all queued for the game
  // Opened without the fixture's helper, so that the flood is not recorded line by line.
  const auto receiver = client->OpenBidirectionalConnections("a");
  std::atomic<bool> stuck = true;
  std::atomic<int> handled = 0;
  std::atomic<bool> inOrder = true;
  receiver->OnReceiveMessage.Add([&](const std::string& payload, const auto&) {
    // Blocks the worker on the first message until catchUp clears the flag, which plays a game
    // that has fallen behind.
    stuck.wait(true);
    // stoi reads the number and stops at the spaces that pad the payload to 200 characters.
    if (std::stoi(payload) != handled++) inOrder = false;
  });
  Connect();
  broker.AwaitTranscript(2);
  const auto before = Allocated();
  std::atomic<int> delivered = 0;
  // Needs a thread of its own, because Deliver blocks once the connection takes no more.
  std::thread flood([&] {
    for (; delivered < kFlood; ++delivered)
      broker.Deliver({.Topic = "c/a", .Payload = fmt::format("{:<200}", delivered.load()), .SubscriptionIds = {1}});
  });
  const auto catchUp = [&] {
    stuck = false;
    stuck.notify_all();
    if (flood.joinable()) flood.join();
  };
  // Also covers an early exit from the test: the handler is released and the thread joined, since
  // destroying a joinable thread ends the process. A second call finds nothing left to join.
  const ScopeExit caughtUp(catchUp);
  // Until the broker can write no more: what is held back shows only as what does not move.
  for (int was = -1; delivered != was && delivered < kFlood;) {
    // A whole second without a delivery counts as standing still.
    was = delivered;
    std::this_thread::sleep_for(1s);
  }
  EXPECT_LT(Allocated(), before + 4 * 1024 * 1024);
  PassSeconds(30);  // past one and a half keep-alives

  catchUp();
  WaitUntil([&] { return handled == kFlood; });
  EXPECT_TRUE(inOrder);
  // With no "down" event recorded, this shows that the first connection outlived the flood and
  // still carries messages.
  Await(receiver->PublishText("after"));
  EXPECT_EQ(broker.AwaitTranscript(3).back(), "PUBLISH s/a after");
  EXPECT_TRUE(heard.Get().empty());
}

TEST_F(MessagingClientTest, PublishesBytesTextAndJson) {
  const auto receiver = client->OpenPublishingConnection("t");
  // A message published before the first start fails at once and is not queued.
  EXPECT_EQ(MessageOf(AwaitFailure(receiver->PublishText("early"))), "call StartAsync before publishing messages");
  Connect();
  Await(receiver->Publish("\0\xFF"s, {}, true));
  Await(receiver->PublishJson(Note{.Count = 2}));
  broker.AwaitTranscript(3);

  const auto packets = broker.Packets(Type::Publish);
  EXPECT_EQ(packets.at(0).Flags, 0b0010);
  // The 7 bytes skipped are 2 of topic length, 3 of "s/t" and 2 of packet identifier. The first
  // zero is the empty property list, the second belongs to the payload.
  EXPECT_EQ(packets.at(0).Body.substr(7), "\0\0\xFF"s);
  // The properties take 21 bytes, hex 15: 2 for the text mark, 1 for the kind of the next
  // property, 2 for its length and 16 for "application/json".
  EXPECT_EQ(packets.at(1).Body.substr(7),
            "\x15\x01\x01\x03" + host::MqttText("application/json") + R"({"title":null,"count":2})");
}

TEST_F(MessagingClientTest, RefusesWhatAReceiverCannotDo) {
  Connect();
  // In an MQTT filter "#" may stand only at the end.
  EXPECT_THROW(client->OpenSubscribingConnection("a/#/b"), Error);
  const auto receiver = client->OpenSubscribingConnection("a");
  // A receiver that only subscribes has no topic to publish to and passes on an empty one, which
  // is refused.
  EXPECT_EQ(KindOf(AwaitFailure(receiver->PublishText("x"))), ErrorKind::InvalidArgument);
  EXPECT_THAT([&] { MessagingClient::Create(7, "other")->TerminateConnection(*receiver); },
              testing::ThrowsMessage<Error>("Receiver not created by this client"));
  // A handler that runs on a worker just then holds the client a moment longer.
  const std::weak_ptr<MessagingClient> gone = client;
  // The receiver holds its client weakly, so it can outlive it, and publishing then fails as
  // disposed.
  client.reset();
  WaitUntil([&] { return gone.expired(); });
  EXPECT_EQ(KindOf(AwaitFailure(receiver->PublishText("x"))), ErrorKind::Disposed);
}

TEST_F(MessagingClientTest, SubscribesAgainAndThenResendsWhatWasNotAcknowledged) {
  const auto receiver = Open("a");
  Open("b");
  // With no acknowledgement for A, B stays in the queue, so the transcript stops at four entries
  // until the connection drops.
  broker.Answer({.Publish = std::nullopt});
  Connect();
  broker.AwaitTranscript(3);
  Await(receiver->PublishText("A"));
  Await(receiver->PublishText("B"));
  broker.AwaitTranscript(4);
  broker.Answer({});
  broker.Drop();
  EXPECT_THAT(Heard(1), ElementsAre("down 128 true"));
  Pass(1s);

  // On the new connection both subscriptions come before the messages, so an answer to a resent
  // message finds its receiver subscribed.
  EXPECT_THAT(broker.AwaitTranscript(10),
              ElementsAre("CONNECT", "SUBSCRIBE c/a", "SUBSCRIBE c/b", "PUBLISH s/a A", "closed", "CONNECT",
                          "SUBSCRIBE c/a", "SUBSCRIBE c/b", "PUBLISH s/a A", "PUBLISH s/a B"));
}

TEST_F(MessagingClientTest, TriesEveryFiveSecondsUntilTheLoginIsNotAuthorized) {
  broker.Answer({.Connect = MqttReason::BadUserNameOrPassword});
  Await(client->ConnectAsUser(42, "secret"));
  EXPECT_THAT(Heard(2), UnorderedElementsAre("failed 134", "down 128 false"));
  // The broker now stays silent and then drops the connection. No refusal was given, so the client
  // reports ServerUnavailable, seen as 136.
  broker.Answer({.Connect = std::nullopt});
  Pass(5s);
  broker.AwaitTranscript(3);
  broker.Drop();
  EXPECT_THAT(Heard(2), UnorderedElementsAre("failed 136", "down 128 false"));
  broker.Answer({.Connect = MqttReason::NotAuthorized});
  Pass(5s);
  EXPECT_THAT(Heard(2), UnorderedElementsAre("failed 135", "down 128 false"));

  // A minute is ample for more attempts at five-second intervals. The four CONNECT packets counted
  // below are the three failures and the final login, so none was made.
  clock.Advance(1min);
  broker.Answer({});
  Connect();
  EXPECT_EQ(broker.Packets(Type::Connect).size(), 4u);
  EXPECT_EQ(log.Count("failed connecting to messageing broker: "), 3);
  EXPECT_FALSE(log.Contains("secret"));
}

TEST_F(MessagingClientTest, TheHandlerOfARefusedLoginCanConnectWithAFreshToken) {
  client->OnConnectionFailed.Add([this](MqttReason) {
    // Must come before the new login, which would otherwise be refused like the first.
    broker.Answer({});
    client->ConnectAsUser(42, "fresh").Forget();
    // Opened after the new request, so it is subscribed on the new connection, while "old" is not
    // subscribed again.
    Open("again");
  });
  Open("old");
  broker.Answer({.Connect = MqttReason::NotAuthorized});
  Await(client->ConnectAsUser(42, "stale"));

  EXPECT_THAT(broker.AwaitTranscript(4), ElementsAre("CONNECT", "closed", "CONNECT", "SUBSCRIBE c/again"));
  EXPECT_THAT(broker.Packets(Type::Connect).back().Body, testing::EndsWith("fresh"));
}

TEST_F(MessagingClientTest, AnAdministrativeDisconnectStopsTheClientAndNoOtherDoes) {
  Connect();
  WaitUntil([&] { return clock.HasTimerIn(1s); });
  broker.Disconnect(MqttReason{139});
  EXPECT_THAT(Heard(1), ElementsAre("down 139 true"));
  Pass(1s);
  EXPECT_THAT(Heard(1), ElementsAre("up"));

  broker.Disconnect(MqttReason::AdministrativeAction, "kicked");
  EXPECT_THAT(Heard(1), ElementsAre("down 152 true"));
  // The client awaits its stop before it raises OnDisConnect, so the timer for the next check is
  // already gone when "down" is heard.
  EXPECT_FALSE(clock.HasTimerIn(1s));
  EXPECT_TRUE(log.Contains("disconnected from mqtt server, reason: AdministrativeAction kicked, wasConnected: True"));
}

TEST_F(MessagingClientTest, ConnectingAgainEndsTheOldConnectionAndItsReceivers) {
  Open("old");
  Connect();
  broker.AwaitTranscript(2);
  // Still waiting for the old connection to stop when the login for 44 draws a higher request
  // number, so user 43 is not logged in.
  const auto overtaken = client->ConnectAsUser(43, "tok");
  Await(client->ConnectAsUser(44, "tok"));
  Await(overtaken);
  // The receiver "old" had id 1, and ids are not handed out again after a disconnect.
  EXPECT_EQ(Open("new")->ReceiverId, 2u);
  WaitUntil([&] { return broker.Transcript().back() == "SUBSCRIBE c/new"; });
  // Names both ids on purpose: only a dropped receiver explains why "old" hears nothing.
  broker.Deliver({.Topic = "c/x", .Payload = "x", .SubscriptionIds = {1, 2}});

  // The events of the new connection may be recorded in between, so the line is searched for and
  // not expected at a fixed place.
  WaitUntil([&] { return std::ranges::count(heard.Get(), "new bytes x -") > 0; });
  EXPECT_THAT(heard.Get(), testing::Not(testing::Contains("old bytes x -")));
  EXPECT_EQ(heard.Get().front(), "down 0 true");
  EXPECT_EQ(broker.Transcript().at(2), "DISCONNECT");
  EXPECT_THAT(broker.Packets(Type::Connect).back().Body, testing::HasSubstr("7_44_"));
}

TEST_F(MessagingClientTest, AHandlerMayEndItsOwnClient) {
  using Ending = void (*)(std::shared_ptr<MessagingClient>&);
  // Dispose must not wait for the handler that calls it, and a client whose last owner lets go
  // must live until that handler returns.
  const Ending endings[] = {[](auto& own) { own->Disconnect().Forget(); }, [](auto& own) { own->Dispose(); },
                            [](auto& own) { own.reset(); }};
  for (const auto end : endings) {
    for (const bool onMessage : {false, true}) {
      const auto own =
          std::make_shared<Guarded<std::shared_ptr<MessagingClient>>>(MessagingClient::Create(7, "127.0.0.1"));
      const auto handler = [own, end](const auto&...) { own->With(end); };
      const auto receiver = own->Get()->OpenSubscribingConnection("a");
      onMessage ? receiver->OnReceiveMessage.Add(handler) : own->Get()->OnConnectionSuccess.Add(handler);
      const auto before = broker.Transcript().size();
      Await(own->With([](auto& client) { return client->ConnectAsUser(42, "tok"); }));
      broker.AwaitTranscript(before + 2);
      if (onMessage) broker.Deliver({.Topic = "c/a", .SubscriptionIds = {1}});
      WaitUntil([&] { return broker.Transcript().back() == "closed"; });
      // The handler holds the pointer to the client that holds the handler. Clearing it breaks the
      // circle, which would otherwise keep the client alive.
      own->Set(nullptr);
    }
  }
}

TEST_F(MessagingClientTest, HearsARealBrokerAgainAfterEachCrash) {
  host::BrokerProcess mosquitto;
  UsePort(mosquitto.Port());
  // The "+" matches one level, so the message to c/room/1 arrives here, recorded under the topic
  // as it was opened.
  Open("room/+");
  Connect();
  WaitUntil([&] { return clock.HasTimerIn(1s); });
  for (int crash = 0; crash < 10; ++crash) {
    mosquitto.Kill();
    ASSERT_THAT(Heard(1), ElementsAre("down 128 true"));
    // The broker is still down at the first retry, so that attempt fails and the next comes five
    // seconds later.
    Pass(1s);
    ASSERT_THAT(Heard(2), UnorderedElementsAre("failed 136", "down 128 false"));
    // Has to run before the clock moves on, or the next attempt would fail as well.
    mosquitto.Start();
    Pass(5s);
    ASSERT_THAT(Heard(1), ElementsAre("up"));

    // The wait for the next check begins only once the known subscriptions have been answered.
    WaitUntil([&] { return clock.HasTimerIn(1s); });
    ASSERT_TRUE(mosquitto.PublishText("c/room/1", "hi"));
    ASSERT_THAT(Heard(2), ElementsAre("room/+ bytes hi -", "room/+ text hi -"));
  }
}

}  // namespace
}  // namespace quillmoor::transport
