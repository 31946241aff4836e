#include "quillmoor/transport/rpc/rpc_client.h"

#include <gmock/gmock.h>

#include "host/studio/studio_server.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/gzip.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/wait.h"

namespace quillmoor::transport {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using host::StudioReply;
using test::Await;
using test::AwaitFailure;
using test::KindThrownBy;
using test::WaitUntil;

enum class Operation { Ping = 0x1234, TooLarge = 65536 };

struct Greeting {
  std::optional<std::string> Name;
  int Count = 0;
};
constexpr auto JsonFields(Tag<Greeting>) {
  return Fields(Field("name", &Greeting::Name), Field("count", &Greeting::Count));
}

class RPCClientTest : public testing::Test {
 protected:
  RPCClientTest() {
    server.Post("/*", [](const host::StudioRequest& request) { return StudioReply::Text(request.Body); });
  }

  RPCClient Resolved(RPCClient::Builder builder, StudioReply reply) {
    server.Impersonate("resolve.test");
    kit::Settings::Edit([](kit::Settings& settings) { settings.DefaultResolveURL = "https://resolve.test:17233"; });
    server.ReplyWith("/addr", std::move(reply));
    return builder.Build();
  }

  test::LogCapture log;
  host::StudioServer server;
  RPCClient client = RPCClient::Builder().WithServerOverride(server.Address()).Build();
};

TEST(NetPack, GrowsByDoublingAndKeepsItsContent) {
  for (const auto [body, storage] : {std::pair{93u, 135u}, {193u, 270u}, {293u, 300u}}) {
    NetPack pack(128);
    pack.Append(std::string(body, 'x'));
    EXPECT_EQ(pack.Buffer().size(), storage);
    pack.Append(pack.Unread());
    EXPECT_EQ(pack.Content(), "\x87\0\0\0\0\0\0"s + std::string(2 * body, 'x'));
  }
  EXPECT_EQ(NetPack(65535).Buffer().size(), 65542);
}

TEST(NetPack, NeverReadsPastItsEnd) {
  NetPack pack("1234567abc"s);
  EXPECT_EQ(pack.Read(2), "ab");
  EXPECT_EQ(KindThrownBy([&] { pack.Read(2); }), ErrorKind::OutOfRange);
  EXPECT_EQ(pack.Unread(), "c");
  EXPECT_EQ(NetPack("abc"s).Unread(), "");
}

TEST_F(RPCClientTest, TheServicesCallsAndTokenStayOnTheStudiosHosts) {
  kit::Settings::Edit([](kit::Settings& settings) {
    settings.PinnedServiceDomain = "studio.test";
    settings.ChinaExternalGateway = "https://gateway.example/v1";
  });
  for (const auto* const host : {"cdn.studio.test", "gateway.example", "studio.test.evil.test"})
    server.Impersonate(host);
  const auto http = client.AsHttpClient();
  http->DefaultHeaders().Set({{"Authorization", "Bearer t"}});
  server.Post("/echo",
              [](const host::StudioRequest& request) { return StudioReply::Text(request.Header("Authorization")); });
  const std::pair<const char*, bool> hosts[] = {
      {"cdn.studio.test", true}, {"gateway.example", true}, {"studio.test.evil.test", false}};
  for (const auto& [host, isStudios] : hosts) {
    server.ReplyWith("/login", {.Status = 307, .Headers = {{"Location", fmt::format("https://{}/echo", host)}}});
    const auto redirected = http->Send({.Method = "POST", .Url = "/login", .Body = "{}"});
    EXPECT_EQ(!AwaitFailure(redirected), isStudios) << host;
    const auto direct =
        Await(http->Send({.Method = "POST", .Url = fmt::format("https://{}/echo", host), .Body = "{}"}));
    EXPECT_EQ(direct.Body, isStudios ? "Bearer t" : "") << host;
  }
}

TEST_F(RPCClientTest, ABinaryCallPostsThePacketAndCallsBackOnTheMainThread) {
  server.ReplyWith("/client_rpc", {.Body = "\0\0\0\x80"s + Gzip("1234567body")});
  std::optional<std::string> body;

  client.CallRpc(
      Operation::Ping, [](NetPack& request) { request.Append("\xAA"); },
      [&](NetPack& reply) {
        EXPECT_TRUE(IsMainThread());
        body = reply.Unread();
        throw Error(ErrorKind::General, "oops");
      });

  WaitUntil([&] { return log.Contains("rpc callback error: ", LogLevel::Error); });
  EXPECT_EQ(body, "body");
  const auto request = server.LastRequest("/client_rpc");
  EXPECT_EQ(request.Header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(request.Body, "\x87\x34\x12\0\0\0\0\xAA"s);
}

TEST_F(RPCClientTest, NeitherReLoginNorAFailureReachesTheCallback) {
  const std::pair<StudioReply, const char*> cases[] = {
      {{.Body = "\xFF\xFF\xFF\xFF"}, "...ReLogin..."},
      {{.Status = 500}, "rpc error: RPCHttpRequestException: InternalServerError"},
      {{.Body = "\0\0\0\x80not gzip"s}, "rpc error: InvalidData"},
      {{.Body = "\0\0\0\x80"s + Gzip(std::string(64 * 1024 * 1024, '\0'))}, "inflates past its limit of 4194304"},
      {{.Body = std::string(5 * 1024 * 1024, '\0')}, "is longer than its limit of 4194304"},
  };
  for (const auto& [reply, line] : cases) {
    server.ReplyWith("/client_rpc", reply, 2);
    client.CallRpc(1, {}, [](NetPack&) { ADD_FAILURE(); });
    EXPECT_FALSE(Await(client.CallRpcIgnoreError(1, {})));
    WaitUntil([&] { return log.Count(line, LogLevel::Error) == 2; });
  }
  server.ReplyWith("/client_rpc", {.Body = "\xFF\xFF\xFF"});
  EXPECT_EQ(Await(client.CallRpc(1, {}))->Size(), 3);
}

TEST_F(RPCClientTest, ABadOperationOrPathSendsNothing) {
  EXPECT_EQ(KindOf(AwaitFailure(client.CallRpc(Operation::TooLarge, {}))), ErrorKind::Overflow);
  EXPECT_EQ(KindOf(AwaitFailure(client.CallRpc(-1, {}))), ErrorKind::Overflow);
  server.Impersonate("other.test");
  EXPECT_EQ(KindOf(AwaitFailure(client.CallRpc<Greeting>("//other.test/x", Greeting{}))), ErrorKind::Format);
  EXPECT_EQ(server.Count(), 0);
}

TEST_F(RPCClientTest, AJsonCallWritesNullsAndCarriesTheDefaultHeaders) {
  client.Header("x-game-id", "7");
  server.ReplyWith("/functions/greet", StudioReply::Text(R"({"name":"礼"})").Gzipped());

  EXPECT_EQ(Await(client.CallRpc<Greeting>("functions/greet", Greeting{.Count = 2}))->Name, "礼");

  const auto request = server.LastRequest();
  EXPECT_EQ(request.Body, R"({"name":null,"count":2})");
  EXPECT_EQ(request.Header("Content-Type"), "application/json");
  EXPECT_EQ(request.Header("x-game-id"), "7");
  EXPECT_EQ(client.AsHttpClient()->BaseAddress()->ToString(), server.Url("/"));
}

TEST_F(RPCClientTest, AnErrorStatusKeepsItsCodeAndBody) {
  for (const auto& [status, name] : {std::pair{503, "ServiceUnavailable"}, {404, "NotFound"}, {499, "499"}}) {
    server.ReplyWith("/f", StudioReply::Text("why", status));
    const auto error = AwaitFailure(client.CallRpc<Greeting>("f", Greeting{}));
    const auto* const failure = ErrorAs<RPCHttpRequestException>(error);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->StatusCode, status);
    EXPECT_EQ(failure->Data, "why");
    EXPECT_STREQ(failure->what(), name);
  }
}

TEST_F(RPCClientTest, ACallTimesOutAMillisecondEarlyOrNotAtAll) {
  ManualClock clock;
  auto hold = server.Hold("/f");
  const auto timed = client.CallRpc<Greeting>("f", Greeting{}, 15s);
  const auto untimed = client.CallRpc<Greeting>("f", Greeting{}, 1ms);

  clock.Advance(14998ms);
  EXPECT_FALSE(timed.IsDone());
  clock.Advance(1ms);
  EXPECT_EQ(KindOf(AwaitFailure(timed)), ErrorKind::Cancelled);
  hold.Release();
  EXPECT_TRUE(Await(untimed));
}

TEST_F(RPCClientTest, ResolvesTheServerAddress) {
  const std::tuple<bool, StudioReply, std::optional<std::string>> cases[] = {
      {false, {.Body = "10.0.0.5:7000"}, "http://10.0.0.5:7000"},
      {true, {.Body = "game.test: 7000\n"}, "https://game.test:17000"},
      {true, {.Body = "game.test:60000:x"}, "https://game.test:4464"},
      {true, {.Body = "60000"}, std::nullopt},
      {true, {.Body = "game.test:70000"}, std::nullopt},
      {false, {.Body = " "}, std::nullopt},
      {false, {.Status = 500, .Body = "10.0.0.5:7000"}, std::nullopt},
  };
  for (const auto& [secure, reply, address] : cases) {
    const auto resolved = Resolved(secure ? RPCClient::Builder().WithHttpsTransport() : RPCClient::Builder(), reply);
    resolved.WaitTilReady();
    EXPECT_EQ(resolved.IsReady(), address.has_value()) << reply.Body;
    EXPECT_EQ(Await(resolved.GetServerAddress()), address);
  }
  EXPECT_EQ(server.LastRequest("/addr").Query, "game=");
}

TEST_F(RPCClientTest, ACallWaitsForTheTransportAndABareAddressBorrowsTheResolversName) {
  server.Impersonate("10.0.0.5");
  auto hold = server.Hold("/addr");
  const auto resolved = Resolved(RPCClient::Builder().WithHttpsTransport(), {.Body = "10.0.0.5:7000"});
  resolved.Header("x-late", "1");
  const auto call = resolved.CallRpc(1, {});
  EXPECT_FALSE(resolved.IsReady());

  hold.Release();

  EXPECT_TRUE(Await(call));
  EXPECT_EQ(server.LastRequest("/client_rpc").Header("Host"), "resolve.test");
  EXPECT_EQ(server.LastRequest("/client_rpc").Header("x-late"), "1");
}

TEST_F(RPCClientTest, WithoutATransportEverythingSaysSo) {
  const auto none = Resolved(RPCClient::Builder().WithServerOverride(""), {.Body = "10.0.0.5:7000"});
  EXPECT_EQ(KindThrownBy([&] { none.AsHttpClient(); }), ErrorKind::InvalidOperation);
  EXPECT_EQ(KindOf(AwaitFailure(none.CallRpc(1, {}))), ErrorKind::InvalidOperation);
  none.Header("a", "b");
  EXPECT_TRUE(log.Contains("setting header not supported"));
  EXPECT_EQ(server.Count(), 0);

  const auto malformed = RPCClient::Builder().WithServerOverride("not a host").Build();
  EXPECT_FALSE(malformed.IsReady());
  EXPECT_EQ(KindThrownBy([&] { malformed.WaitTilReady(); }), ErrorKind::Format);
}

TEST_F(RPCClientTest, GoesThroughTheGlobalProxy) {
  RPCClient::SetGlobalProxy(server.Url());
  server.ReplyWith("http://game.invalid/client_rpc", {.Body = "1234567proxied"});
  EXPECT_EQ(Await(RPCClient::Builder().WithServerOverride("game.invalid").Build().CallRpc(1, {}))->Unread(), "proxied");
}

}  // namespace
}  // namespace quillmoor::transport
