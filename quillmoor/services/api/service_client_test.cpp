/*
 * Drives ServiceClient against a test server and checks both what arrives there and what the
 * caller gets back. The fixture installs a wildcard answer of {"text":"ok"}; a test then overrides
 * it, holds it, cuts it short or stops the server. NoteClient supplies the calls, and the awaiting
 * helpers turn a task into its value or its failure. A reply, hold or cut has to be in place
 * before the call it is meant for starts. The failure tests also change the clock, the
 * reachability and the settings, to reach states that a plain answer cannot produce.
 */
#include "quillmoor/services/api/service_client.h"

#include <gmock/gmock.h>

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/gzip.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/services/api/json_converters.h"
#include "quillmoor/services/api/parameter_text.h"
#include "testing/platform/log_capture.h"
#include "testing/services/service_fixture.h"

namespace quillmoor::services {
namespace {

using namespace std::string_literals;
using host::StudioReply;
using test::Await;
using test::AwaitApiException;
using test::AwaitFailure;
using testing::EndsWith;
using testing::StartsWith;

constexpr const char* kPath = "/Note/Send";

// Text is required in both directions: Note{} cannot be written and {"text":null} cannot be read.
// The narrow key type of Scores gives the converter test a range to overstep.
struct Note {
  std::optional<std::string> Text;
  std::optional<std::map<std::int8_t, std::int64_t>> Scores;
};
constexpr auto JsonFields(Tag<Note>) {
  return Fields(Field("text", &Note::Text).Required(), Field("scores", &Note::Scores));
}

// The Boost macro also describes the enumerators, so their names can be looked up. Black is 0 and
// Red is 1, which leaves 7 as a value without a name.
BOOST_DEFINE_ENUM_CLASS(Ink, Black, Red)
[[maybe_unused]] constexpr void JsonByName(Tag<Ink>) {}

// Has one call for each shape: a body and a result, a result without a body, and neither of the
// two.
class NoteClient : public ServiceClient {
 public:
  NoteClient(std::shared_ptr<net::HttpClient> http, const ServiceTraits& traits) : ServiceClient("", http, traits) {}

  // The default note lets a test that is not about the body leave it out. An explicit nullopt is
  // different: it is sent as the JSON text null.
  Task<Note> SendAsync(const std::optional<Note>& note = Note{.Text = "a"}, std::stop_token stop = {}) const {
    return Post<Note>(kPath, note, stop);
  }
  // The second string is the message for a 404. SendAsync gives none, so there the same status
  // counts as unexpected.
  Task<Note> FindAsync() const { return Post<Note>({kPath, "No such note"}, {}); }
  Task<> PokeAsync() const { return Get(kPath, {}); }
};

class ServiceClientTest : public test::ServiceTest {
 protected:
  ServiceClientTest() {
    // Without this answer a test that sets no reply of its own would have no note to read.
    Server.Post("*", [](const host::StudioRequest&) { return StudioReply::Json(json::Object{{"text", "ok"}}); });
  }

  // The reply is registered first, since the request may reach the server as soon as SendAsync
  // starts it.
  Task<Note> AnsweredWith(const StudioReply& reply) {
    Server.ReplyWith(kPath, reply);
    return Client.SendAsync();
  }

  // The namespace shows up in failures: an unreadable note is reported as Quillmoor.Note.V1.Note.
  NoteClient Client{Http, {.Namespace = "Quillmoor.Note.V1"}};
};

// Sets the header and leaves the body as it is, so a test can label plain text as gzip. The
// lower-case name also checks that the lookup of this header ignores case.
StudioReply Encoded(std::string body, std::string_view codings) {
  return StudioReply::Text(std::move(body)).WithHeader("content-encoding", codings);
}

// The character stays raw UTF-8 in the body and just the quote is escaped. The slashes that end
// the base URL collapse, so /api/// and /Note/Send meet as /api/Note/Send.
TEST_F(ServiceClientTest, SendsCompactJsonBelowTheBaseUrl) {
  EXPECT_EQ(Await(Client.SendAsync(Note{.Text = "礼\"A"})).Text, "ok");
  const auto request = Server.LastRequest();
  EXPECT_EQ(request.Path, kPath);
  EXPECT_EQ(request.Body, R"({"text":"礼\"A"})");
  EXPECT_EQ(request.Header("Content-Type"), "application/json");
  EXPECT_EQ(request.Header("Accept"), "application/json");
  EXPECT_EQ(request.Header("Accept-Encoding"), "gzip");

