/*
 * Runs the service core against a scripted server and a clock the test moves, and checks the
 * requests it sends, what it remembers and how it reports failures. Configuration, device and app
 * options are set first, then the core is started, and replies are scripted just before the call
 * that meets them. Some streams send again for a new subscriber while a gift code exchange does
 * not, so the request counts matter as much as the values. The calendar tests at the end need no
 * fixture, as they call static functions.
 */
#include "quillmoor/services/core/service_core.h"

#include "host/studio/gift_code_service.h"
#include "host/studio/questionnaire_service.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/preferences.h"
#include "quillmoor/services/core/config_manager.h"
#include "quillmoor/services/facades/log_helper.h"
#include "testing/services/core_fixture.h"

namespace quillmoor::services {
namespace {

using namespace std::chrono_literals;
using host::StudioReply;
using testing::HasSubstr;
using testing::Not;

// The default of 3 differs from the 9 that a scripted reply carries, so an expected level tells
// which of the two a result came from.
struct Remote {
  int Level = 3;
};

// Ties the member to the lower-case key, so {"level":9} reads as a Level of 9.
constexpr auto JsonFields(Tag<Remote>) {
  return Fields(Field("level", &Remote::Level));
}

class ServiceCoreTest : public test::CoreFixture {
 protected:
  // Makes a new task from the stream on each call and runs it to its end. An error that ends the
  // stream is thrown here, which the tests of bad times rely on.
  template <class T>
  T Yield(const Stream<T>& stream) {
    return Await(stream.ToTask());
  }
};

TEST_F(ServiceCoreTest, EveryRequestSaysWhoIsCalling) {
  // The part of the version from the underscore on is not sent: 1.4.2_mitest becomes 1.4.2 in the
  // header expected below.
  Config = {.Id = "g1", .Version = "1.4.2_mitest", .Distro = {.Id = "d1"}};
  Options.Device.CultureName = "en-US";
  Options.App.Version = "2.0";
  Restart();
  auto& core = StartCore();

  auto request = Server.LastRequest("/Distro/Setting");
  const std::pair<const char*, const char*> expected[] = {{"Content-Length", "0"},
                                                          {"Content-Type", "text/plain; charset=utf-8"},
                                                          {"x-distro-id", "d1"},
                                                          {"x-game-id", "g1"},
                                                          {"x-game-version", "1.4.2"},
                                                          {"x-locale", "en-US"},
                                                          {"x-sdk-version", "1.19.20.0"},
                                                          {"x-game-lang", "ChineseSimplified"},
                                                          {"Accept-Language", "zh-Hans-US, en-US"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(request.Header(name), value) << name;
  // No token has been set yet, so the header must be absent and not merely empty.
  EXPECT_FALSE(request.Headers.Has("Authorization") || request.Headers.Has("x-delivery-platform"));
  // The leading space belongs to the expected value, and the app version is the 2.0 from the
  // options, not the game's 1.4.2.
  EXPECT_EQ(core.WebViewClient->WebviewSetting.UserAgent, " Qmwv/1.0.2 QMDistroId/d1 QMGameId/g1 QMAppVersion/2.0");

  // A change to the context reaches the next request without a restart. ArabicEgypt yields ar-EG
  // before en-US, while an unknown language adds nothing and leaves en-US alone.
  for (const auto& [language, accepted] : {std::pair{"ArabicEgypt", "ar-EG, en-US"}, {"Klingon", "en-US"}}) {
    core.Context->SetGameLang(language);
    core.Context->SetToken("T");
    Await(core.SyncDistroSetting());
    EXPECT_EQ(Server.LastRequest().Header("Accept-Language"), accepted);
    EXPECT_EQ(Server.LastRequest().Header("Authorization"), "Bearer T");
  }
}

TEST_F(ServiceCoreTest, TheLocaleIsALanguageAndARegionHoweverTheDeviceSpellsIt) {
  // Underscores turn into hyphens, and script and variant are dropped: zh-Hant-TW gives zh-TW and
  // ca-ES-valencia gives ca-ES. A culture without a region, such as zh-Hans, leaves the bare
  // language.
  for (const auto& [culture, locale] :
       {std::pair{"zh_CN", "zh-CN"}, {"zh-Hant-TW", "zh-TW"}, {"ca-ES-valencia", "ca-ES"}, {"zh-Hans", "zh"}}) {
    Device::Edit([name = culture](DeviceFacts& device) { device.CultureName = name; });
    EXPECT_EQ(SdkContext::From("d", "English", "1.0.0", "g", "")->Locale(), locale);
  }
}

TEST_F(ServiceCoreTest, AVersionOfAnotherFormIsLoggedWithWhereItCameFrom) {
  // A version of two parts is kept as it stands. The wrong form shows up in the log alone: an
  // error for the form, and a warning that names the places the value can come from.
  EXPECT_EQ(SdkContext::From("d", "English", "2.0", "g", "")->GameVersion(), "2.0");
  EXPECT_TRUE(Log.Contains("Game version must be in x.x.x format,ex 1.0.0", LogLevel::Error));
  EXPECT_TRUE(Log.Contains(R"(The game version is "2.0": the configuration's "version", or AppInfo::Version)",
                           LogLevel::Warning));
}

TEST_F(ServiceCoreTest, TakesOnlyTheTwoSafePoliciesAndAnAbsoluteEndpoint) {
  StartHub();
  // A core is created for each of the five values, yet just two policy lines may appear, both
  // Loose. The other three values must leave no such line.
  for (const auto* policy : {"loose", "TrustAll", "0", "Loose", "1"}) {
    kit::SdkConfigManager::gameConfig()->Distro.BuildConfig.appParams["CAPolicy"] = policy;
    CreateCore();
  }
  EXPECT_EQ(Log.Count("caPolicy:"), 2);
  EXPECT_EQ(Log.Count("caPolicy:Loose"), 2);
  // The bare host has no scheme, so it is not an absolute endpoint and creating the core throws.
  Endpoint = kServiceHost;
  EXPECT_THROW(CreateCore(), Error);
}

TEST_F(ServiceCoreTest, WorkersShareOneClientOneLogAndWholeHeaders) {
  auto& core = StartCore();
  core.Context->SetToken("T");
  // Empties the log after the start, so that the size checked at the end counts the workers'
  // entries alone.
  LogHelper::Instance().ClearLog();
  std::vector<Task<std::shared_ptr<TimeClient>>> workers;
  for (int worker = 0; worker < 16; ++worker) {
    // The workers race on one context. A request may carry the token of another worker, but never
    // a mixture of two.
    workers.push_back(RunOnWorker([&core, worker] {
      core.Context->SetToken("T" + std::to_string(worker));
      LogHelper::Instance().Log("asked", worker);
      // The request is left to run by itself and the worker's task ends without it, which is why
      // the test later waits for the server's count.
      core.GetTimeClient()->UtcNowAsync().Forget();
      return core.GetTimeClient();
    }));
  }
  for (const auto& worker : workers) EXPECT_EQ(Await(worker), core.GetTimeClient());
  RunUntil([&] { return Server.Count("/Time/UtcNow") == std::ssize(workers); });
  for (const auto& request : Server.Requests("/Time/UtcNow")) {
    // The pattern must match the whole header, so a torn value fails. The first token, a T without
    // digits, fails too, as each worker sets its own before it asks.
    EXPECT_THAT(request.Header("Authorization"), testing::MatchesRegex("Bearer T[0-9]+"));
  }
  EXPECT_EQ(LogHelper::Instance().GetAllLog().size(), workers.size());
}

TEST_F(ServiceCoreTest, OnlyAClearRefusalClosesRegistration) {
  const auto password = std::make_shared<kit::PasswordAuthGrantType>();
  password->AllowRegister.emplace();
  Config.Distro.GrantTypes = {password};
  auto& core = StartCore();
  // Refers to the optional inside the live configuration, not to the test's copy, so it shows what
  // each start changed and lets the test empty it below.
  auto& allowed =
      kit::GrantTypesExtension::GetPasswordAuth(kit::SdkConfigManager::gameConfig()->Distro.GrantTypes)->AllowRegister;
  const auto startWith = [&](const char* body, int status = 200) {
    Server.ReplyWith("/Distro/Setting", StudioReply::Text(body, status));
    Await(core.EnsureInitialized());
  };
  // An empty, null or broken body, or a null flag, says nothing about registration and must leave
  // it open.
  for (const auto* body : {"", "null", "{", R"({"allowNewPlayer":null})"}) startWith(body);
  // The body is a refusal, but the 503 status makes the reply a failure, so the body must not
  // count.
  startWith(R"({"allowNewPlayer":false})", 503);
  EXPECT_FALSE(allowed->Disabled);
  EXPECT_TRUE(Log.Contains("SyncDistroSetting failed: ServiceUnavailable"));

  startWith(R"({"allowNewPlayer":false,"newPlayerDenyMessage":"m"})");
  EXPECT_TRUE(allowed->Disabled);
  EXPECT_EQ(allowed->DisabledWarning, "m");
  // With the optional emptied there is nothing to disable, and a refusal must not bring it back.
  allowed.reset();
  startWith(R"({"allowNewPlayer":false})");
  EXPECT_FALSE(allowed);
}

TEST_F(ServiceCoreTest, GivesUpOnASilentHubAndStillSettlesTheSubDistro) {
  test::AddAccountAgent(Config, kit::UniversalSdkType::TapTap, kit::AndroidAgentType::TapTapAccount);
  Config.Distro.SubDistroInfos = {{"0", kit::SubDistroInfo{.Id = "sub"}}};
  // The hub is created but not started, so it does not report itself ready and the core has to
  // wait for it.
  CreateHub();
  const auto started = CreateCore().EnsureInitialized();
  RunUntil([&] { return TestClock.HasTimerIn(500ms); });
  // One check at once, 28 during these 14 seconds and one more at 14.5 seconds make the 30 log
  // lines counted below.
  RunFor(14s, 500ms);
  EXPECT_FALSE(started.IsDone());
  Step(500ms);
  Await(started);
  EXPECT_EQ(Log.Count("agentHub not ready... False"), 30);
  // The sub distro must replace the configured one in the configuration and in the client's
  // headers, even though the hub never answered.
  EXPECT_EQ(Core->GameConfig->Distro.Id, "sub");
  EXPECT_EQ(Core->HttpClient()->DefaultHeaders().Get().Get("x-distro-id"), "sub");
}

TEST_F(ServiceCoreTest, AFunctionCallTurnsEveryFailureIntoACode) {
  const auto& client = StartCore().Client;
  // A 503 gives 10007 whatever its body says, while a 400 passes on the body's own code, here 42.
  // An empty or broken body gives 10003, even with status 200.
  const std::tuple<int, const char*, int> cases[] = {
      {503, R"({"errorCode":1})", 10007}, {400, R"({"errorCode":42})", 42}, {400, "", 10003}, {200, "{", 10003}};
  for (const auto& [status, body, code] : cases) {
    Server.ReplyWith("/functions/f", StudioReply::Text(body, status));
    // The call names just f and the reply is scripted for /functions/f, so CallFunction adds the
    // prefix, which Post below does not.
    const auto result = Await(client.CallFunction<Remote>("f", Remote()));
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.ErrorCode, code) << status << body;
  }
  Server.ReplyWith("/functions/x", StudioReply::Text(R"({"level":9})"));
  EXPECT_EQ(Await(client.Post<Remote>("functions/x", 1)).Data.Level, 9);
  EXPECT_EQ(Await(client.Post<Remote>("", 1)).ErrorCode, 10003);

  const auto hold = Server.Hold("/slow");
  const auto slow = client.Post<Remote>("/slow", 1);
  // The clock may move only once the request has arrived, so that the 15 seconds run against a
  // request the server is holding.
  RunUntil([&] { return hold.Arrived() == 1; });
  Step(15s);
  EXPECT_EQ(Await(slow).ErrorCode, 10006);
  // The path is still held, so 10005 instead of the timeout's 10006 shows that the missing network
  // was noticed.
  Device::SetInternetReachability(Reachability::NotReachable);
  EXPECT_EQ(Await(client.Post<Remote>("/slow", 1)).ErrorCode, 10005);
}

TEST_F(ServiceCoreTest, AGiftCodeIsSentOnceWhoeverListens) {
  Server.Add<host::GiftCodeService>(Accounts).AddCode("C", "gold");
  auto& core = StartCore();
  core.Context->SetToken(Accounts.OpenSession(Accounts.AddUser("a@b.com", "secret1")));
  // The request leaves with the call itself, before there is a subscriber. Both subscribers below
  // get the one stored reply, and the count stays at 1.
  const auto exchange = core.ExchangeAsync("C");
  RunUntil([&] { return Server.Count("/v1/GiftCode/Exchange") == 1; });
  for (int subscriber = 0; subscriber < 2; ++subscriber) EXPECT_EQ(Yield(exchange).Data.PayLoad, "gold");
  EXPECT_EQ(Server.Count("/v1/GiftCode/Exchange"), 1);

  Server.ReplyWith("/v1/*", StudioReply::ServiceError(20006, "m"));
  EXPECT_EQ(Yield(Core->ExchangeAsync("D")).Error.ToString(), "20006: m");
  // A successful status with no payload is still an error, with the general code 300.
  Server.ReplyWith("/v1/*", StudioReply::Text(R"({"content":""})"));
  EXPECT_EQ(Yield(Core->ExchangeAsync("D")).Error.ToString(), "300: Unknown Error");

  // The endpoint is taken when a core is created, hence the new core below. The certificate names
  // the right host but is self-signed, and the failure arrives as code 510 in the result, not as
  // an exception.
  Endpoint = std::string("https://") + kServiceHost;
  Server.Present({host::Certificate::MakeSelfSigned(kServiceHost)});
  EXPECT_EQ(Yield(CreateCore().ExchangeAsync("D")).Error.ToString(), "510: Certificate AuthenticationException");
}

TEST_F(ServiceCoreTest, KeepsTheAnnouncementsThatAreLiveAtThatInstant) {
  // The instant asked for is second 10. For a, 08:00:10+08:00 is 00:00:10Z, so it starts and ends
  // exactly then, and both ends count as live. b ended 100 nanoseconds earlier, c starts a second
  // later, and d has no end.
  Content.Announcements.Set(json::Parse(R"([
      {"title":"a","availableSince":"1970-01-01T08:00:10+08:00","availableUntil":"1970-01-01T00:00:10Z"},
      {"title":"b","availableSince":"1970-01-01T00:00:00Z","availableUntil":"1970-01-01T00:00:09.9999999Z"},
      {"title":"c","availableSince":"1970-01-01T00:00:11Z"},
      {"title":"d","availableSince":"1970-01-01T00:00:00Z"}])"));
  const auto fetch = StartCore().FetchAnnouncements(Instant::FromUnixSeconds(10));
  std::string titles;
  for (const auto& announcement : Yield(fetch).Data) titles += *announcement.Title;
  EXPECT_EQ(titles, "ad");
  // The stream from before the cut asks the server again when it is read a second time, and so
  // meets the broken connection.
  Server.Cut("/Announcement/*");
  EXPECT_EQ(Yield(fetch).Error.Error, FetchErrorKind::InternalError);
}

TEST_F(ServiceCoreTest, BadTimesAndConfigurationsEndTheirStreams) {
  auto& core = StartCore();
  EXPECT_EQ(Yield(core.GetUtcDateTimeFromRemoteServer()), Instant::UtcNow());
  for (const auto* body : {R"({"time":"soon"})", R"({"time":"9223372036854775807"})", "{}"}) {
    // The reply is scripted for two requests, one for each form of the call below. The first form
    // throws on a bad time, while V2 puts the error into its result.
    Server.ReplyWith("/Time/UtcNow", StudioReply::Text(body).Gzipped(), 2);
    EXPECT_THROW(Yield(core.GetUtcDateTimeFromRemoteServer()), Error);
    EXPECT_EQ(Yield(core.GetUtcDateTimeFromRemoteServerV2()).Error.Error, FetchErrorKind::UnknownError) << body;
  }

  const auto fetch = core.FetchServerDynamicConfig<Remote>();
  EXPECT_EQ(Yield(fetch).Unwrap().Level, 3);
  // The configuration travels as JSON inside a string. "[1]" is valid JSON of the wrong shape and
  // gives 3, whereas "x" is no JSON and null is no text, and both give 4.
  for (const auto& [text, kind] : {std::pair<json::Value, int>{"[1]", 3}, {"x", 4}, {nullptr, 4}}) {
    Server.ReplyWith("/Configurator/*", StudioReply::Json(json::Object{{"configurations", text}}));
    EXPECT_EQ(static_cast<int>(Yield(fetch).Error.Error), kind) << text;
  }
}

TEST_F(ServiceCoreTest, RemembersAnAnsweredQuestionnaireUntilTheTokenChanges) {
  auto& questionnaires = Server.Add<host::QuestionnaireService>(Accounts);
  questionnaires.Publish("page", "form");
  const auto user = Accounts.AddUser("a@b.com", "secret1");
  auto& core = StartCore();
  core.Context->SetToken(Accounts.OpenSession(user));
  EXPECT_EQ(Yield(core.GetQuestionnaire("page")), "form");
  EXPECT_FALSE(Yield(core.IsAnswered("page")));

  questionnaires.MarkAnswered("page", user);
  for (int time = 0; time < 2; ++time) EXPECT_TRUE(Yield(core.IsAnswered("page")));
  // The first answer, no, was not remembered and the first yes was, so three readings make two
  // requests.
  EXPECT_EQ(Server.Count("/Questionnaire/AnswerStatus"), 2);
  // The remembered answer is tied to the token, but the token itself must not be readable in the
  // preferences file.
  EXPECT_THAT(ReadFileBytes(Preferences::FilePath()), Not(HasSubstr(core.Context->Token())));
  core.Context->SetToken("stale");
  EXPECT_FALSE(Yield(core.IsAnswered("page")));
}

TEST_F(ServiceCoreTest, ReadsAPlainConfigurationResource) {
  // The resource is named without folder or extension: "game" is found as game.json below the
  // content path, which is set before the restart.
  ReplaceFile(Folder / "assets/game.json", R"({"id":"g","distro":{"grantTypes":[{"type":"Password"}]}})");
  Options.App.ContentPath = Folder / "assets";
  Restart();
  EXPECT_TRUE(kit::GrantTypesExtension::GetPasswordAuth(ConfigManager::From("game")->Distro.GrantTypes));
  EXPECT_FALSE(ConfigManager::From("missing"));
  EXPECT_TRUE(Log.Contains("game config parse failed"));
}

TEST(ServiceCalendar, ADayIsTwentyFourHoursOrOneDate) {
  // Here the earlier time comes first. 24 hours exactly count as a day, and one minute less does
  // not.
  EXPECT_TRUE(QuillmoorServiceCore::HasPassedOneDay({2025, 3, 9, 10}, {2025, 3, 10, 10}));
  EXPECT_FALSE(QuillmoorServiceCore::HasPassedOneDay({2025, 3, 9, 10}, {2025, 3, 10, 9, 59}));
  // Here the later time comes first, the reverse of HasPassedOneDay. Both the date and the order
  // must hold: 10 March is after 9 March 23:00, but on another date.
  EXPECT_TRUE(QuillmoorServiceCore::IsAfterAndSameDay({2025, 3, 9, 11}, {2025, 3, 9, 10}));
  EXPECT_FALSE(QuillmoorServiceCore::IsAfterAndSameDay({2025, 3, 10}, {2025, 3, 9, 23}));
}

TEST(ServiceCalendar, WeeksRunFromMondayToSunday) {
  // 9 March 2025 is a Sunday and 10 March a Monday, so one day apart is already another week,
  // while Monday to Sunday 23:59 is still the same one.
  EXPECT_FALSE(QuillmoorServiceCore::IsInSameWeek({2025, 3, 9}, {2025, 3, 10}));
  EXPECT_TRUE(QuillmoorServiceCore::IsInSameWeek({2025, 3, 10}, {2025, 3, 16, 23, 59}));
}

}  // namespace
}  // namespace quillmoor::services
