/*
 * Runs the accounts SDK against a scripted service, Java side and web view, and checks what
 * reaches the game: results, events, stored user fields and log lines. Except for the
 * configuration builder's test, the cases build on one fixture that starts the SDK and logs a
 * guest in. A test usually scripts an agent or a server reply, starts an operation, turns its
 * stream into a task and awaits it. The phone form and web page fixtures extend the guest one with
 * helpers for their own window or page. Replies are held back where the order of events matters.
 */
#include "quillmoor/accounts/sdk/localization/translations.h"
#include "quillmoor/accounts/sdk/options/account_sdk_config_builder.h"
#include "quillmoor/accounts/sdk/util/regex_util.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/ui/canvas.h"
#include "testing/accounts/sdk_fixture.h"
#include "testing/platform/widgets.h"

namespace quillmoor::accounts {
namespace {

using namespace std::chrono_literals;
using host::StudioReply;
using Type = kit::UniversalSdkType;
using Text = const std::string&;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Both the remote refresh and the phone check request this path, so one scripted reply or hold
// serves either.
constexpr char kProfile[] = "/UserProfile/GetUserProfile";

TEST(AccountSdkConfigBuilderTest, EditsThePasswordGrantAndCreatesTheRecordsItNeeds) {
  using enum kit::PasswordAuthAccountType;
  // With no password grant in the configuration there is nothing to edit: both calls pass quietly
  // and no profile record is made.
  const auto config = std::make_shared<kit::GameConfig>();
  auto& distro = config->Distro;
  AccountSdkConfigBuilder(config).UsePasswordAuthAccountType(Phone).DisableProfileFieldByPasswordAccountType(Email);
  EXPECT_FALSE(distro.Profiles);

  const auto grant = std::make_shared<kit::PasswordAuthGrantType>();
  // Once the grant exists, the builder creates the AllowRegister record that was missing. Profiles
  // stay absent until a field is disabled.
  distro.GrantTypes = {grant};
  AccountSdkConfigBuilder(config).UsePasswordAuthAccountType(PhoneAndEmail);
  EXPECT_EQ(grant->AllowRegister->AccountType, PhoneAndEmail);
  EXPECT_FALSE(distro.Profiles);

  // Build hands back the very object it was given, edited in place. Of two account types the later
  // wins, so Email followed by Phone leaves Phone.
  EXPECT_EQ(config, AccountSdkConfigBuilder::Build(config, [](AccountSdkConfigBuilder& builder) {
              builder.UsePasswordAuthAccountType(Email).UsePasswordAuthAccountType(Phone);
              builder.DisableProfileFieldByPasswordAccountType(Email).UseComplexPasswordCheck(true);
            }));
  EXPECT_EQ(grant->AllowLogin, Phone);
  // Disabling the field for Email makes only that one Never; the phone's record appears beside it
  // with Always.
  EXPECT_EQ(distro.Profiles->Phone->Editable, kit::EditableKind::Always);
  EXPECT_EQ(distro.Profiles->Email->Editable, kit::EditableKind::Never);
  EXPECT_TRUE(distro.AdditionalRules->UseComplexPasswordCheck);
}

// A guest who is logged in.
class AccountTest : public test::SdkFixture {
 protected:
  // Apple is served by the VivoAccount agent here, so the binding test scripts that agent for it.
  // TapTap needs an agent as well: without one, binding it would stop at the missing agent and not
  // at the unsupported type.
  void SetUp() override {
    AddChannel(Type::Google, kit::AndroidAgentType::GoogleAccount);
    AddChannel(Type::Apple, kit::AndroidAgentType::VivoAccount);
    AddChannel(Type::TapTap, kit::AndroidAgentType::TapTapAccount);
    StartSdk();
    LogIn(Type::Guest);
    Forget();
  }

