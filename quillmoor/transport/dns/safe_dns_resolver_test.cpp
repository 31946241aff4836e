#include "quillmoor/transport/dns/safe_dns_resolver.h"

#include <gmock/gmock.h>

#include "host/android/public_dns.h"
#include "host/studio/studio_server.h"
#include "quillmoor/platform/engine/engine.h"
#include "quillmoor/transport/rpc/rpc_client.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/temp_folder.h"
#include "testing/platform/wait.h"

namespace quillmoor::transport {
namespace {

using test::Await;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;

struct BuildVersion : host::PublicDns {
  JavaValue Read(JavaScope, std::string_view field) override { return field == "SDK_INT" ? ApiLevel : 0; }

  std::int32_t ApiLevel = 26;
};

// A Java VM with only the two classes that the resolver asks for.
struct SmallVm : JavaBridge {
  JavaObject FindClass(std::string_view name) override {
    if (name == "android.os.Build$VERSION") return JavaObject(Version);
    return name == host::PublicDns::kClassName && HasWrapper ? JavaObject(Dns) : JavaObject();
  }
  JavaObject New(std::string_view, const JavaArgs&) override { return {}; }
  JavaObject Proxy(std::string_view, JavaProxyHandler) override { return {}; }
  int AttachCurrentThread() override {
    if (!IsMainThread()) ++Attaches;
    return 0;
  }
  void DetachCurrentThread() override { ++Detaches; }

  const std::shared_ptr<host::PublicDns> Dns = std::make_shared<host::PublicDns>();
  const std::shared_ptr<BuildVersion> Version = std::make_shared<BuildVersion>();
  std::atomic<bool> HasWrapper = true;
  std::atomic<int> Attaches = 0;
  std::atomic<int> Detaches = 0;
};

class SafeDnsTest : public testing::Test {
 protected:
  Task<std::optional<NetPack>> Call(const std::string& host) {
    server.ReplyWith("/client_rpc", {});
    const auto address = host + ":" + std::to_string(server.Port());
    return RPCClient::Builder().WithServerOverride(address).WithSafeDNSResolver(true).Build().CallRpc(1, {});
  }

  test::LogCapture log;
  test::TempFolder data;
  host::StudioServer server;
  const std::shared_ptr<SmallVm> vm = std::make_shared<SmallVm>();
  host::PublicDns& dns = *vm->Dns;
  Engine engine{{.App = {.PersistentDataPath = data.Path()}, .Java = vm}};
};

TEST_F(SafeDnsTest, GivesTheAddressesOrNothingInTheOrderAsked) {
  dns.Answer("good", "1.2.3.4;;5.6.7.8;");
  dns.Answer("garbled", "1.2.3.4;nonsense");
  dns.Fail("failing");

  const auto failing = SafeDNSResolver::Resolve("failing");
  const auto unknown = SafeDNSResolver::Resolve("unknown");
  const auto garbled = SafeDNSResolver::Resolve("garbled");
  const auto good = SafeDNSResolver::Resolve("good");

  EXPECT_THAT(Await(good), Optional(ElementsAre("1.2.3.4", "5.6.7.8")));
  EXPECT_FALSE(Await(failing) || Await(unknown) || Await(garbled));
  EXPECT_TRUE(log.Contains("Get ips:\n1.2.3.4,5.6.7.8"));
  EXPECT_EQ(log.Lines(LogLevel::Exception).size(), 1);
  EXPECT_THAT(dns.LookUps(), ElementsAre("failing", "unknown", "garbled", "good"));
  EXPECT_EQ(vm->Attaches, 4);
  EXPECT_EQ(vm->Detaches, 4);
}

TEST_F(SafeDnsTest, LooksForTheWrapperUntilItIsFoundAndThenKeepsIt) {
  dns.Answer("game.test", "1.2.3.4");
  for (const auto [present, resolved] : {std::pair{false, false}, {true, true}, {false, true}}) {
    vm->HasWrapper = present;
    EXPECT_EQ(Await(SafeDNSResolver::Resolve("game.test")).has_value(), resolved);
  }
}

TEST_F(SafeDnsTest, TheTransportConnectsWhereThePublicDnsSaysOrFallsBack) {
  dns.Answer("game.invalid", "127.0.0.1");
  for (const auto* host : {"game.invalid", "localhost", "127.0.0.1"}) EXPECT_TRUE(Await(Call(host))) << host;

  EXPECT_THAT(dns.LookUps(), ElementsAre("game.invalid", "localhost"));
  EXPECT_TRUE(log.Contains("socket.ReceiveBufferSize: ") && log.Contains("socket.SendBufferSize: "));
  EXPECT_FALSE(log.Contains("Turning off custom resolver"));
}

TEST_F(SafeDnsTest, AnOldDeviceUsesItsOwnResolver) {
  vm->Version->ApiLevel = 25;
  EXPECT_TRUE(Await(Call("localhost")));
  EXPECT_THAT(dns.LookUps(), IsEmpty());
  EXPECT_EQ(log.Count("Turning off custom resolver due to compatibility issues"), 1);
}

TEST(SafeDns, IsUnsupportedWithoutAJavaVm) {
  EXPECT_FALSE(SafeDNSResolver::IsOSSupported());
  EXPECT_FALSE(Await(SafeDNSResolver::Resolve("game.test")));
}

}  // namespace
}  // namespace quillmoor::transport
