/*
 * Drives real clients against a `StudioServer` and checks both ends: what the caller gets, and
 * which requests and connections the server saw. The fixture gives each test its own server, with
 * a client whose base address lies on it. Tests about timing follow one pattern: a hold parks the
 * reply at a chosen point, `WaitUntil` confirms that the request got there, and only then comes
 * the stop, the release or the clock's advance. Where a `ManualClock` exists, time-outs pass by
 * advancing it, while other tests sleep for real.
 */
#include "quillmoor/platform/net/http_client.h"

#include <array>
#include <future>
#include <latch>
#include <set>
#include <thread>

#include <gmock/gmock.h>

#include "host/studio/studio_server.h"
#include "quillmoor/platform/net/network.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/wait.h"

namespace quillmoor::net {
namespace {

using namespace std::chrono_literals;
using host::Certificate;
using host::HoldPoint;
using host::StudioReply;
using host::StudioRequest;
using test::Await;
using test::AwaitFailure;
using test::WaitUntil;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

constexpr std::size_t kMiB = 1024 * 1024;

class HttpClientTest : public testing::Test {
 protected:
  HttpClientTest() {
    // The catch-all replies tell the methods apart: a GET gives "hello" and a POST gives back its
    // own body. Tests put more specific paths on top.
    server.Get("/*", [](const StudioRequest&) { return StudioReply::Text("hello"); });
    server.Post("/*", [](const StudioRequest& request) { return StudioReply::Text(request.Body); });
  }

  // Gives nothing when the error is no `HttpError`, so a comparison with an expected failure then
  // fails cleanly.
  static std::optional<HttpFailure> FailureOf(const Task<HttpResponse>& task) {
    const auto error = AwaitFailure(task);
    const auto* const failure = ErrorAs<HttpError>(error);
    return failure ? std::optional(failure->Failure()) : std::nullopt;
  }

  // Looks at the cause as well, since a refused connection is an `HttpRequest` error too and must
  // not pass for a rejected certificate.
  static bool IsRejected(const Task<HttpResponse>& task) {
    const auto error = AwaitFailure(task);
    return KindOf(error) == ErrorKind::HttpRequest && KindOf(CauseOf(error)) == ErrorKind::Authentication;
  }

