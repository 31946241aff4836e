/*
 * Checks the resolver from a single look-up up to an RPC call that connects through it. The
 * fixture registers a scripted DNS object under the wrapper's Java class name, so a look-up passes
 * through the real helper and its worker thread before it reaches the script. Tests set answers by
 * host name, then compare results, recorded look-ups and log lines. For timeouts, a blocking peer
 * is put in front of the script and the test clock is moved by hand.
 */
#include "quillmoor/transport/dns/safe_dns_resolver.h"

#include <future>

#include <gmock/gmock.h>

#include "host/android/public_dns.h"
#include "host/studio/studio_server.h"
#include "quillmoor/transport/rpc/rpc_client.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/wait.h"

namespace quillmoor::transport {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;

class SafeDnsTest : public test::EngineFixture {
 protected:
  SafeDnsTest() { SetWrapperPresent(true); }

  void SetWrapperPresent(bool present) {
    // A null peer makes the class count as missing.
    JavaSide->Define(std::string(host::PublicDns::kClassName), present ? dns : nullptr);
  }

  // The call goes to the local server's port, so it succeeds only if the host name leads to this
  // machine, by whichever resolver.
  Task<std::optional<NetPack>> Call(const std::string& host) {
    server.ReplyWith("/client_rpc", {});
    const auto address = host + ":" + std::to_string(server.Port());
    return RPCClient::Builder().WithServerOverride(address).WithSafeDNSResolver(true).Build().CallRpc(1, {});
  }

  host::StudioServer server;
  const std::shared_ptr<host::PublicDns> dns = std::make_shared<host::PublicDns>();
};

TEST_F(SafeDnsTest, GivesTheAddressesOrNothingInTheOrderAsked) {
  dns->Answer("good", "1.2.3.4;;5.6.7.8;");
  // One piece that is no IPv4 address spoils the whole answer; the good address before it is not
  // returned either.
  dns->Answer("garbled", "1.2.3.4;nonsense");
  dns->Fail("failing");

  // All four are started before any is awaited, so the recorded order below is that of the queue.
  const auto failing = SafeDNSResolver::Resolve("failing");
  const auto unknown = SafeDNSResolver::Resolve("unknown");
  const auto garbled = SafeDNSResolver::Resolve("garbled");
  const auto good = SafeDNSResolver::Resolve("good");

  EXPECT_THAT(Await(good), Optional(ElementsAre("1.2.3.4", "5.6.7.8")));
  EXPECT_FALSE(Await(failing) || Await(unknown) || Await(garbled));
  EXPECT_TRUE(Log.Contains("Get ips:\n1.2.3.4,5.6.7.8"));
  // Only the failing host throws. An unknown one yields no addresses without an exception.
  EXPECT_EQ(Log.Lines(LogLevel::Exception).size(), 1);
  EXPECT_THAT(dns->LookUps(), ElementsAre("failing", "unknown", "garbled", "good"));
}

// Holds up the look-ups of one host until released.
class HangingDns : public JavaPeer {
 public:
  explicit HangingDns(std::shared_ptr<host::PublicDns> dns) : _dns(std::move(dns)) {}

  void Release() {
    // Setting a promise twice throws, and both the test body and its scope guard call this, so the
    // later call must do nothing.
    if (!_isReleased.exchange(true)) _released.set_value();
  }

  JavaValue Invoke(JavaScope scope, std::string_view method, const JavaArgs& args) override {
    // Waits before passing the call on, so a held look-up is not yet recorded by `_dns`.
    if (args.size() == 1 && args[0].As<std::string>() == kHungHost) _wait.wait();
    return _dns->Invoke(scope, method, args);
  }
  JavaValue Read(JavaScope scope, std::string_view field) override { return _dns->Read(scope, field); }
  void Write(JavaScope scope, std::string_view field, const JavaValue& value) override {
    _dns->Write(scope, field, value);
  }
  JavaObject Class() override { return {}; }

  static constexpr std::string_view kHungHost = "hung.test";