  host::JavaAgent Google() { return Activity.Agent(kit::AndroidAgentType::GoogleAccount); }
};

TEST_F(AccountTest, ALanguageIsMappedAndToldToTheServicesEvenWithoutATranslation) {
  EXPECT_EQ(Core->Context->GameLang(), "ChineseSimplified");
  Translations::SetTranslation("a/term", "Chinese", "词");
  Translations::SetTranslation("a/term", "English", "term");
  // The device's language is what the SDK falls back to, so it is set to one that has a
  // translation.
  Device::Edit([](DeviceFacts& device) { device.Language = SystemLanguage::English; });

  // The name is mapped to "Chinese", and both the translations and the services get the mapped
  // form.
  Sdk->SwitchLanguage("Chinese (Simplified)");
  EXPECT_EQ(Translations::CurrentLanguage(), "Chinese");
  EXPECT_EQ(Core->Context->GameLang(), "Chinese");
  // Arabic has no translation: the texts fall back to the device's English, while the services are
  // still told ArabicEgypt.
  Sdk->SwitchLanguage(SystemLanguage::Arabic);
  EXPECT_EQ(Translations::CurrentLanguage(), "English");
  EXPECT_EQ(Core->Context->GameLang(), "ArabicEgypt");
}

TEST_F(AccountTest, TheConfigurationThatTheGameHandsIsTheOneEveryLayerReads) {
  // A copy, so that comparing pointers below shows which of two otherwise similar configurations
  // is in use.
  const auto own = std::make_shared<kit::GameConfig>(*Core->GameConfig);
  AccountSdkConfigBuilder(own).UseComplexPasswordCheck(true);
  std::string refusal;
  // Passes under the first configuration. The same password must fail after the second Bootstrap,
  // which shows that the rule is read anew and not kept.
  EXPECT_TRUE(RegexUtil::ValidatePassword("abcdefg1", refusal));

  Sdk = AccountSdk::Bootstrap({Core, own});
  EXPECT_EQ(kit::SdkConfigManager::gameConfig(), own);
  EXPECT_EQ(Manager().Config, own);
  EXPECT_FALSE(RegexUtil::ValidatePassword("abcdefg1", refusal)) << "the password rule reads the game's";
}

TEST_F(AccountTest, APrivacyRefusalLogsOutAndQuitsWhateverTheHandlerDoes) {
  Sdk = AccountSdk::Bootstrap({Core, Core->GameConfig});
  Await(Sdk->Renew(Type::Guest).ToTask());
  std::vector<std::string> told;
  // The handler records its argument and then throws. The logout and the quit must happen all the
  // same, with the error ending up in the log.
  SdkEvents::OnDisAgreePrivacy().Add([&](Text extra) {
    told.push_back(extra);
    throw Error(ErrorKind::General, "the game's handler broke");
  });
  host::ChannelActivity::Send("recvDisAgreePrivacy", "why");
  Step();

  EXPECT_THAT(told, ElementsAre("why"));
  EXPECT_FALSE(Sdk->HasSession());
  EXPECT_TRUE(App::QuitRequested() && Log.Contains("the game's handler broke"));
}

TEST_F(AccountTest, AUserSwitchLogsInAnewOrEndsTheSessionAndItsChannel) {
  // The task is made before the agent sends, because the event would otherwise fire with nobody
  // listening.
  const auto switchUser = [&] {
    const auto changed = StreamOf(SdkEvents::OnAccountChange()).First().ToTask();
    Google().Send("recvSwitchUser", R"({"uid":"other"})");
    return Await(changed);
  };
  // The report comes from the Google agent, yet the new session is marked as Game4399.
  EXPECT_EQ(switchUser().Unwrap().Session.LoginBy, Type::Game4399);

  LogIn(Type::Google);
  Forget();
  // Now the service refuses the new login with code 5, which surfaces as CloseServices. The old
  // session is not kept in that case: it is ended, the channel is logged out once and the player
  // sees a toast.
  Server.ReplyWith("/UserAuth/Login", StudioReply::ServiceError(5, "closed"));
  EXPECT_EQ(switchUser().Error.Error, LoginErrorCode::CloseServices);
  EXPECT_FALSE(Sdk->HasSession());
  EXPECT_EQ(JavaSide->Calls("callLogout").size(), 1u);
  EXPECT_EQ(Toasts.at(0), "切换账号失败");
}

TEST_F(AccountTest, TheShortcutsDriveTheWindow) {
  // Takes a step before looking, so that the window has had a turn to follow the shortcut just
  // called.
  const auto isReachable = [&](std::string_view path) {
    Step();
    return test::IsReachable(LoginWindow(), path);
  };
  Sdk->ShowUiView().HideUIRightBottom();
  EXPECT_FALSE(isReachable("AccountInformationBtn"));
  Sdk->ShowAccountInformationBtn();
  EXPECT_TRUE(isReachable("AccountInformationBtn"));

  // The cloud save view takes the place of the account view opened just before it, so only the
  // later of the two is shown.
  Sdk->ShowAccountData().ShowCloudInfo().SetCanvasSortingOrder(7);
  EXPECT_TRUE(isReachable("CloudSaveInfoView") && !test::IsShown(LoginWindow(), "AccountInformationView"));
  EXPECT_EQ(Sdk->Root->GetComponent<ui::Canvas>()->SortingOrder, 7);
  Sdk->HideUiView();
  EXPECT_FALSE(isReachable("CloudSaveInfoView"));
}

TEST_F(AccountTest, BindingStoresTheIdentityOrTellsWhoRefused) {
  using Kind = AccountSdk::BindErrorKind;
  const auto bind = [&](Type type) { return Await(Sdk->Bind(type).ToTask()); };
  Google().AcceptLogins(R"({"uid":"g7","token":"t","name":"n"})");
  Activity.Agent(kit::AndroidAgentType::VivoAccount).AcceptLogins(R"({"identityToken":"a7"})");
  EXPECT_EQ(bind(Type::Google).Unwrap().User.GooglePlay->OpenId, "g7");
  // The agent's JSON also held a name. Only the token and the uid are sent on, since the answer is
  // read into the login arguments first.
  EXPECT_EQ(Server.LastRequest().Text(), R"({"token":"t","uid":"g7"})");
  EXPECT_EQ(bind(Type::Apple).Unwrap().User.Apple->Sub, "a7");

  // The service's number is used directly as the kind: 3 is the fourth BindErrorKind,
  // InvalidArgument. The identity stored by the earlier binding stays.
  Server.ReplyWith("/UserProfile/BindingWithGooglePlay", StudioReply::ServiceError(3, "bad"));
  EXPECT_EQ(bind(Type::Google).Error.Error, Kind::InvalidArgument);
  EXPECT_TRUE(Sdk->GetUserInfo().GooglePlay);
  // An answer that cannot be parsed never reaches the service and is reported as Unauthenticated.
  // A refusal by the channel itself is NativeClientError.
  Google().AcceptLogins("no json");
  EXPECT_EQ(bind(Type::Google).Error.Error, Kind::Unauthenticated);
  Google().RefuseLogins("no");
  EXPECT_EQ(bind(Type::Google).Error.Error, Kind::NativeClientError);

  // TapTap's agent is asked first, so this error arrives through the stream. The next case throws
  // from the call itself, before there is any stream.
  EXPECT_EQ(MessageOf(AwaitFailure(Sdk->Bind(Type::TapTap).ToTask())), "bind type not supported");
  EXPECT_EQ(test::KindThrownBy([&] { (void)Sdk->Bind(Type::Unknown); }), ErrorKind::NotImplemented);
}

TEST_F(AccountTest, InspectionTellsARefusalFromHavingNoAnswer) {
  const auto inspect = [&] { return Await(Sdk->Inspect(Type::Google).ToTask()); };
  const auto path = "/UserProfile/InspectWithGooglePlay";
  EXPECT_TRUE(inspect().Unwrap().Ok);
  // A refusal by the service is a valid answer to the question, so the result is a success whose
  // Ok is false.
  Server.ReplyWith(path, StudioReply::ServiceError(1, "no"));
  EXPECT_FALSE(inspect().Unwrap().Ok);

  // A gateway's page and a cut connection carry no verdict of the service, so both become
  // UnExpected and not a "no".
  Server.ReplyWith(path, StudioReply::Text("gateway down", 502));
  EXPECT_EQ(inspect().Error.Error, InspectErrorKind::UnExpected);
  Server.Cut(path, 1);
  EXPECT_EQ(inspect().Error.Error, InspectErrorKind::UnExpected);
  Google().RefuseLogins("no");
  EXPECT_EQ(inspect().Error.Error, InspectErrorKind::NativeClientError);
  // Inspect checks the type before it asks the channel, so TapTap throws at the call here, whereas
  // Bind reports it through the stream.
  EXPECT_EQ(test::KindThrownBy([&] { (void)Sdk->Inspect(Type::TapTap); }), ErrorKind::NotSupported);
}

TEST_F(AccountTest, ThePhoneCheckTakesOverOnlyThePhoneAndARefreshTheWholeUser) {
  // Changes the account on the service only. The SDK's copy still lacks both fields, which lets
  // the test see which of them each operation brings over.
  Accounts.EditUser(Sdk->GetUserInfo().Id, [](host::StudioUser& user) {
    user.Phone = kPhone;
    user.Email = "a@b.com";
  });
  const auto checked = Await(Sdk->VerifyPhoneNumber().ToTask()).Unwrap().User;
  EXPECT_TRUE(checked.Phone && !checked.Email);
  EXPECT_THAT(Server.LastRequest(kProfile).Text(), HasSubstr(R"("Phone"])"));
  // The phone is known by now, so the check is done at once, without a step in between.
  EXPECT_TRUE(Sdk->VerifyPhoneNumber().ToTask().IsDone());

  const auto refresh = [&] { return Sdk->GetUserProfile(AccountSdk::GetUserProfileMode::Remote).ToTask(); };
  EXPECT_EQ(Await(refresh()).User.Email, "a@b.com");
  // A failed refresh is not turned into a result value: the stream ends with the service's
  // exception.
  Server.ReplyWith(kProfile, StudioReply::ServiceError(4, "busy"));
  EXPECT_TRUE(ErrorAs<services::ApiException>(AwaitFailure(refresh())));
}

TEST_F(AccountTest, RepliesAboutAnEarlierUserLeaveThePresentOneAlone) {
  Google().AcceptLogins(R"({"uid":"g7","token":"t"})");
  // Both requests must have arrived before the other login, so that their replies belong to the
  // guest and come back under a different user.
  auto heldProfile = Server.Hold(kProfile, host::HoldPoint::BeforeReply);
  auto heldBinding = Server.Hold("/UserProfile/BindingWithGooglePlay", host::HoldPoint::BeforeReply);
  const auto refresh = Sdk->GetUserProfile(AccountSdk::GetUserProfileMode::Remote).ToTask();
  const auto binding = Sdk->Bind(Type::Google).ToTask();
  RunUntil([&] { return heldProfile.Arrived() == 1 && heldBinding.Arrived() == 1; });
  const auto userId = LogIn(kEmail);

  heldProfile.Release();
  heldBinding.Release();
  // The refresh has no user left to replace and is cancelled. The binding did succeed on the
  // service, so it reports success, but its profile is not stored on the user who is now logged
  // in.
  EXPECT_EQ(KindOf(AwaitFailure(refresh)), ErrorKind::Cancelled);
  EXPECT_TRUE(Await(binding).IsOk());
  EXPECT_EQ(State().User.Id, userId);
  EXPECT_FALSE(State().User.GooglePlay);
}

// Adds access to the phone form inside the login window. The form must be active in the tree
// before a test types into it or clicks.
class PhoneFormTest : public AccountTest {
 protected:
  SceneObject& Form() { return *LoginWindow().Find("CommonPhoneVerifyView"); }
  void AwaitForm() {
    RunUntil([&] { return Form().ActiveInTree(); });
    // Two more frames pass after the form turns active before a test touches it.
    StepFrames(2);
  }
};

TEST_F(PhoneFormTest, AGuestPassesTheCheckByBindingANumber) {
  const auto check = Sdk->VerifyPhoneNumber().ToTask();
  AwaitForm();
  // The code is requested through the client and not through the form's own button, so the service
  // has one on record for CodeFor to return.
  Await(Manager().Client.UserAuth.SendVerificationCodeAsync({VerificationKind::Phone, kPhone}));
  test::TypeInto(Form(), "Content/PhoneNumberInputField", "13800138000");
  test::TypeInto(Form(), "Content/SmsContent/SmsInputField", Accounts.CodeFor(kPhone));
  test::Click(Form(), "Content/VerifySmsCodeBtn");

  EXPECT_EQ(Await(check).Unwrap().User.Phone, kPhone);
  EXPECT_TRUE(Manager().HasLoggedIn());
}

TEST_F(PhoneFormTest, ItOpensAfterATimeOutTooAndClosingItOrTheHubIsAnExit) {
  // The profile request gets no reply, and ten seconds are enough for the check to give up on it.
  // The form opens then as well, and closing it gives Exit.
  const auto hold = Server.Hold(kProfile);
  const auto check = Sdk->VerifyPhoneNumber().ToTask();
  Step(10s);
  AwaitForm();
  test::Click(Form(), "Title/CloseBtn");
  EXPECT_EQ(Await(check).Error.Error, AccountSdk::VerifyErrorKind::Exit);

  const auto second = Sdk->VerifyPhoneNumber().ToTask();
  // Destroying the hub takes the form's owner away in the middle of a check. The stream must still
  // yield, or its subscriber would wait forever.
  Hub().Object().DestroyNow();
  EXPECT_EQ(Await(second).Error.Error, AccountSdk::VerifyErrorKind::Exit);
}

// A guest with the accounts site configured. Outcomes collects each binding event as its state, a
// space and its data, where 0 stands for success, 1 for failure and 2 for a cancel.
class WebPageTest : public AccountTest {
 protected:
  static constexpr char kSite[] = "https://accounts.studio.test";