  Client.SetBaseUrl(Server.Url("/api///"));
  Await(Client.SendAsync(std::nullopt));
  EXPECT_EQ(Server.LastRequest("/api/Note/Send").Body, "null");
}

// A POST without a body still states a content type, here with a charset, and a length of 0.
// PokeAsync expects no result, so it succeeds although its reply is labelled gzip and is neither
// gzip nor JSON.
TEST_F(ServiceClientTest, ACallWithoutBodyOrReplySaysSo) {
  Await(Client.FindAsync());
  EXPECT_EQ(Server.LastRequest().Header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(Server.LastRequest().Header("Content-Length"), "0");

  Server.ReplyWith(kPath, Encoded("neither gzip nor JSON", "gzip"));
  Await(Client.PokeAsync());
  EXPECT_FALSE(Server.LastRequest().Headers.Has("Content-Type"));
  EXPECT_FALSE(Server.LastRequest().Headers.Has("Accept"));
}

// The first two failures are read without waiting, so the task has to be finished when SendAsync
// returns. The count comes last, to show that none of the three calls reached the server.
TEST_F(ServiceClientTest, ABodyThatCannotBeSentFailsTheTask) {
  EXPECT_EQ(KindOf(Client.SendAsync(Note{}).Failure()), ErrorKind::JsonMisfit);
  EXPECT_EQ(KindOf(NoteClient(Http, {.RequiresBody = true}).SendAsync(std::nullopt).Failure()),
            ErrorKind::MissingArgument);
  Client.SetBaseUrl("ftp://files");
  EXPECT_EQ(KindOf(AwaitFailure(Client.SendAsync())), ErrorKind::NotSupported);
  EXPECT_EQ(Server.Count(), 0);
}

TEST_F(ServiceClientTest, CompressesFrom800Utf16UnitsWhenAskedTo) {
  const auto isCompressed = [&](const NoteClient& client, std::size_t units) {
    // The fixed part measures 14 UTF-16 units, as the emoji takes two, so 800 units need 786
    // fillers. Counting otherwise would fail the test: 799 units are 803 bytes of UTF-8, and 800
    // units are 799 code points.
    const Note note{.Text = "😀密" + std::string(units - Utf16Length(R"({"text":"😀密"})"), 'x')};
    Await(client.SendAsync(note));
    EXPECT_EQ(Server.LastRequest().Json()["text"].Text(), note.Text);
    return Server.LastRequest().Header("Content-Encoding") == "gzip";
  };
  EXPECT_FALSE(isCompressed(Client, 800));
  Client.EnableRequestCompression = true;
  EXPECT_FALSE(isCompressed(Client, 799));
  EXPECT_TRUE(isCompressed(Client, 800));
  // The trait compresses although EnableRequestCompression was not set on this client.
  EXPECT_TRUE(isCompressed(NoteClient(Http, {.AlwaysCompresses = true}), 800));
}

// The client is a temporary that is gone at the end of its statement, while the hold still keeps
// the answer back. The token changes before the release, so "Bearer first" proves that the header
// was fixed when the call began.
TEST_F(ServiceClientTest, ACallOutlivesItsClientAndKeepsWhatItTookAtTheStart) {
  auto hold = Server.Hold("*");
  UseBearerToken("first");
  const auto call = NoteClient(Http, {}).SendAsync();
  UseBearerToken("second");
  hold.Release();
  EXPECT_EQ(Await(call).Text, "ok");
  EXPECT_EQ(Server.LastRequest(kPath).Header("Authorization"), "Bearer first");
}

TEST_F(ServiceClientTest, ReadsTheFirstValueInAnyMarkedEncoding) {
  const std::string text = R"({"text":"密"})";
  // In order: a UTF-8 mark found after inflating, with trailing text ignored; gzip as the last of
  // two codings; identity set after gzip; an upper-case GZIP that does not count, so the plain
  // body is read as it is; and UTF-16 in both byte orders. The s suffix keeps the zero bytes, at
  // which a plain literal would end. The character is U+5BC6, hence C6 5B in little-endian order
  // and 5B C6 in big-endian.
  const StudioReply replies[] = {
      StudioReply::Text("\xEF\xBB\xBF" + text + " x").Gzipped(),
      Encoded(Gzip(text), "identity, gzip"),
      Encoded(text, "gzip").WithHeader("Content-Encoding", "identity"),
      Encoded(text, "GZIP"),
      StudioReply::Text("\xFF\xFE{\0\"\0t\0e\0x\0t\0\"\0:\0\"\0\xC6\x5B\"\0}\0"s),
      StudioReply::Text("\xFE\xFF\0{\0\"\0t\0e\0x\0t\0\"\0:\0\"\x5B\xC6\0\"\0}"s),
  };
  for (const auto& reply : replies) EXPECT_EQ(Await(AnsweredWith(reply)).Text, "密");
}

TEST_F(ServiceClientTest, EachStatusHasItsOwnFailure) {
  const std::string null = "Response was null which was not expected.";
  const std::string unreadable = "Could not deserialize the response body stream as Quillmoor.";
  const std::string unexpected = "The HTTP status code of the response was not expected ";
  // Response is empty for the statuses the client knows and holds the body for those it does not,
  // except that 204 has none. Code is 100 where no service error was read, even for the 404 whose
  // body holds error 2. The 401 body was read but names no error, which gives 0.
  const struct {
    int Status;
    std::string Body;
    std::string Message;
    std::optional<std::string> Response;
    int Code;
  } cases[] = {
      {200, "", null, "", 100},
      {200, "null", null, "", 100},
      {200, R"({"text":null})", unreadable + "Note.V1.Note.", "", 100},
      {200, "<html>", unreadable + "Note.V1.Note.", "", 100},
      {400, R"({"error":20006,"msg":"m"})", "Bad Request", "", 20006},
      {400, R"({"error":null})", unreadable + "Services.Core.Errors.ErrorResponse.", "", 100},
      {401, R"({"msg":"m"})", "Unauthorized", "", 0},
      {401, "", null, "", 100},
      {404, R"({"error":2})", unexpected + "(404).", R"({"error":2})", 100},
      {204, "", unexpected + "(204).", std::nullopt, 100},
      {500, "", "Server Error", "", 100},
      {503, "busy", unexpected + "(503).", "busy", 100},
  };
  for (const auto& expected : cases) {
    const auto error = AwaitApiException(AnsweredWith(StudioReply::Text(expected.Body, expected.Status)));
    // An absent Response prints as (null) and an empty one as nothing, so the two can be told
    // apart in the text too.
    EXPECT_EQ(error.what(), fmt::format("{}\n\nStatus: {}\nResponse: \n{}", expected.Message, expected.Status,
                                        expected.Response.value_or("(null)")));
    EXPECT_EQ(error.StatusCode(), expected.Status);
    EXPECT_EQ(error.Response(), expected.Response);
    EXPECT_EQ(error.Result().Error, expected.Code) << error.what();
  }
}

TEST_F(ServiceClientTest, AServiceMayHaveItsOwnMessagesAndA404) {
  const NoteClient client(Http, {.BadRequestMessage = "参数错误", .ServerErrorMessage = "服务器内部错误"});
  // The body with error 2 is read for 400 and 404, so both results are NOT_FOUND. For 500 it is
  // not, and the message comes from the traits.
  for (const auto& [status, message] : {std::pair{400, "参数错误"}, {404, "No such note"}, {500, "服务器内部错误"}}) {
    Server.ReplyWith(kPath, StudioReply::ServiceError(2, "none", status));
    const auto error = AwaitApiException(client.FindAsync());
    EXPECT_THAT(error.what(), StartsWith(message));
    EXPECT_EQ(error.Result().Is(CommonErrorCodes::NOT_FOUND), status != 500);
  }
}

TEST_F(ServiceClientTest, ErrorDetailsCarryTheTraceTheResponseAndTheDelay) {
  const auto detailsOf = [&](const StudioReply& reply) {
    return AwaitApiException(AnsweredWith(reply)).Result().Errordetails;
  };
  // The trace header replaces the body's own TraceId, and the number 7 becomes text. Unlike
  // Content-Encoding, this header is matched by case: X-Trace-Id is not found, and the detail ends
  // up empty instead of "theirs".
  const auto refusal = StudioReply::Text(R"({"errordetails":{"TraceId":"theirs","uid":7}})", 400);
  EXPECT_EQ(detailsOf(refusal.WithHeader("x-trace-id", "t1")), (ErrorDetails{{"TraceId", "t1"}, {"uid", "7"}}));
  EXPECT_EQ(DetailOf(detailsOf(refusal.WithHeader("X-Trace-Id", "t1")), "TraceId"), "");

  const auto busy = StudioReply::Text("slow down", 429);
  // A 429 without Retry-After gets a delay of 10. Of two such headers the later counts, and one
  // that is no number gives 0.
  EXPECT_EQ(detailsOf(busy), (ErrorDetails{{"TraceId", ""}, {"Response", "slow down"}, {"Retry-After", "10"}}));
  EXPECT_EQ(DetailOf(detailsOf(busy.WithHeader("Retry-After", "5").WithHeader("Retry-After", "7")), "Retry-After"),
            "7");
  EXPECT_EQ(DetailOf(detailsOf(busy.WithHeader("Retry-After", "soon")), "Retry-After"), "0");
  EXPECT_EQ(test::AwaitServiceError(AnsweredWith(busy)), 33);
}

TEST_F(ServiceClientTest, TheMessageQuotesOnlyTheStartOfALongResponse) {
  // Each character takes three bytes, so the text has 1800 bytes and the quoted 1536 are exactly
  // 512 characters. Response and ToString keep the whole text.
  const auto text = ReplaceAll(std::string(600, 'x'), "x", "密");
  const auto error = AwaitApiException(AnsweredWith(StudioReply::Text(text, 500)));
  EXPECT_EQ(error.Response(), text);
  EXPECT_THAT(error.what(), EndsWith("\n" + text.substr(0, 1536)));
  EXPECT_EQ(error.Result().Msg, "Internal server error, status code: 500");
  EXPECT_THAT(error.ToString(), StartsWith("HTTP Response: \n\n" + text + "\n\n"));
}

TEST_F(ServiceClientTest, AFailedSendIsClassifiedByItsCause) {
  // A failed send has status -1 and carries its cause twice, as Cause and in the result. The code
  // alone tells the kinds apart.
  const auto codeOf = [](const Task<Note>& call) {
    const auto error = AwaitApiException(call);
    EXPECT_EQ(error.StatusCode(), -1);
    EXPECT_THAT(error.what(), StartsWith("Error making api request"));
    EXPECT_TRUE(error.Cause() && error.Result().Exception == error.Cause());
    return error.Result().Error;
  };
  {
    ManualClock clock;
    const auto hold = Server.Hold(kPath);
    std::stop_source stop;
    const auto stopped = Client.SendAsync(Note{.Text = "a"}, stop.get_token());
    const auto stalled = Client.SendAsync();
    // Both requests must have arrived before the stop, or it could end a call that was not sent
    // yet. The stopped call is checked before the clock moves, so its 31 comes from the stop and
    // the other's from the time-out.
    test::WaitUntil([&] { return hold.Arrived() == 2; });
    stop.request_stop();
    EXPECT_EQ(codeOf(stopped), 31);
    clock.Advance(Http->Timeout());
    EXPECT_EQ(codeOf(stalled), 31);
  }
  // A self-signed certificate gives 32. The server is stopped last, for a refused connection that
  // gives 30.
  Server.Present({host::Certificate::MakeSelfSigned("127.0.0.1")});
  Client.SetBaseUrl(Server.SecureUrl());
  EXPECT_EQ(codeOf(Client.SendAsync()), 32);
  Server.Stop();
  EXPECT_EQ(codeOf(Client.SendAsync()), 30);
}

// Once a body is being read, its errors keep their own kind and are not wrapped in an
// ApiException.
TEST_F(ServiceClientTest, TroubleInsideTheBodyPassesThrough) {
  EXPECT_EQ(KindOf(AwaitFailure(AnsweredWith(Encoded("not gzip", "gzip")))), ErrorKind::InvalidData);
  Server.Cut(kPath, 4);
  EXPECT_EQ(KindOf(AwaitFailure(Client.SendAsync())), ErrorKind::Io);
}

TEST_F(ServiceClientTest, AReplyPastItsLimitFailsAsADamagedOneDoes) {
  const test::LogCapture log;
  kit::Settings::Edit([](kit::Settings& settings) { settings.MostReplyBytes = 64 * 1024; });
  const auto reply = [](std::size_t length) {
    return StudioReply::Json(json::Object{{"text", std::string(length, 'a')}});
  };
  // The JSON around the text adds 11 bytes, so the first reply has 65547 and is too long as it
  // arrives. The second shrinks to well under the limit when gzipped, so it is caught while
  // inflating. The two log lines tell these paths apart. At the end, 60 KiB plus 11 bytes still
  // fit.
  for (const auto& tooLong : {reply(64 * 1024), reply(16 * 1024 * 1024).Gzipped()}) {
    const auto failure = AwaitFailure(AnsweredWith(tooLong));
    EXPECT_EQ(KindOf(failure), ErrorKind::InvalidData) << tooLong.Body.size();
    EXPECT_THAT(MessageOf(failure), testing::HasSubstr("limit of 65536 bytes"));
  }
  EXPECT_TRUE(log.Contains("is longer than its limit of 65536 bytes", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("inflates past its limit of 65536 bytes", LogLevel::Warning));
  EXPECT_EQ(Await(AnsweredWith(reply(60 * 1024).Gzipped())).Text->size(), 60 * 1024);
}

TEST_F(ServiceClientTest, ABodyThatStallsEndsAtTheTimeOutAndIgnoresAStop) {
  // A static can be used by a lambda that captures nothing. It outlives the test body, so it is
  // reset in case the test runs again.
  static std::atomic<bool> hasHeaders;
  hasHeaders = false;
  ManualClock clock;
  const NoteClient client(Http, {.ProcessResponse = [](const auto&) { hasHeaders = true; }});
  const auto hold = Server.Hold(kPath, host::HoldPoint::InsideBody, 1);
  std::stop_source stop;
  const auto call = client.SendAsync(Note{.Text = "a"}, stop.get_token());
  // The stop has to come after the headers and once the body's timer is set. Earlier, it would end
  // the call as a failed send.
  test::WaitUntil([&] { return hasHeaders && clock.HasTimerIn(Http->Timeout()); });
  stop.request_stop();
  // The call ends with Io, the kind of a broken body, and not as cancelled. The clock moves on
  // inside the wait, so the time-out is reached even if a timer is set late.
  test::WaitUntil([&] { return call.IsDone(); }, [&] { clock.Advance(Http->Timeout()); });
  EXPECT_EQ(KindOf(call.Failure()), ErrorKind::Io);
  EXPECT_EQ(Await(client.SendAsync()).Text, "ok");
}

TEST_F(ServiceClientTest, EachOfflineRuleActsAsItSays) {
  // By default an unreachable device is refused before anything is sent. SendAnyway tries, and
  // reports the same -100 without a cause if the attempt fails. Unchecked ignores the
  // reachability, so its failure has the usual -1.
  Device::SetInternetReachability(Reachability::NotReachable);
  const auto refused = AwaitApiException(Client.SendAsync());
  EXPECT_STREQ(refused.what(), "Network Unreachable\n\nStatus: -100\nResponse: \n(null)");
  EXPECT_EQ(refused.Result().Error, 30);
  EXPECT_EQ(Server.Count(), 0);

  const NoteClient hopeful(Http, {.WhenOffline = OfflineRule::SendAnyway});
  EXPECT_EQ(Await(hopeful.SendAsync()).Text, "ok");
  Server.Stop();
  const auto failed = AwaitApiException(hopeful.SendAsync());
  EXPECT_EQ(failed.StatusCode(), -100);
  EXPECT_FALSE(failed.Cause());
  EXPECT_EQ(AwaitApiException(NoteClient(Http, {.WhenOffline = OfflineRule::Unchecked}).SendAsync()).StatusCode(), -1);
}

TEST_F(ServiceClientTest, ConvertersShapeBothDirections) {
  // The converters write longs as strings and read them back, and turn the keys into Int8. The key
  // -128 just fits; 128 does not, and the converter's message arrives as the cause of the
  // ApiException.
  const NoteClient client(Http, {.Json = SettingsWith({LongToStringConverter, NumericDictionaryConverter})});
  Server.ReplyWith(kPath, StudioReply::Text(R"({"text":"","scores":{"-128":"42"}})"));
  EXPECT_EQ(Await(client.SendAsync(Note{"a", {{{1, -5}}}})).Scores->at(-128), 42);
  EXPECT_EQ(Server.LastRequest().Body, R"({"text":"a","scores":{"1":"-5"}})");

  Server.ReplyWith(kPath, StudioReply::Text(R"({"text":"","scores":{"128":1}})"));
  EXPECT_EQ(MessageOf(AwaitApiException(client.SendAsync()).Cause()), "failed to parse json property 128 into Int8");
}

TEST(ConvertToString, SpellsEachKindOfParameter) {
  // A null leaves an empty place between the commas, so positions are kept. An enum value without
  // a name falls back to its number, and bytes become Base64: 0xFF is /w==.
  EXPECT_EQ(ConvertToString(std::vector<std::optional<bool>>{true, std::nullopt, false}), "true,,false");
  EXPECT_EQ(ConvertToString(std::vector{Ink::Red, static_cast<Ink>(7)}), "Red,7");
  EXPECT_EQ(ConvertToString(CommonErrorCodes::CLOSED), "5");
  EXPECT_EQ(ConvertToString(std::vector{std::byte{0xFF}}), "/w==");
  EXPECT_EQ(ConvertToString("a") + ConvertToString(-1.5), "a-1.5");
}

}  // namespace
}  // namespace quillmoor::services