 private:
  const std::shared_ptr<host::PublicDns> _dns;
  std::atomic<bool> _isReleased = false;
  std::promise<void> _released;
  // Declared after `_released`, from which it is initialised. Being shared, it can be waited on
  // repeatedly, and returns at once after the release.
  const std::shared_future<void> _wait = _released.get_future().share();
};

TEST_F(SafeDnsTest, ALookUpThatHangsIsGivenUpAndTheOthersGoToTheSystemMeanwhile) {
  const auto hanging = std::make_shared<HangingDns>(dns);
  JavaSide->Define(std::string(host::PublicDns::kClassName), hanging);
  // Releases the worker on every way out of the test. Left blocked, it would hold up
  // `NoMainThreadRunner::Stop`, which joins it.
  const ScopeExit release([&] { hanging->Release(); });
  dns->Answer("game.invalid", "127.0.0.1");

  const auto hung = SafeDNSResolver::Resolve(std::string(HangingDns::kHungHost));
  const auto queued = SafeDNSResolver::Resolve("game.invalid");
  // The clock may move only once the deadline's timer exists; a timer made after the advance would
  // not be due.
  test::WaitUntil([&] { return TestClock.HasTimerIn(SafeDNSResolver::kLongestLookUp); });
  TestClock.Advance(SafeDNSResolver::kLongestLookUp);
  EXPECT_FALSE(Await(hung) || Await(queued));

  EXPECT_TRUE(Await(Call("localhost")));
  EXPECT_FALSE(Await(SafeDNSResolver::Resolve("game.invalid")));
  // Both look-ups ran out of time, but only the one that raises the hang flag logs, and the later
  // `Resolve` returns before it looks anything up.
  EXPECT_EQ(Log.Count("The public DNS has not answered for hung.test in 5 s", LogLevel::Warning), 1);
  EXPECT_THAT(dns->LookUps(), IsEmpty());

  // Once the hung call returns, and the one queued behind it has run, the public DNS answers again.
  hanging->Release();
  test::WaitUntil([&] { return Await(SafeDNSResolver::Resolve("game.invalid")).has_value(); });
  EXPECT_THAT(Await(SafeDNSResolver::Resolve("game.invalid")), Optional(ElementsAre("127.0.0.1")));
  EXPECT_GE(dns->LookUps().size(), 3u);
}

TEST_F(SafeDnsTest, TheWorkerIsAttachedOnlyDuringALookUp) {
  // A scripted class refuses a thread that is not attached.
  JavaSide->Class(std::string(host::PublicDns::kClassName)).Returns("getIPsV4ByHost", "1.2.3.4");
  // The second turn shows that the same worker can attach again after it has detached.
  for (int turn = 0; turn < 2; ++turn) {
    EXPECT_TRUE(Await(SafeDNSResolver::Resolve("game.test")));
    EXPECT_EQ(JavaSide->AttachedThreads(), 0);
  }
}

TEST_F(SafeDnsTest, LooksForTheWrapperUntilItIsFoundAndThenKeepsIt) {
  dns->Answer("game.test", "1.2.3.4");
  // In turn: a missing class resolves nothing, a present one resolves, and after its removal the
  // wrapper already held still answers.
  for (const auto [present, resolved] : {std::pair{false, false}, {true, true}, {false, true}}) {
    SetWrapperPresent(present);
    EXPECT_EQ(Await(SafeDNSResolver::Resolve("game.test")).has_value(), resolved);
  }
}

TEST_F(SafeDnsTest, TheTransportConnectsWhereThePublicDnsSaysOrFallsBack) {
  // The ".invalid" domain is reserved and never exists in the ordinary DNS, so connecting to it
  // proves that the scripted address was used.
  dns->Answer("game.invalid", "127.0.0.1");
  for (const auto* host : {"game.invalid", "localhost", "127.0.0.1"}) EXPECT_TRUE(Await(Call(host))) << host;

  // "localhost" was asked for, got no answer and fell back to the system's resolver. The literal
  // address needed no look-up at all.
  EXPECT_THAT(dns->LookUps(), ElementsAre("game.invalid", "localhost"));
  EXPECT_TRUE(Log.Contains("socket.ReceiveBufferSize: ") && Log.Contains("socket.SendBufferSize: "));
  EXPECT_FALSE(Log.Contains("Turning off custom resolver"));
}

TEST_F(SafeDnsTest, AnOldDeviceUsesItsOwnResolver) {
  // API level 25 is the last one refused, which tests the boundary from below.
  JavaSide->Class("android.os.Build$VERSION").SetField("SDK_INT", 25);
  EXPECT_TRUE(Await(Call("localhost")));
  EXPECT_THAT(dns->LookUps(), IsEmpty());
  EXPECT_EQ(Log.Count("Turning off custom resolver due to compatibility issues"), 1);
}

// Uses no fixture, so no Java VM is set up. The failure must come back as false and as an absent
// result, not as an exception.
TEST(SafeDns, IsUnsupportedWithoutAJavaVm) {
  EXPECT_FALSE(SafeDNSResolver::IsOSSupported());
  EXPECT_FALSE(test::Await(SafeDNSResolver::Resolve("game.test")));
}

}  // namespace
}  // namespace quillmoor::transport