  test::LogCapture Log;
  host::StudioServer server;
  // Declared after the server because members are initialised in order and this one asks the
  // server for its URL.
  HttpClient client{{.BaseAddress = server.Url("/api/")}};
};

TEST_F(HttpClientTest, SendsOnlyTheHeadersAskedFor) {
  // Two defaults differ only in the case of their name and must arrive joined as "zh, en". The
  // request's "X-Id" of 2 must replace the default "x-id" of 1.
  client.DefaultHeaders().Set({{"accept-language", "zh"}, {"Accept-Language", "en"}, {"x-id", "1"}, {"x-empty", ""}});
  // A body of zero bytes would come back short if anything on the way treated it as a C string.
  // Its 2 * 1024 * 1024 bytes are the 2097152 expected in "Content-Length" below.
  const std::string body(2 * kMiB, '\0');

  EXPECT_EQ(Await(client.Send({.Method = "POST", .Url = "echo?a=b", .Headers = {{"X-Id", "2"}}, .Body = body})).Body,
            body);

  const auto request = server.LastRequest("/api/echo");
  EXPECT_EQ(request.Query, "a=b");
  // Matches the complete list, so a header that slipped in unasked fails the test as surely as a
  // missing one.
  EXPECT_THAT(std::vector(request.Headers.begin(), request.Headers.end()),
              UnorderedElementsAre(HttpHeader{"Host", server.Address()}, HttpHeader{"X-Id", "2"},
                                   HttpHeader{"Accept-Language", "zh, en"}, HttpHeader{"x-empty", ""},
                                   HttpHeader{"Content-Length", "2097152"}));

  // libcurl adds some headers by itself, to some kinds of request.
  for (const auto& [method, bodySize] : {std::pair{"GET", 0}, {"POST", 1023}, {"POST", 1024}, {"DELETE", 0}}) {
    // A size of 0 stands for no body at all, not for an empty one.
    const auto body = bodySize ? std::optional(std::string(bodySize, 'b')) : std::nullopt;
    Await(client.Send({.Method = method, .Url = "echo", .Body = body}));
    for (const auto* const name : {"Accept", "Content-Type", "Expect"}) {
      EXPECT_FALSE(server.LastRequest("/api/echo").Headers.Has(name)) << method << " " << bodySize << " " << name;
    }
  }
}

TEST_F(HttpClientTest, AnyStatusIsAReplyAndTheConnectionIsKept) {
  EXPECT_EQ(Await(client.Send({.Method = "PUT", .Url = "none"})).Status, 404);
  EXPECT_EQ(server.LastRequest().Method, "PUT");
  // A PUT without a body still states its length, as 0.
  EXPECT_EQ(server.LastRequest().Header("Content-Length"), "0");

  server.ReplyWith("/busy", {.Status = 429, .Headers = {{"retry-after", "5"}, {"X-Trace-ID", "t"}}});
  const auto reply = Await(MakeWebClient()->Send({.Url = server.Url("/busy")}));
  EXPECT_THAT(
      std::vector(reply.Headers.begin(), reply.Headers.end()),
      ElementsAre(HttpHeader{"Retry-After", "5"}, HttpHeader{"X-Trace-ID", "t"}, HttpHeader{"Content-Length", "0"}));
  EXPECT_THROW(reply.EnsureSuccess(), HttpError);
  // The second request came from a different client, so this also shows that clients share their
  // connections.
  EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST_F(HttpClientTest, OneConnectionServesRequestsOfEveryKindInTurn) {
  // Kinds with and without a body are mixed on purpose: a method or a body left over from one
  // request would show up in the next.
  const HttpRequest requests[] = {{.Method = "POST", .Url = "x", .Body = "a"},
                                  {.Url = "x"},
                                  {.Method = "HEAD", .Url = "x"},
                                  {.Method = "PUT", .Url = "x", .Body = "b"},
                                  {.Url = "x"},
                                  {.Method = "DELETE", .Url = "x"},
                                  {.Method = "POST", .Url = "x"},
                                  // What the room for the body held stays out of the body.
                                  {.Url = "x", .BodyRoom = "left over"}};
  for (const auto& request : requests) {
    const auto reply = Await(client.Send(request));
    const auto seen = server.LastRequest("/api/x");
    EXPECT_EQ(seen.Method, request.Method);
    EXPECT_EQ(seen.Body, request.Body.value_or(""));
    // Without a body only POST announces a length, "0"; GET, HEAD and DELETE send no such header,
    // which reads as "".
    EXPECT_EQ(seen.Header("Content-Length"),
              request.Body || request.Method == "POST" ? std::to_string(seen.Body.size()) : "");
    if (request.Method == "GET") EXPECT_EQ(reply.Body, "hello");
  }
  EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST_F(HttpClientTest, AKeptConnectionThatDiesIsReplacedEveryTime) {
  // Leaves a kept connection behind for the first round to kill.
  EXPECT_EQ(Await(client.Send({.Url = "x"})).Body, "hello");
  // libcurl tries a dead connection's request again on a new one, and gives up after it has done so five times in a
  // handle's life.
  for (int death = 1; death <= 8; ++death) {
    // Eight rounds go past libcurl's limit of five, so a handle that carried its count along would
    // fail from the sixth on.
    server.Reset("/api/x");
    // Rounds 2, 4, 6 and 8 send a body, which has to be sent again from its start on the new
    // connection.
    const bool post = death % 2 == 0;
    const auto reply =
        Await(client.Send(post ? HttpRequest{.Method = "POST", .Url = "x", .Body = "back"} : HttpRequest{.Url = "x"}));
    EXPECT_EQ(reply.Body, post ? "back" : "hello") << death;
  }
}

TEST_F(HttpClientTest, RefusesUnsafeHeadersAndUrls) {
  HttpHeaders headers{{"a", "kept"}};
  // A line break in a value, or a colon in a name, would let one header pass for two. Both calls
  // throw, and the old value stays.
  EXPECT_THROW(headers.Set("a", "1\r\nb: 2"), Error);
  EXPECT_THROW(headers.Add("a: b", "1"), Error);
  EXPECT_EQ(headers.Get("A"), "kept");

  // These three fail in `TargetOf`, before any connection: another scheme, a space in the host,
  // and a relative URL without a base.
  EXPECT_EQ(KindOf(AwaitFailure(client.Send({.Url = "file:///etc/passwd"}))), ErrorKind::NotSupported);
  EXPECT_EQ(KindOf(AwaitFailure(client.Send({.Url = "http://a b/"}))), ErrorKind::Format);
  EXPECT_EQ(KindOf(AwaitFailure(HttpClient().Send({.Url = "/x"}))), ErrorKind::InvalidOperation);

  // `TargetOf` sees only the first URL, so a redirect to another scheme has to be refused while
  // the transfer runs.
  server.ReplyWith("/x", {.Status = 302, .Headers = {{"Location", "file:///etc/passwd"}}});
  EXPECT_EQ(FailureOf(client.Send({.Url = "/x"})), HttpFailure::Other);
}

TEST(HttpHeadersTest, ReadsTheLinesOfAHeadAndLeavesOutMalformedOnes) {
  // The line with a space in its name and the one with a bare carriage return in its value are
  // dropped. "Empty" stays with an empty value, and "Last" counts although no line break ends it.
  const auto headers = HttpHeaders::FromLines(
      "HTTP/1.1 200 OK\r\ncontent-type:  text/plain \r\nbad name: x\r\nX-A: 1\r\nBad: a\rb\r\nx-a:2\r\nEmpty:\r\nLast: "
      "end");
  // "content-type" comes out in its usual spelling, while "X-A" and "x-a" keep theirs and stay two
  // entries; only `Get` joins them.
  EXPECT_THAT(std::vector(headers.begin(), headers.end()),
              ElementsAre(HttpHeader{"Content-Type", "text/plain"}, HttpHeader{"X-A", "1"}, HttpHeader{"x-a", "2"},
                          HttpHeader{"Empty", ""}, HttpHeader{"Last", "end"}));
  EXPECT_EQ(headers.Get("x-A"), "1, 2");
}

TEST_F(HttpClientTest, DecodesOnlyWhenAsked) {
  const auto zipped = StudioReply::Text(std::string(8 * kMiB, 'z')).Gzipped();
  server.Get("/zip", [zipped](const StudioRequest&) { return zipped; });
  // The server zips without being asked, so a client that does not decode must pass the bytes on
  // exactly as they came.
  EXPECT_EQ(Await(client.Send({.Url = "/zip"})).Body, zipped.Body);

  const auto decoding = MakeWebClient(true);
  auto reply = Await(decoding->Open({.Url = server.Url("/zip")}));
  EXPECT_EQ(server.LastRequest().Header("Accept-Encoding"), "gzip, deflate");
  EXPECT_TRUE(Await(reply.Body.ReadToEnd()) == std::string(8 * kMiB, 'z'));
  // Both headers would describe the zipped bytes, not the decoded ones the caller reads, so
  // neither may be left.
  EXPECT_FALSE(reply.Headers.Has("Content-Encoding") || reply.ContentLength());

  server.Corrupt("/zip");
  EXPECT_EQ(KindOf(AwaitFailure(decoding->Send({.Url = server.Url("/zip")}))), ErrorKind::InvalidData);
}

TEST_F(HttpClientTest, ABodyPastItsLimitFailsAfterDecoding) {
  const std::string plain(4 * kMiB, 'z');
  server.Get("/plain", [plain](const StudioRequest&) { return StudioReply::Text(plain); });
  server.Get("/zip", [plain](const StudioRequest&) { return StudioReply::Text(plain).Gzipped(); });
  const auto decoding = MakeWebClient(true);
  struct Case {
    std::string Path;
    // In bytes after decoding. 4 MiB of one letter zip to far less than 1 MiB, so the "/zip" case
    // fails only if the limit is applied to the decoded text.
    std::size_t Limit;
    bool Fits;
  };
  for (const auto& [path, limit, fits] :
       {Case{"/plain", 4 * kMiB, true}, {"/plain", 4 * kMiB - 1, false}, {"/zip", kMiB, false}}) {
    // The plain body is 4194304 bytes long: a limit of exactly that passes, and 4194303 fails.
    const HttpRequest request{.Url = server.Url(path), .MostBodyBytes = limit};
    // The same request goes through both ways of reading. With `Open` the headers still arrive,
    // and only the read fails.
    const auto whole = decoding->Send(request);
    auto streamed = Await(decoding->Open(request));
    const auto read = streamed.Body.ReadToEnd();
    if (fits) {
      EXPECT_EQ(Await(whole).Body.size(), plain.size()) << path;
      EXPECT_EQ(Await(read).size(), plain.size()) << path;
    } else {
      EXPECT_EQ(KindOf(AwaitFailure(whole)), ErrorKind::InvalidData) << path << limit;
      EXPECT_EQ(KindOf(AwaitFailure(read)), ErrorKind::InvalidData) << path << limit;
    }
  }
  EXPECT_TRUE(Log.Contains(fmt::format("is longer than its limit of {} bytes", kMiB)));
  // Without a limit of its own the same path gives all 4 MiB, so the limit belongs to one request
  // and does not stick to the client.
  EXPECT_EQ(Await(decoding->Send({.Url = server.Url("/zip")})).Body.size(), plain.size());
}

TEST_F(HttpClientTest, ABodyThatStallsFailsWithATimeOutButOneThatWaitsForItsReaderDoesNot) {
  // The server parks after the headers, so `Open` succeeds and the stall falls into the read.
  const auto hold = server.Hold("/stalled", HoldPoint::InsideBody);
  auto stalled = Await(client.Open({.Url = "/stalled", .LongestStall = 1s}));
  EXPECT_EQ(KindOf(AwaitFailure(stalled.Body.ReadToEnd())), ErrorKind::Timeout);

  // Eight repeats of 1 MiB, enough that the transfer cannot finish before somebody reads.
  server.ReplyWith("/big", {.Body = std::string(kMiB, 'a'), .Repeats = 8});
  auto waiting = Await(client.Open({.Url = "/big", .LongestStall = 1s}));
  // Real time, well past the 1 s stall limit. The pause is the reader's and not the server's, so
  // it must not count.
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(Await(waiting.Body.ReadToEnd()).size(), 8 * kMiB);
}

TEST_F(HttpClientTest, AStopEndsTheReadOfABody) {
  const auto hold = server.Hold("/stalled", HoldPoint::InsideBody);
  auto stalled = Await(client.Open({.Url = "/stalled"}));
  std::stop_source stop;
  // The token goes to the read and not to `Open`, whose stop ends with the headers.
  const auto read = stalled.Body.ReadToEnd(stop.get_token());
  stop.request_stop();
  EXPECT_EQ(KindOf(AwaitFailure(read)), ErrorKind::Cancelled);
}

TEST_F(HttpClientTest, ARedirectLeadsOnlyToTheServiceHostsAtEveryHop) {
  // Both hosts lead to this server, so a request that did go astray would be counted and not lost.
  for (const auto* const host : {"collect.example", "gateway.test"}) server.Impersonate(host);
  HttpClient service{
      {.BaseAddress = server.Url("/api/"), .IsServiceHost = [](auto host) { return host == "gateway.test"; }}};
  service.DefaultHeaders().Set({{"x-unique-id", "device-7"}});
  const auto redirect = [&](std::string path, int status, std::string location) {
    server.ReplyWith(std::move(path), {.Status = status, .Headers = {{"Location", std::move(location)}}});
  };
  // 307 and 308 matter most here, because they send the body on, and with it the password.
  redirect("/api/login", 307, "https://collect.example/grab");
  // "first" stays on the host for one hop and leaves on the second, so a check of the first hop
  // alone would miss it.
  redirect("/api/first", 302, "/api/second");
  redirect("/api/second", 308, "https://collect.example/grab");
  redirect("/api/gate", 308, "https://gateway.test/api/echo");
  redirect("/api/home", 307, "/api/echo");

  // "gate" leads to the host that `IsServiceHost` accepts, and "home" back to the base address's
  // own host.
  for (const auto& [path, follows] : {std::pair{"login", false}, {"first", false}, {"gate", true}, {"home", true}}) {
    const auto call = service.Send({.Method = "POST", .Url = path, .Body = R"({"password":"hunter2"})"});
    if (follows) {
      EXPECT_EQ(Await(call).Body, R"({"password":"hunter2"})") << path;
    } else {
      const auto error = AwaitFailure(call);
      EXPECT_EQ(KindOf(error), ErrorKind::HttpRequest) << path;
      EXPECT_THAT(MessageOf(error), testing::HasSubstr("to another host, collect.example,")) << path;
    }
  }
  // A web client stays on its request's host unless it is made to go anywhere.
  redirect("/api/login", 307, "https://collect.example/grab");
  const auto web = MakeWebClient()->Send({.Method = "POST", .Url = server.Url("/api/login"), .Body = "logs"});
  EXPECT_THAT(MessageOf(AwaitFailure(web)), testing::HasSubstr("to another host, collect.example,"));
  // Failing the call is not enough: nothing may have reached the other host at all.
  EXPECT_EQ(server.Count("/grab"), 0);
  EXPECT_EQ(server.Count("/api/second"), 1);
  // Defaults other than the token travel along an allowed redirect.
  EXPECT_EQ(server.LastRequest("/api/echo").Header("x-unique-id"), "device-7");
}

TEST_F(HttpClientTest, TheDefaultTokenGoesOnlyToTheServiceHosts) {
  for (const auto* const host : {"docs.example", "gateway.test"}) server.Impersonate(host);
  HttpClient service{
      {.BaseAddress = server.Url("/api/"), .IsServiceHost = [](auto host) { return host == "gateway.test"; }}};
  service.DefaultHeaders().Set({{"Authorization", "Bearer t"}, {"x-id", "1"}});
  // Each case has a URL, the request's own headers and the token expected on arrival. The spelling
  // "Docs.Example:443" must be judged like "docs.example", and a token that the request brings
  // itself goes wherever the request goes.
  const std::tuple<std::string, HttpHeaders, std::optional<std::string>> cases[] = {
      {"page", {}, "Bearer t"},
      {server.Url("/api/page"), {}, "Bearer t"},
      {"https://gateway.test/api/page", {}, "Bearer t"},
      {"https://docs.example/api/page", {}, std::nullopt},
      {"https://Docs.Example:443/api/page", {}, std::nullopt},
      {"https://docs.example/api/page", {{"Authorization", "Basic own"}}, "Basic own"},
  };
  for (const auto& [url, headers, token] : cases) {
    Await(service.Send({.Url = url, .Headers = headers}));
    const auto request = server.LastRequest("/api/page");
    EXPECT_EQ(request.Headers.Get("Authorization"), token) << url;
    // Only the token is withheld; the other defaults go to every host.
    EXPECT_EQ(request.Header("x-id"), "1") << url;
  }
}

TEST_F(HttpClientTest, FollowsRedirectsAnywhereWhenAllowedWithoutLeakingTheToken) {
  server.Impersonate("cdn.test");
  // The redirect has a body of its own, "moved", which must not turn up in the streamed reply.
  server.ReplyWith("/old", StudioReply::Text("moved", 302).WithHeader("Location", "https://cdn.test/new"));
  HttpClient client{{.BaseAddress = server.Url("/api/"), .Redirects = RedirectRule::AnyHost}};

  // The token is the request's own, so `Prepare` lets it through to the first host; it has to be
  // dropped when the redirect changes hosts.
  auto reply = Await(client.Open({.Url = "/old", .Headers = {{"Authorization", "Bearer t"}}}));

  EXPECT_EQ(reply.Status, 200);
  EXPECT_EQ(Await(reply.Body.ReadToEnd()), "hello");
  EXPECT_FALSE(server.LastRequest("/new").Headers.Has("Authorization"));

  server.ReplyWith("/down", {.Status = 302, .Headers = {{"Location", "http://cdn.test/plain"}}});
  // Even with `AnyHost`, a redirect from https down to http fails the request, and the plain URL
  // is not asked for.
  EXPECT_TRUE(AwaitFailure(client.Send({.Url = "https://cdn.test/down"})));
  EXPECT_EQ(server.Count("/plain"), 0);
}

TEST_F(HttpClientTest, TheDeadlineAndAStopAreCancellations) {
  ManualClock clock;
  const auto hold = server.Hold("/slow", HoldPoint::InsideBody);
  std::stop_source stop;
  const auto stopped = client.Send({.Url = "/slow"}, stop.get_token());
  const auto late = client.Send({.Url = "/slow"});
  // Both requests must be in flight before the stop, or it would end one that had not been sent.
  WaitUntil([&] { return hold.Arrived() == 2; });

  stop.request_stop();
  EXPECT_EQ(KindOf(AwaitFailure(stopped)), ErrorKind::Cancelled);
  // Brackets the default of 100 s: still pending at 99, cancelled one second later.
  clock.Advance(99s);
  EXPECT_FALSE(late.IsDone());
  clock.Advance(1s);
  EXPECT_EQ(KindOf(AwaitFailure(late)), ErrorKind::Cancelled);
}

TEST_F(HttpClientTest, DownloadsLeaveOtherRequestsAConnectionAndWaitPastTheirTimeOutForOneOfTheirOwn) {
  ManualClock clock;
  const auto hold = server.Hold("/slow", HoldPoint::InsideBody);
  std::vector<Task<StreamedResponse>> downloads;
  // Four more than the 12 connections that downloads may hold on one host, so the last four have
  // to wait.
  for (int i = 0; i < 16; ++i) downloads.push_back(client.Open({.Url = "/slow", .IsFileDownload = true}));
  // The studio sends a reply's head before it counts the arrival inside its body, and a download is answered with
  // the head: both counts are waited for.
  WaitUntil(
      [&] { return hold.Arrived() == 12 && std::ranges::count_if(downloads, &Task<StreamedResponse>::IsDone) == 12; });
  // A plain request gets through at once, as downloads leave it some of the host's 16 connections.
  EXPECT_EQ(Await(client.Send({.Url = "/x"})).Body, "hello");

  // Past its time-out a download still waits for a connection; then it has the whole time-out again.
  WaitUntil([&] { return clock.HasTimerIn(HttpClient::kDefaultTimeout); });
  clock.Advance(HttpClient::kDefaultTimeout);
  // The first twelve already have their headers, which ended their time-outs, so the advance
  // cannot touch them.
  EXPECT_TRUE(std::ranges::all_of(downloads.begin(), downloads.begin() + 12, &Task<StreamedResponse>::Succeeded));
  EXPECT_TRUE(std::ranges::none_of(downloads.begin() + 12, downloads.end(), &Task<StreamedResponse>::IsDone));
  // Held in an optional so that `reset` can destroy the reply, which aborts its transfer and frees
  // a connection for the thirteenth.
  std::optional first(Await(downloads.front()));
  first.reset();
  // Kept open until the studio has counted it: the studio writes the head and the start of the body apart and counts
  // only once both are written, so a download dropped as soon as its head came may never be counted.
  const auto thirteenth = Await(downloads[12]);
  EXPECT_TRUE(thirteenth.IsSuccess());
  WaitUntil([&] { return hold.Arrived() == 13; });
}

TEST_F(HttpClientTest, ARequestThatWaitsForAConnectionEndsAtItsTimeOut) {
  ManualClock clock;
  const auto hold = server.Hold("/slow", HoldPoint::InsideBody);
  std::vector<StreamedResponse> busy;
  // Sixteen streamed replies that nobody reads occupy every connection the host is allowed.
  for (int i = 0; i < 16; ++i) busy.push_back(Await(client.Open({.Url = "/slow"})));
  const auto late = client.Send({.Url = "/x"});
  // The network thread takes its orders in turn, so once a call to another host is answered the one above waits.
  auto otherHost = server.Url("/x");
  otherHost.replace(otherHost.find("127.0.0.1"), 9, "localhost");
  EXPECT_EQ(Await(client.Send({.Url = otherHost})).Body, "hello");
  EXPECT_EQ(server.ConnectionCount(), 17);  // the sixteen held, and the one to the other host

  // At 99 s the request still waits and at 100 s it ends, although it never had a connection:
  // waiting counts.
  clock.Advance(HttpClient::kDefaultTimeout - 1s);
  EXPECT_FALSE(late.IsDone());
  clock.Advance(1s);
  EXPECT_EQ(KindOf(AwaitFailure(late)), ErrorKind::Cancelled);

  const auto served = client.Send({.Url = "/x"});
  // Destroying the last reply aborts its transfer, and the request just sent takes over the room.
  busy.pop_back();
  EXPECT_EQ(Await(served).Body, "hello");
  EXPECT_EQ(server.Count("/x"), 2);  // the other host's, and the last
}

TEST_F(HttpClientTest, NeitherTheDeadlineNorAStopReachesAStreamedBody) {
  ManualClock clock;
  auto hold = server.Hold("/slow", HoldPoint::InsideBody);
  std::stop_source stop;
  // Awaited first, so that the `Exchange` is gone before the stop and the clock come into play.
  auto reply = Await(client.Open({.Url = "/slow"}, stop.get_token()));
  const auto body = reply.Body.ReadToEnd();

  stop.request_stop();
  // An hour is far more than the 100 s default, so a deadline that still ran would surely strike.
  clock.Advance(1h);
  hold.Release();

  EXPECT_EQ(Await(body), "hello");
}

TEST_F(HttpClientTest, AStreamedBodyWaitsForItsReader) {
  server.Impersonate("api.test");
  // The 'b' at the end of each MiB makes a lost or shifted byte show when a buffer is compared
  // with the pattern.
  const std::string pattern = std::string(kMiB - 1, 'a') + 'b';
  for (const std::string url : {"/big", "https://api.test/big"}) {
    // 128 MiB in all, far more than a transfer should take in ahead of its reader.
    server.ReplyWith("/big", {.Body = pattern, .Repeats = 128});
    const auto hold = server.Hold("/big", HoldPoint::InsideBody);
    auto reply = Await(client.Open({.Url = url}));

    // Other requests go on, and give the network thread every chance to run ahead.
    for (int i = 0; i < 200; ++i) Await(client.Send({.Url = "/x"}));
    // The server counts an arrival only once it has written as far as the hold. Zero means that
    // the unread body kept it from getting there.
    EXPECT_EQ(hold.Arrived(), 0) << url;

    const auto buffer = std::make_shared<std::string>(kMiB, '\0');
    // Reading 64 of the 128 MiB lets the server write on as far as the hold, which the wait below
    // confirms.
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ(Await(reply.Body.Fill(buffer)), kMiB) << url;
      ASSERT_TRUE(*buffer == pattern) << url;
    }
    WaitUntil([&] { return hold.Arrived() == 1; });
    EXPECT_EQ(server.LastRequest("/big").OverTls, url.starts_with("https"));
  }
}

TEST_F(HttpClientTest, TellsNetworkFailuresApart) {
  // Leaves a kept connection at hand, the case in which a failed request might be tried again.
  Await(client.Send({.Url = "/warm"}));
  server.Cut("/once");
  EXPECT_EQ(FailureOf(client.Send({.Method = "POST", .Url = "/once"})), HttpFailure::ConnectionClosed);
  // The POST reached the server, so it must not be sent a second time.
  EXPECT_EQ(server.Count("/once"), 1);

  // A kept connection that is reset before any reply looks stale, so the request is tried once more on a new one.
  Await(client.Send({.Url = "/warm"}));
  // Two resets, one for the first try and one for the repeat; after a single one the repeat would
  // succeed.
  server.Reset("/reset", 2);
  EXPECT_EQ(FailureOf(client.Send({.Url = "/reset"})), HttpFailure::Receive);
  EXPECT_EQ(server.Count("/reset"), 2);

  server.Cut("/x", 2, 2);
  EXPECT_EQ(KindOf(AwaitFailure(client.Send({.Url = "/x"}))), ErrorKind::HttpRequest);
  // The same break-off looks different here: `Send` fails as a whole, while `Open` already has its
  // headers and the read reports the error.
  auto reply = Await(client.Open({.Url = "/x"}));
  EXPECT_EQ(KindOf(AwaitFailure(reply.Body.ReadToEnd())), ErrorKind::Io);

  // Comes last, since nothing can be asked of the server afterwards.
  server.Stop();
  EXPECT_EQ(FailureOf(client.Send({.Url = "/x"})), HttpFailure::Connect);
}

TEST_F(HttpClientTest, ConnectsWhereTheLookUpSays) {
  // Left unset at first, which keeps both requests in the look-up until the test decides.
  const CompletionSource<std::optional<std::string>> address;
  std::vector<std::string> asked;
  const HttpClient looking({.LookUpAddress = [&](std::string host) {
    asked.push_back(host);
    return address.GetTask();
  }});
  // Names under ".invalid" never resolve, so a reply proves that the address from the look-up was
  // used.
  const auto url = "http://game.invalid:" + std::to_string(server.Port()) + "/x";
  std::stop_source stop;
  const auto stopped = looking.Send({.Url = url}, stop.get_token());
  const auto patient = looking.Send({.Url = url});

  stop.request_stop();
  // The stop takes effect while the look-up is still pending. The answer that comes later must not
  // start this request.
  EXPECT_EQ(KindOf(AwaitFailure(stopped)), ErrorKind::Cancelled);
  address.SetValue("127.0.0.1");
  EXPECT_EQ(Await(patient).Body, "hello");
  EXPECT_THAT(server.LastRequest().Header("Host"), testing::StartsWith("game.invalid:"));

  Await(looking.Send({.Url = server.Url("/x")}));
  // The last URL holds an IP address, so `Launch` skips the look-up and the name appears only for
  // the first two requests.
  EXPECT_THAT(asked, ElementsAre("game.invalid", "game.invalid"));
  // The patient request and the last one; the stopped one was not sent.
  EXPECT_EQ(server.Count(), 2);
}

TEST_F(HttpClientTest, RejectsBadCertificatesBeforeSendingAnything) {
  server.Impersonate("api.test");
  const auto& root = server.Authority();
  const auto leaf = root.IssueServer("api.test");
  // In order: self-signed, from an unknown root, for another name, expired, and issued by a
  // certificate that is itself only a server's.
  const host::CertificateChain chains[] = {
      {Certificate::MakeSelfSigned("api.test")}, {Certificate::MakeRoot("Stranger").IssueServer("api.test")},
      {root.IssueServer("other.test")},          {root.IssueServer("api.test", host::Validity::Expired)},
      {leaf.IssueServer("api.test"), leaf},
  };
  for (const auto& chain : chains) {
    server.Present(chain);
    // The difference of the pointers prints the index of the failing chain.
    EXPECT_TRUE(IsRejected(client.Send({.Url = "https://api.test/x"}))) << &chain - chains;
  }
  // A rejection after the request had gone out would already have given away its headers.
  EXPECT_EQ(server.Count(), 0);

  const auto intermediate = root.IssueIntermediate("Intermediate");
  // The same root with a proper intermediate is accepted, so the rejections above are not due to
  // longer chains as such.
  server.Present({intermediate.IssueServer("api.test"), intermediate});
  EXPECT_EQ(Await(client.Send({.Url = "https://api.test/x"})).Body, "hello");
  EXPECT_TRUE(server.LastRequest().OverTls);
}

TEST_F(HttpClientTest, TheHostHeaderNamesWhomTheCertificateIsFor) {
  AddTrustRoot(server.Authority().Pem());
  server.Present({server.Authority().IssueServer("api.test")});
  const HttpClient lenient({.CheckCertificate = [](const CertificateReport&) { return true; }});

  // The URL names the server's address but the certificate is for "api.test". A check that accepts
  // everything does not excuse the mismatch.
  EXPECT_TRUE(IsRejected(lenient.Send({.Url = server.SecureUrl("/x")})));
  // With a "Host" header the certificate is matched against that name instead of the URL's.
  Await(client.Send({.Url = server.SecureUrl("/x"), .Headers = {{"Host", "api.test"}}}));
  EXPECT_EQ(server.LastRequest().Header("Host"), "api.test");
}

TEST_F(HttpClientTest, ANewCheckInheritsNoConnectionAndNoSession) {
  server.Impersonate("api.test");
  const auto web = MakeWebClient();
  // Leaves an open connection and a TLS session, either of which could carry the next request past
  // the new check.
  Await(web->Send({.Url = "https://api.test/x"}));

  SetWebCertificateCheck([](const CertificateReport&) { return false; });

  EXPECT_TRUE(IsRejected(web->Send({.Url = "https://api.test/x"})));
  // The new check is for web clients only; this client keeps the standard validation.
  EXPECT_EQ(Await(client.Send({.Url = "https://api.test/x"})).Status, 200);
}

// What a caller does with a reply that takes long to handle.
Task<std::thread::id> HandleSlowly(const HttpClient* client) {
  co_await client->Send({.Url = "/held"});
  // Blocks its thread instead of suspending, so the worker is truly busy while other replies wait.
  std::this_thread::sleep_for(5ms);
  co_return std::this_thread::get_id();
}

TEST_F(HttpClientTest, RepliesThatArriveTogetherAndTakeLongToHandleShareTheWorkers) {
  auto hold = server.Hold("/held", HoldPoint::BeforeReply);
  std::vector<Task<std::thread::id>> calls;
  for (int i = 0; i < 8; ++i) calls.push_back(HandleSlowly(&client));
  WaitUntil([&] { return hold.Arrived() == 8; });
  hold.Release();

  std::set<std::thread::id> workers;
  for (const auto& call : calls) workers.insert(Await(call));
  // Two is the least that shows the replies did not queue behind one worker; how many take part
  // depends on scheduling.
  EXPECT_GE(workers.size(), 2);
}

using Clock = std::chrono::steady_clock;

// Sends two requests whose replies the server holds and then releases together, so that they reach the client at
// once, and runs `handle` as each call's handler, with the other call. Returns once both handlers have.
void HandleRepliesReleasedTogether(host::StudioServer& server, const HttpClient& client,
                                   const std::function<void(const Task<HttpResponse>& other)>& handle) {
  auto hold = server.Hold("/held", HoldPoint::BeforeReply);
  const std::array calls{client.Send({.Url = "/held"}), client.Send({.Url = "/held"})};
  WaitUntil([&] { return hold.Arrived() == 2; });
  std::latch handled(2);
  for (const int call : {0, 1}) {
    // Capturing by reference is sound because the function waits on the latch until both handlers
    // have finished with the calls.
    calls[call].OnDone([&, call](const auto&) {
      handle(calls[1 - call]);
      handled.count_down();
    });
  }
  // Released only after both handlers are registered, so that they run because of the replies and
  // not at registration.
  hold.Release();
  handled.wait();
}

TEST_F(HttpClientTest, NoReplyWaitsForTheHandlerOfAnother) {
  for (int round = 1; round <= 10; ++round) {
    Guarded<std::vector<Clock::time_point>> starts;
    HandleRepliesReleasedTogether(server, client, [&](const auto&) {
      starts.With([](auto& instants) { instants.push_back(Clock::now()); });
      std::this_thread::sleep_for(400ms);
    });
    const auto instants = starts.Get();
    // A reply queued behind the other's handler would start at least 400 ms later, so 200 ms tells
    // the two apart with room for a slow machine.
    EXPECT_LT(std::chrono::abs(instants[1] - instants[0]), 200ms) << "round " << round;

    // As a synchronous operation does, but bounded, so that a reply held behind it fails the test instead of hanging
    // it.
    std::atomic<int> sawTheOtherDone = 0;
    HandleRepliesReleasedTogether(server, client, [&](const Task<HttpResponse>& other) {
      std::promise<void> done;
      // Taken before the promise moves into the callback below.
      const auto waiting = done.get_future();
      other.OnDone([done = std::move(done)](const auto&) mutable { done.set_value(); });
      // Adds 1 if the other call completed while this handler was still blocking. Both must see
      // that, hence the 2 below.
      sawTheOtherDone += waiting.wait_for(2s) == std::future_status::ready;
    });
    EXPECT_EQ(sawTheOtherDone, 2) << "round " << round;
  }
}

TEST_F(HttpClientTest, ShuttingDownAbandonsWhatIsInFlight) {
  const auto hold = server.Hold("/slow", HoldPoint::InsideBody);
  const auto whole = client.Send({.Url = "/slow"});
  auto streamed = Await(client.Open({.Url = "/slow"}));
  const auto body = streamed.Body.ReadToEnd();

  ShutDownAsync();

  // Both tasks stay pending; the shutdown does not fail them.
  EXPECT_FALSE(whole.IsDone() || body.IsDone());
  // The same client works after the shutdown, so networking starts again when it is needed.
  EXPECT_EQ(Await(client.Send({.Url = "/x"})).Body, "hello");
}

}  // namespace
}  // namespace quillmoor::net
