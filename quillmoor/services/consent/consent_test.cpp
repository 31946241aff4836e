/*
 * Plays the consent step through the engine, with a scripted Java side that serves the document
 * and with clicks on the real windows. A test first prepares the configuration, the served
 * document and the stored files, then starts the step, acts on the windows and checks result, log
 * and files. Setup ends here with the native side's grant, while InitWithVersionedFetch compares
 * the served document with the cached one and may leave its task waiting for an answer. The last
 * tests run with a full core and a scripted browser, to follow links into the web view.
 */
#include "host/android/privacy_side.h"
#include "host/android/public_dns.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/windows/common_ui_utils.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/services/consent/consent_document.h"
#include "quillmoor/services/consent/game_config_parse.h"
#include "quillmoor/services/consent/privacy_view_manager.h"
#include "quillmoor/services/consent/privacy_windows.h"
#include "testing/kit/packaged_config.h"
#include "testing/platform/file_fault.h"
#include "testing/platform/widgets.h"
#include "testing/services/core_fixture.h"

namespace quillmoor::services {
namespace {

using namespace std::chrono_literals;
using test::Click, test::IsShown, test::TextOf;
using testing::ElementsAre;

// Comparisons include the text, which tells the native side's grant from one reached by the
// versioned fetch, whose text is empty.
const PrivacyResult kNative{true, "安卓原生"};
const PrivacyResult kAgreed{true, ""};
const PrivacyResult kRefused{false, ""};
constexpr std::string_view kRequired = R"({"distro": {"additionalRules": {"showPrivacyPolicy": true}}})";

// The id is inserted as raw JSON, so a caller can pass a number or a quoted string. Version("3",
// true) gives {"id": 3, "modalConfig": "{\"modalVisible\": true}"}, with the modal settings as
// text inside the document.
std::string Version(std::string_view id, bool isVisible) {
  return fmt::format(R"({{"id": {}, "modalConfig": "{{\"modalVisible\": {}}}"}})", id, isVisible);
}

// Starts each test with the consent switch on and the default native document; a test that needs
// something else replaces it before starting the step.
class ConsentTest : public test::EngineFixture {
 protected:
  ConsentTest() {
    test::PackageGameConfig(kRequired);
    host::InstallPrivacySide(*JavaSide);
  }

  static PrivacyViewManager& Manager() { return PrivacyViewManager::Instance(); }
  void Serve(std::string document) { host::InstallPrivacySide(*JavaSide, std::move(document)); }
  int NativeWindows() const { return static_cast<int>(JavaSide->Calls("callShowPrivacy").size()); }
  static bool IsSpinning() { return Scene::Find("LoadingSpinner"); }

  // Spells the location out instead of asking ConsentFiles, so moving the files, which would lose
  // players' stored answers, fails the tests.
  static std::filesystem::path PathOf(const std::string& name) {
    return App::PersistentDataPath() + "/Privacy/" + name;
  }
  // A missing file and an empty one both give "".
  static std::string Stored(const std::string& name) {
    return FileExists(PathOf(name)) ? ReadFileText(PathOf(name)) : "";
  }
  static void Store(const std::string& name, std::string_view text) {
    CreateFolders(PathOf(name).parent_path());
    ReplaceFile(PathOf(name), text);
  }

  // Waits for the dialog and then takes one more step before handing it out. The reference dies
  // with the dialog, so tests call this again after each click that closes one.
  SceneObject& Dialog() {
    RunUntil([] { return Scene::Find("QM_PopWindow"); });
    Step();
    return *Scene::Find("QM_PopWindow");
  }

  // Hidden parts are left out, so the joined text also shows which buttons the dialog offers: one
  // button gives three parts, two give four.
  std::string DialogTexts() {
    std::vector<std::string> texts;
    auto& dialog = Dialog();
    for (const auto* path : {"title", "content/Text", "content/confirmButton", "content/cancelButton"}) {
      if (IsShown(dialog, path)) texts.push_back(TextOf(dialog, path));
    }
    return Join(texts, " / ");
  }

  // Advances only once the three-second timer exists; moving the clock earlier would pass before
  // the wait had begun, and the retry would never come due.
  void SitOutRetries(int count = 2) {
    for (int wait = 0; wait < count; ++wait) {
      RunUntil([&] { return TestClock.HasTimerIn(3s); });
      TestClock.Advance(3s);
    }
  }