  void SetUp() override {
    // The base set-up starts the SDK and must come first; this one only adjusts settings and
    // listens.
    AccountTest::SetUp();
    kit::Settings::Edit([](kit::Settings& settings) { settings.AccountsSite = kSite; });
    const auto record = [this](Text state, Text data) { Outcomes.push_back(state + " " + data); };
    SdkEvents::OnBindPhone().Add(record);
    SdkEvents::OnBindEmail().Add(record);
  }

  void Report(Text action, Text data) { Page().Send("page://send-message?action-name=" + action + "&data=" + data); }
  // Counts the scripts run in the page that contain the session's token, which is how often the
  // page was given it.
  int TokensGiven() {
    return std::ranges::count_if(Page().Scripts, [&](Text script) { return Contains(script, Core->Context->Token()); });
  }

  std::vector<std::string> Outcomes;
};

TEST_F(WebPageTest, TheSiteFollowsTheEndpointsHost) {
  // An internal site alone changes nothing. It is used once the suffix matches the host the game
  // talks to, and the log-off address stays on the production site even then.
  kit::Settings::Edit([](kit::Settings& settings) { settings.InternalAccountsSite = "https://internal.test"; });
  EXPECT_EQ(Sdk->GetDomain(), kSite);
  kit::Settings::Edit([](kit::Settings& settings) { settings.InternalHostSuffix = ".studio.test"; });
  EXPECT_EQ(Sdk->GetDomain(), "https://internal.test");
  EXPECT_EQ(Sdk->GetLogOffURL(), std::string(kSite) + "/logoff-account");
}

TEST_F(WebPageTest, ABoundNumberIsStoredAndReportedOnce) {
  Sdk->BindPhone();
  EXPECT_EQ(Page().Url(), std::string(kSite) + "/loading?redirectTo=/bind-phone?distroId=" + *Config.Distro.Id);
  Page().FinishLoading();
  // A second finished load gives no second token, but a request by the page does, which makes two.
  Page().FinishLoading();
  EXPECT_EQ(TokensGiven(), 1);
  Page().Send("page://refresh-token");
  EXPECT_EQ(TokensGiven(), 2);

  // A failure does not settle the outcome while the page is open: the later success replaces it,
  // and closing reports that one alone.
  Report("bind-phone-failure", "e30");
  Report("bind-phone-success", "eyJwaG9uZSI6Iis4NiAxMzgwMDEzODAwMCJ9");
  Page().PressClose();
  EXPECT_EQ(Sdk->GetUserInfo().Phone, kPhone);
  EXPECT_THAT(Outcomes, ElementsAre(R"(0 {"phone":"+86 13800138000"})"));
}

TEST_F(WebPageTest, EveryOtherEndIsReportedOnceHoweverTheViewCloses) {
  Sdk->BindEmail();
  // The email page is still showing, so this opens nothing, and the close yields a single cancel.
  Sdk->BindPhone();
  Page().PressClose();
  Step();

  Sdk->BindEmail();
  Report("bind-email-failure", "e30");
  Page().Send("page://close");
  Step();

  Sdk->BindEmail();
  // The phone's message does not count on the email page. The email's own does, but its data is
  // not JSON: the event passes the text on, no address is stored and the parse error is logged.
  Report("bind-phone-success", "e30");
  Report("bind-email-success", "b29wcw");
  Page().PressClose();
  EXPECT_THAT(Outcomes, ElementsAre("2 Cancel", "1 {}", "0 oops"));
  EXPECT_FALSE(Sdk->GetUserInfo().Email);
  EXPECT_TRUE(Log.Contains("JSON 格式错误: "));
}

TEST_F(WebPageTest, OnlyTheAccountsSiteGetsTheTokenAndOnlyWhileItsPageIsOpen) {
  Sdk->LogOff();
  // Each of these resembles the site but differs in scheme or host: plain http, a longer host that
  // starts with the site's name, the name placed after an @, a backslash or a question mark, and a
  // page without a host.
  for (const char* stranger :
       {"http://accounts.studio.test/", "https://accounts.studio.test.evil.test/",
        "https://accounts.studio.test@evil.test/", "https://evil.test\\@accounts.studio.test/",
        "https:\\\\evil.test\\@accounts.studio.test/", "https://evil.test?@accounts.studio.test/", "about:blank"}) {
    Page().Navigate(stranger);
    Page().Send("page://refresh-token");
  }
  EXPECT_THAT(Page().Scripts, IsEmpty());
  // Another path on the right scheme and host is enough to be given the token.
  Page().Navigate(std::string(kSite) + "/new-logoff-account");
  EXPECT_EQ(TokensGiven(), 1);

  Page().Send("page://close");
  Step();
  // This page is on the accounts site but was not opened by an operation of the SDK. LogOff opens
  // nothing over it, and neither its load nor its request brings a token.
  Core->WebViewClient->ShowOrCreateWebview(std::string(kSite) + "/agreement");
  Sdk->LogOff();
  Page().FinishLoading();
  Page().Send("page://refresh-token");
  EXPECT_THAT(Page().Scripts, IsEmpty());
}

TEST_F(WebPageTest, AFinishedDeletionIsReportedBeforeTheLogout) {
  // The session is checked inside the handler, since the game may still need it there; only
  // afterwards is it gone. A message without a type is reported as "unknown".
  SdkEvents::LogoffAction().Add([&](bool, const LogOffExtra& extra) {
    Outcomes.push_back(extra.State);
    EXPECT_TRUE(Sdk->HasSession());
  });
  Sdk->LogOff();
  Page().Send("page://logoff-finished");
  EXPECT_THAT(Outcomes, ElementsAre("unknown"));
  EXPECT_FALSE(Sdk->HasSession());
}

TEST_F(WebPageTest, APageOnAnotherSiteCannotEndTheAccountOrBindIt) {
  SdkEvents::LogoffAction().Add([&](bool, const LogOffExtra& extra) { Outcomes.push_back(extra.State); });
  Sdk->LogOff();
  for (const char* stranger : {"https://evil.test/", "https://evil.test\\@accounts.studio.test/"}) {
    Page().Navigate(stranger);
    Page().Send("page://logoff-finished?type=deleted");
  }
  Page().Send("page://close");
  Step();

  Sdk->BindPhone();
  Page().Navigate("https://accounts.studio.test.evil.test/");
  Report("bind-phone-success", "eyJwaG9uZSI6Iis4NiAxMzgwMDEzODAwMCJ9");
  Page().PressClose();

  EXPECT_THAT(Outcomes, ElementsAre("2 Cancel"));
  EXPECT_TRUE(Sdk->HasSession());
  EXPECT_NE(Sdk->GetUserInfo().Phone, kPhone);
  // Two log-off messages and one binding report came from other sites, which makes three warnings.
  // None of them reached a handler; the one outcome is the cancel from closing the phone page.
  EXPECT_EQ(Log.Count("is ignored", LogLevel::Warning), 3);
}

}  // namespace
}  // namespace quillmoor::accounts