  // The window's instance must already exist, so a test has to start the consent step before
  // calling this.
  SceneObject& OpenPopUp() {
    PrivacyPopWindow::Instance()->Show(nullptr, 10, [this] { ++Closes; });
    StepFrames(2);
    return PrivacyPopWindow::Instance()->Object();
  }

  // Built without a core, so the manager does not get this client by itself; the retry test hands
  // it over explicitly.
  AgreementClient Client{
      "", std::make_shared<net::HttpClient>(net::HttpClientOptions{.BaseAddress = "https://api.example.test/"})};
  int Closes = 0;
};

TEST_F(ConsentTest, SetupReadsTheNativeDocumentAndWritesNothing) {
  // Covers a flag given as text, a false one and a missing one. Only A counts as authorised, and
  // it must come back with its unknown member "x" and its textual flag unchanged.
  Serve(R"({"agreements":[{"name":"A","x":1,"isAuthorized":"True"},{"name":"B","isAuthorized":false},{"name":"C"}]})");
  const auto setup = Client.Setup();
  bool onMainThread = false;
  setup.OnDone([&](const auto&) { onMainThread = IsMainThread(); });
  EXPECT_EQ(Await(setup), kNative);
  EXPECT_TRUE(onMainThread);
  EXPECT_FALSE(IsSpinning());
  // An empty name stands for the folder itself, so its absence proves that neither the grant nor
  // the cache was written.
  EXPECT_FALSE(std::filesystem::exists(PathOf("")));
  EXPECT_EQ(Manager().GetAuthorizedPrivacyJson(), R"([{"name":"A","x":1,"isAuthorized":"True"}])");

  // A second start must replace the list of the first, not add to it.
  Serve(R"({"agreements":[{"name":"B","isAuthorized":false}]})");
  EXPECT_EQ(Await(Client.Setup()), kNative);
  EXPECT_EQ(Manager().GetAuthorizedPrivacyJson(), "");
}

TEST_F(ConsentTest, ANativeSideWithoutADocumentStillLetsThePlayerIn) {
  for (const auto* text : {"", "{", "[]"}) {
    Serve(text);
    EXPECT_EQ(Await(Client.Setup()), kNative);
  }
  JavaSide->Activity().Throws("callGetProtocolsJson", "no such method");
  EXPECT_EQ(Await(Client.Setup()), kNative);
  // The four starts divide evenly: two are logged as an empty configuration and two as unparsable,
  // while just the call that throws adds an exception.
  EXPECT_EQ(Log.Count("获取到安卓的隐私配置为空"), 2);
  EXPECT_EQ(Log.Count("从安卓原生解析隐私数据错误"), 2);
  EXPECT_EQ(Log.Count("no such method", LogLevel::Exception), 1);
  EXPECT_EQ(Log.Count("nobody asked the player"), 0);
  EXPECT_TRUE(Manager().HasReady());
  EXPECT_EQ(Client.GetPrivacyJson(), std::nullopt);
  EXPECT_FALSE(IsShown(OpenPopUp(), "content/agreeButton"));
}

// The Java side owns the consent screen, so without one the player was never asked, and the log says so.
TEST_F(ConsentTest, WithoutAJavaSideTheGrantIsAWarning) {
  Options.Java = nullptr;
  // Changed options take effect with the restart, after which the configuration is packaged again.
  Restart();
  test::PackageGameConfig(kRequired);
  EXPECT_EQ(Await(Client.Setup()), kNative);
  EXPECT_EQ(
      Log.Count("Consent is taken as given, but nobody asked the player: there is no Java side", LogLevel::Warning), 1);
}

TEST_F(ConsentTest, WithTheSwitchOffNothingIsReadOrShown) {
  // Rules that are present but lack the flag mean "off". Leaving out additionalRules altogether is
  // an error, as the next test shows.
  test::PackageGameConfig(R"({"distro": {"additionalRules": {}}})");
  // The two entry points explain the same closed switch with different texts, so each is checked
  // separately.
  EXPECT_EQ(Await(Client.Setup()),
            (PrivacyResult{true, "隐私V2 无法在Eidtor下的Android 平台测试，请知悉！默认通过！"}));
  EXPECT_THAT(Await(Manager().Init()).extra, testing::StartsWith("隐私V2 在当前渠道配置已关闭！"));
  Client.ShowPrivacyPage(0, {});
  Client.ShowPopWindow(0, {});
  EXPECT_EQ(Log.Count("Reason:还未获取到隐私数据!", LogLevel::Error), 2);
  EXPECT_THAT(JavaSide->CallTexts(host::JavaSide::kActivity), testing::IsEmpty());
  EXPECT_FALSE(IsSpinning());
}

TEST_F(ConsentTest, AConfigurationWithoutRulesRefusesAndQuitsOnTheClick) {
  test::PackageGameConfig(R"({"distro": {}})");
  // There are no Spanish texts, so the dialog must fall back to English.
  Device::Edit([](DeviceFacts& facts) { facts.CultureName = "es-ES"; });
  EXPECT_EQ(Await(Client.Setup()), (PrivacyResult{false, "游戏配置解析错误"}));
  EXPECT_EQ(DialogTexts(), "Error / The game configuration resolution failed / Exit");
  EXPECT_TRUE(Log.Contains("隐私V2 游戏配置解析错误"));
  EXPECT_TRUE(
      Log.Contains("Consent cannot start, so the player may not go on: The game configuration has no additional "
                   "rules. The distribution configuration needs \"additionalRules\"",
                   LogLevel::Error));
  // One fallback message for each of the dialog's three texts.
  EXPECT_EQ(Log.Count("language:es版本不存在！已使用默认语言en"), 3);
  // The refusal is already delivered here, yet the app must stay open until the player has read
  // the dialog and clicked.
  EXPECT_FALSE(App::QuitRequested());
  Click(Dialog(), "content/confirmButton");
  EXPECT_TRUE(App::QuitRequested());
  // Called directly, Init lets the error out, whereas Setup above reported it as a refusal.
  EXPECT_THROW(Manager().Init().Forget(), Error);
}

TEST_F(ConsentTest, AStartThatThrowsIsARefusal) {
  // The data folder holds no prefabs, so creating the summary window fails during the start.
  Options.App.ContentPath = App::PersistentDataPath();
  Restart();
  test::PackageGameConfig(kRequired);
  const auto result = Await(Client.Setup());
  EXPECT_FALSE(result.isOK);
  EXPECT_THAT(Log.Lines(LogLevel::Exception), ElementsAre(result.extra));
  EXPECT_EQ(PrivacySumWindow::Instance(), nullptr);
  EXPECT_TRUE(Log.Contains("path:Prefabs/PrivacySumWindow没有找到隐私弹窗的预制体", LogLevel::Error));
}

TEST_F(ConsentTest, TheFirstDecisionStandsEvenWhenItCannotBeStored) {
  const auto fullDisk = test::FailFileStep(FileStep::Write);
  const auto grant = Manager().InitWithVersionedFetch();
  // Agreement comes first and cannot be written, then a refusal follows. The waiting task must
  // keep the first answer, whatever the disk did.
  Manager().OnAgreeBtnClick();
  Manager().OnRefuseBtnClick();
  EXPECT_EQ(Await(grant), kAgreed);
}

TEST_F(ConsentTest, ThePopUpRecordsAgreementAndRefusal) {
  auto grant = Manager().InitWithVersionedFetch();
  auto* popUp = &OpenPopUp();
  test::SaveScreenshot("consent_ask");
  EXPECT_EQ(TextOf(*popUp, "title"), "个人信息保护指引");
  EXPECT_FALSE(IsShown(*popUp, "content/resetButton"));
  Click(*popUp, "content/refuseButton");
  EXPECT_EQ(Await(grant), kRefused);
  EXPECT_EQ(Stored("grant_state.txt"), "False");
  EXPECT_TRUE(App::QuitRequested());

  // A stored refusal is not final: the next start asks again, and its task is separate from the
  // finished one.
  grant = Manager().InitWithVersionedFetch();
  Click(OpenPopUp(), "content/agreeButton");
  EXPECT_EQ(Await(grant), kAgreed);
  EXPECT_EQ(Stored("grant_state.txt"), "True");
  // Agreeing and refusing are decisions, not closings, so neither runs the callback given to Show.
  EXPECT_EQ(Closes, 0);
}

TEST_F(ConsentTest, WithdrawalNeedsASecondAnswerAndTellsTheHub) {
  // Surrounding white space and lower case must still read as a grant.
  Store("grant_state.txt", " true\n");
  Await(Client.Setup());
  int withdrawals = 0;
  kit::AgentHub::Instance().Callback().onDisAgreePrivacy.Add([&](const auto&) { ++withdrawals; });
  // Held weakly to tell hiding from destroying: "cancelButton" leaves the window alive but
  // inactive, while "resetButton" destroys it.
  const Weak popUp = &OpenPopUp();
  test::SaveScreenshot("consent_granted");
  Click(*popUp, "content/cancelButton");
  Step();
  EXPECT_FALSE(popUp->ActiveSelf());

  Click(OpenPopUp(), "content/resetButton");
  EXPECT_EQ(DialogTexts(), "撤回同意 / 撤回后将无法继续游戏，确定要撤回吗？ / 取消 / 撤回并退出");
  EXPECT_FALSE(popUp);
  // In this warning the confirm button carries "取消", so clicking it keeps the consent; withdrawing
  // sits on the cancel button.
  Click(Dialog(), "content/confirmButton");
  EXPECT_TRUE(Manager().GetLocalGrantState());

  // Back keeps the consent, as the warning's "取消" does.
  Click(OpenPopUp(), "content/resetButton");
  EXPECT_TRUE(PressBack(Dialog()));
  EXPECT_TRUE(Manager().GetLocalGrantState());
  EXPECT_FALSE(App::QuitRequested());

  Click(OpenPopUp(), "content/resetButton");
  Click(Dialog(), "content/cancelButton");
  // The window was opened four times, and each closing counted once. Only the last round withdrew,
  // hence a single call to the hub.
  EXPECT_EQ(Closes, 4);
  EXPECT_EQ(withdrawals, 1);
  EXPECT_EQ(Stored("grant_state.txt"), "False");
  EXPECT_TRUE(App::QuitRequested());
}

// Overwriting the stored "True" fails here, so the grant disappears only because WriteGrantState
// then removes the file.
TEST_F(ConsentTest, AWithdrawalOnAFullDiskLeavesNoGrant) {
  Store("grant_state.txt", "True");
  const auto fullDisk = test::FailFileStep(FileStep::Write);
  Manager().OnRefuseBtnClick();
  EXPECT_FALSE(Manager().GetLocalGrantState());
}

TEST_F(ConsentTest, TheSummaryJoinsTheAuthorisedAgreementsAndListsTheOthers) {
  Await(Client.Setup());
  Client.ShowPrivacyPage(7, [&] { ++Closes; });
  StepFrames(2);
  test::SaveScreenshot("consent_summary");
  // Weak, so that the test can see the page destroyed after the close button.
  const Weak page = Scene::Find("PrivacyComponent/PrivacySumWindow");
  EXPECT_EQ(ui::Find<ui::Canvas>(*page, ".").SortingOrder, 7);
  const auto entries = ui::Child(*page, "bg/Scroll View/Viewport/Content").Children();
  ASSERT_EQ(entries.size(), 2);
  // The first entry joins the two authorised agreements of the default document, and each of the
  // others gets an entry of its own.
  EXPECT_EQ(TextOf(*entries[0]), "《用户协议》和《隐私政策》");
  EXPECT_EQ(TextOf(*entries[1]), "《第三方信息共享清单》");
  Click(*entries[0]);
  // The joined entry covers several agreements, so it opens the native consent window instead of
  // one page.
  EXPECT_EQ(NativeWindows(), 1);
  Click(*page, "bg/close");
  Step();
  EXPECT_EQ(Closes, 1);
  EXPECT_FALSE(page);
  Client.ShowPrivacyPage(7, [&] { ++Closes; });
  StepFrames(2);
  SceneObject* shown = Scene::Find("PrivacyComponent/PrivacySumWindow");
  ASSERT_TRUE(shown);
  EXPECT_TRUE(PressBack(*shown));
  EXPECT_EQ(Closes, 2);

  // The default document authorises just two agreements, so the phrases for three and for one are
  // checked directly. JoinNames reads only the names, hence no addresses.
  const std::vector<consent::AgreementLink> three{{.Name = "A"}, {.Name = "B"}, {.Name = "C"}};
  EXPECT_EQ(consent::JoinNames(three), "AB以及C");
  EXPECT_EQ(consent::JoinNames(std::span(three).first(1)), "A");
}

TEST_F(ConsentTest, TheVersionedFetchAsksAgainOnlyForAVisibleNewVersion) {
  // Cached and Grant are the files before the start. GrantAfter is compared before anyone answers,
  // so "False" there means that the new version itself revoked the old grant.
  struct Case {
    std::string Cached, Grant, Served;
    bool Asks;
    std::string GrantAfter;
  };
  // "yes" is no grant, so the first case asks although the version is not visible. The text "3"
  // and the number 3 are the same version. Going from 3 to 4 asks only if 4 is visible. A cache
  // without an id, or a broken one, counts as another version.
  const Case cases[] = {
      {"", "yes", Version("3", false), true, "yes"},
      {Version("\"3\"", true), "True", Version("3", true), false, "True"},
      {Version("3", true), "True", Version("4", true), true, "False"},
      {Version("3", true), "True", Version("4", false), false, "True"},
      {"{}", "True", Version("4", true), true, "False"},
      {"{broken", "True", Version("4", true), true, "False"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Cached + " to " + each.Served);
    Store("cache.txt", each.Cached);
    Store("grant_state.txt", each.Grant);
    Serve(each.Served);
    // Without this, the windows opened in earlier cases would be counted again.
    JavaSide->ForgetCalls();
    const auto grant = Manager().InitWithVersionedFetch();
    // Checked without waiting, so the step has to decide on asking, revoke the grant and store the
    // new document within the starting call.
    EXPECT_EQ(NativeWindows(), each.Asks);
    EXPECT_EQ(Stored("grant_state.txt"), each.GrantAfter);
    EXPECT_EQ(Stored("cache.txt"), each.Served);
    // Refuses only where a question is open; in the other cases a refusal would withdraw the
    // stored grant.
    if (each.Asks) Manager().OnRefuseBtnClick();
    EXPECT_EQ(Await(grant), each.Asks ? kRefused : kAgreed);
  }
}

TEST_F(ConsentTest, RetryFetchesAgainAndNeverStandsInForConsent) {
  test::PackageGameConfig(
      R"({"distro": {"additionalRules": {"showPrivacyPolicy": true}, "buildConfig": {"usePDns": true}}})");
  const auto dns = std::make_shared<host::PublicDns>();
  dns->Answer("api.example.test", "203.0.113.25;203.0.113.9");
  JavaSide->Define(std::string(host::PublicDns::kClassName), dns);
  // Gives the manager the client whose host the scripted public DNS can answer for.
  Manager().SetCommonHttpClient(Client);
  Serve("");
  const auto grant = Manager().InitWithVersionedFetch();
  // The public DNS answers before the test's clock passes the time that a look-up is given.
  RunUntil([&] { return Log.Contains("Get ips:"); });
  // The first round ends with another failure, the second with a usable document, so the retry
  // button is tried with both outcomes.
  for (int round = 1; round <= 2; ++round) {
    EXPECT_TRUE(IsSpinning());
    SitOutRetries();
    EXPECT_EQ(DialogTexts(), "错误 / 隐私配置解析错误，错误码：7 25 / 重试 / 退出");
    // The attempt counter restarts with each retry, so the line for the first attempt appears once
    // per round.
    EXPECT_EQ(Log.Count("当前第1次尝试拉取数据,结果False"), round);
    // Both buttons act, so Back neither retries nor quits.
    EXPECT_TRUE(ui::Input::Back());
    Step();
    EXPECT_FALSE(App::QuitRequested());
    EXPECT_EQ(Log.Count("当前第1次尝试拉取数据,结果False"), round);
    if (round == 2) Serve(Version("1", true));
    Click(Dialog(), "content/confirmButton");
    // A step without time lets the click take effect and leaves the next round's three-second
    // waits untouched.
    Step(0ms);
  }
  // The document that finally arrives leads to a question; the task is still open and ends with
  // the player's answer, not with the successful fetch.
  EXPECT_EQ(NativeWindows(), 1);
  Manager().OnRefuseBtnClick();
  EXPECT_EQ(Await(grant), kRefused);
}

TEST_F(ConsentTest, AnEarlierGrantStandsInForAnUnusableDocument) {
  Store("grant_state.txt", "True");
  Store("cache.txt", Version("3", true));
  // Valid JSON, but without modalConfig there is nothing to ask with. The stored grant then
  // decides, and version 3 from the cache remains the current document.
  Serve(R"({"id": 4})");
  EXPECT_EQ(Await(Manager().InitWithVersionedFetch()),
            (PrivacyResult{true, "no fetch data but has agree privacy and client do not need pop state:False"}));
  EXPECT_TRUE(Log.Contains("不含有modalConfig字段的数据", LogLevel::Error));
  EXPECT_EQ(Client.GetPrivacyJson(), json::Parse(Version("3", true)));
}

TEST_F(ConsentTest, TheOfflineFallbacksAskWithTheCacheOrGiveUp) {
  Serve("");
  const auto grant = Manager().InitWithVersionedFetch();
  // Nothing is cached yet, so giving up is the only way out, and the waiting task ends as a
  // refusal.
  Manager().FetchFailUseCache();
  EXPECT_EQ(Await(grant), (PrivacyResult{false, "network error"}));
  EXPECT_EQ(DialogTexts(), "警告 / 网络错误！ / 退出");
  // Both dialogs share one object name, so the first has to go before Dialog() can find the
  // second.
  Dialog().DestroyNow();

  Manager().HandleNoNetWork();
  EXPECT_EQ(DialogTexts(), "错误 / 网络错误！ / 重试 / 退出");
  // With a cached document the same fallback asks the player instead of giving up.
  Store("cache.txt", Version("3", true));
  Manager().FetchFailUseCache();
  EXPECT_EQ(NativeWindows(), 1);

  // Destroying the manager's object must also cancel a fetch that is still under way.
  Manager().Object().DestroyNow();
  RunUntil([&] { return Log.Contains("FetchPrivacyTask cancelled"); });
}

TEST_F(ConsentTest, TheNetworkCheckGivesUpSoonerInFocus) {
  host::StudioServer server;
  kit::Settings::Edit([&](kit::Settings& settings) { settings.ConnectivityProbeUrl = server.Url("/probe"); });
  Device::SetInternetReachability(Reachability::NotReachable);
  const auto check = [&] {
    server.ClearRequests();
    const auto task = Manager().NetworkCheck();
    // Each turn moves the clock by one probe interval, then waits until the check has ended or has
    // armed its next timer. Advancing without that wait would skip past probes.
    while (!task.IsDone()) {
      TestClock.Advance(500ms);
      RunUntil([&] { return task.IsDone() || TestClock.HasTimerIn(500ms); });
    }
    return std::pair(task.Get(), server.Count());
  };
  // Twenty probes half a second apart make about ten seconds in focus; the sixty below make about
  // thirty without it.
  EXPECT_EQ(check(), std::pair(false, 20));
  EXPECT_EQ(Log.Count("Network error: ", LogLevel::Error), 20);
  Running->SetFocus(false);
  EXPECT_EQ(check(), std::pair(false, 60));
  // The device still reports no network, so success rests on the probe's reply alone, and the
  // first one is enough.
  server.ReplyWith("/probe", host::StudioReply::Text("ok"));
  EXPECT_EQ(check(), std::pair(true, 1));
}

TEST_F(ConsentTest, ThePlainConfigReaderPrefersTheCurrentFileAndRetriesWithout) {
  const auto away = App::PersistentDataPath() + "/away";
  RenameFile(GameConfigParse::GameConfigPath(), away);
  EXPECT_FALSE(GameConfigParse::GetPrivacySwitch());
  EXPECT_TRUE(Log.Contains("在V2和V1的配置路径下都未读取到配置", LogLevel::Warning));
  // The same file at the old path is now found, which also shows that the earlier failure was not
  // remembered.
  RenameFile(away, GameConfigParse::GameConfigPathOld());
  EXPECT_TRUE(GameConfigParse::GetPrivacySwitch());

  // The old file is still there with the switch on, so reading "off" proves that the current path
  // wins.
  test::PackageGameConfig(R"({"distro": {}})");
  GameConfigParse::LoadGameConfig();
  EXPECT_FALSE(GameConfigParse::GetPrivacySwitch());
  // A number is not accepted as a flag, and the error appears when the switch is read, not when
  // the file is loaded.
  test::PackageGameConfig(R"({"distro": {"additionalRules": {"showPrivacyPolicy": 1}}})");
  GameConfigParse::LoadGameConfig();
  EXPECT_EQ(test::KindThrownBy(GameConfigParse::GetPrivacySwitch), ErrorKind::Format);
  // Plain text in place of the encrypted file already fails while loading.
  ReplaceFile(GameConfigParse::GameConfigPath(), "damaged");
  EXPECT_EQ(test::KindThrownBy(GameConfigParse::LoadGameConfig), ErrorKind::Crypto);
}

class AgreementPagesTest : public test::CoreFixture {
 protected:
  // The unchecked cast holds because this fixture installs a ScriptedBrowser.
  static bool UsesPublicDns() {
    return static_cast<host::ScriptedBrowser&>(*ui::WebBrowser::Installed()).UsesPublicDns;
  }
};

TEST_F(AgreementPagesTest, LinksOpenUprightInTheCoresWebViewWithoutTheirQuotes) {
  // The address arrives with an extra pair of quotes inside the string, and the page must open
  // without them.
  Config.Distro.AdditionalRules = {.ShowPrivacyPolicy = true};
  host::InstallPrivacySide(*JavaSide, R"({"agreements": [{"name": "Kids Policy", "url": "\"https://a.test/kids\""}],
      "modalConfig": {"text": "Read the Kids Policy."}})");
  const AgreementClient client("", StartCore());
  Await(client.Setup());
  auto& popUp = *PrivacyPopWindow::Instance();
  popUp.Show(nullptr, 1, {});
  StepFrames(2);
  test::ClickText(popUp.Object(), "content/Scroll View/Viewport/Content", "Policy");
  EXPECT_EQ(Page().Url(), "https://a.test/kids");
  EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
  // A link in the pop-up opens without the public DNS, an entry of the summary with it.
  EXPECT_FALSE(UsesPublicDns());
  Page().PressClose();

  client.ShowPrivacyPage(2, {});
  StepFrames(2);
  // Entry 0 is the place of the joined authorised agreements, so this unauthorised one is entry 1.
  Click(*ui::Child(PrivacySumWindow::Instance()->Object(), "bg/Scroll View/Viewport/Content").Children().at(1));
  EXPECT_EQ(Page().Url(), "https://a.test/kids");
  EXPECT_TRUE(UsesPublicDns());

  Server.ReplyWith("/kids", host::StudioReply::Text("<p>"));
  EXPECT_EQ(Await(popUp.GetHTMLString("/kids")), "<p>");
  EXPECT_EQ(Await(popUp.GetHTMLString("/kids")), std::nullopt);
}

TEST_F(AgreementPagesTest, OnlyWebPagesOpenAndTheWindowStaysInUse) {
  Config.Distro.AdditionalRules = {.ShowPrivacyPolicy = true};
  // The raw string needs its own delimiter, since the first address contains a parenthesis
  // followed by a quote, which would end a plain one.
  host::InstallPrivacySide(*JavaSide, R"json({"agreements": [
      {"name": "1", "url": "javascript:alert(document.cookie)"}, {"name": "2", "url": "file:///data/data/game/x.db"},
      {"name": "3", "url": "intent://scan/#Intent;scheme=zxing;end"}, {"name": "4", "url": "HTTPS://a.test/ok"}]})json");
  const AgreementClient client("", StartCore());
  Await(client.Setup());
  client.ShowPrivacyPage(2, {});
  StepFrames(2);
  const auto& webView = *PrivacyViewManager::Instance().GetWebviewClient();
  const auto entry = [](std::size_t at) -> SceneObject& {
    return *ui::Child(PrivacySumWindow::Instance()->Object(), "bg/Scroll View/Viewport/Content").Children().at(at);
  };
  // All three clicks go to the same summary window, so a refused address must not close it.
  for (std::size_t refused = 1; refused <= 3; ++refused) {
    Click(entry(refused));
    EXPECT_FALSE(webView.IsShowing()) << refused;
  }
  EXPECT_EQ(Log.Count("is not a web page, so it is not opened", LogLevel::Warning), 3);

  // The scheme is compared without regard to case, and the address reaches the browser as it was
  // written.
  Click(entry(4));
  EXPECT_EQ(Page().Url(), "HTTPS://a.test/ok");
}

}  // namespace
}  // namespace quillmoor::services
