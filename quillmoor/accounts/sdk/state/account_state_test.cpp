#include "quillmoor/accounts/sdk/state/cache.h"
#include "quillmoor/accounts/sdk/state/real_name_state_manager.h"
#include "quillmoor/accounts/sdk/user_auth/user_auth_extensions.h"
#include "testing/accounts/account_fixture.h"
#include "testing/platform/file_fault.h"

namespace quillmoor::accounts {
namespace {

using namespace std::chrono_literals;
using host::StudioReply;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using enum kit::UniversalSdkType;

constexpr char kLogin[] = "/UserAuth/Login";
constexpr char kProfile[] = "/UserProfile/GetUserProfile";

class AccountStateTest : public test::AccountFixture {
 protected:
  LoginResult LoginAnswered(const std::string& body, int status = 200) {
    Server.ReplyWith(kLogin, StudioReply::Text(body, status));
    return Await(UserAuthExtensions::LoginByCredential(Manager(), Guest, "device").ToTask());
  }

  // The next run of the app, after a login in this one.
  void Resume() {
    LogIn();
    Restart();
    StartAccounts();
    SdkEvents::RenewResultAction().Add([this](const auto& result) { Renewals.push_back(result); });
  }

  std::vector<AccountGenericResult> Renewals;
};

TEST_F(AccountStateTest, ALoginIsCachedProtectedAndALogoutLeavesNothing) {
  StartAccounts();
  EXPECT_TRUE(LoginAnswered(R"({"session":{"token":"T1-secret","expire":1700000000},"nativeUser":{"id":"n"},
                                "user":{"id":"9007199254740993","createdAt":60}})")
                  .IsOk());
  EXPECT_EQ(Core->Context->Token(), "T1-secret");
  EXPECT_EQ(Hub().userInfo.GetUserId(), "9007199254740993") << "a guest goes by the service's id";
  EXPECT_THAT(Core->Cache->GetString("SdkStateCache"), Not(HasSubstr("T1-secret")));
  EXPECT_FALSE(Log.Contains("T1-secret"));
  for (const auto* member :
       {R"("Id": 9007199254740993)", R"("Expire": "2023-11-14T22:13:20")", R"("LoginBy": "Guest")",
        R"("CreatedAt": "1970-01-01T00:01:00+00:00")", R"("Email": null)", R"("AppleGameCenter": {})"}) {
    EXPECT_THAT(Core->Cache->GetProtected("SdkStateCache"), HasSubstr(member));
  }

  Manager().Logout();
  EXPECT_FALSE(Manager().HasLoggedIn());
  EXPECT_EQ(Core->Context->Token(), "");
  EXPECT_EQ(Core->Cache->GetString("SdkStateCache"), "");
}

TEST_F(AccountStateTest, AReplyWithoutSessionOrProfileChangesNothing) {
  StartAccounts();
  for (const auto* body : {R"({"user":{"id":1}})", R"({"session":{"token":"T"}})", R"({"session":{},"user":{}})"}) {
    EXPECT_EQ(LoginAnswered(body).Error.Error, LoginErrorCode::UnExpectError) << body;
    EXPECT_FALSE(Manager().HasLoggedIn());
    EXPECT_EQ(Core->Context->Token(), "");
  }
}

TEST_F(AccountStateTest, ServiceCodesBecomeLoginCodes) {
  StartAccounts();
  const std::pair<int, int> codes[] = {{0, 0},         {2, 0},         {1, 10000},     {3, 10003},    {4, 10007},
                                       {5, 10013},     {31, 10006},    {32, 10005},    {100, 100015}, {429, 429},
                                       {10005, 10003}, {10014, 10003}, {10018, 10018}, {-1, 10003}};
  for (const auto& [service, login] : codes) {
    EXPECT_EQ(LoginAnswered(fmt::format(R"({{"error":{}}})", service), 400).Error.Error, LoginErrorCode{login})
        << service;
  }
}

TEST_F(AccountStateTest, ABanIsReadAliveOnTheLoginAndTheRenewal) {
  // The details of the refusal, and what the player's record says after it.
  const std::tuple<const char*, std::int64_t, std::int64_t> bans[] = {
      {R"({"uid":"42","localizedDetail":"why"})", -1, 42},
      {R"({"timeLeft":"3600","uid":"43"})", 3600, 43},
      {R"({"timeLeft":"soon","uid":"x"})", -1, 43},
  };
  StartAccounts();
  for (const auto& [details, timeLeft, id] : bans) {
    const auto banned = LoginAnswered(fmt::format(R"({{"error":10004,"errordetails":{}}})", details), 400);
    EXPECT_EQ(banned.Error.Error, LoginErrorCode::PlayerHasBeenBanned) << details;
    EXPECT_EQ(std::tie(State().User.Banned, State().User.RemainingBanTime, State().User.Id),
              std::tuple(true, timeLeft, id))
        << details;
  }
  EXPECT_EQ(LoginAnswered(R"({"error":10004,"errordetails":{"localizedDetail":"why"}})", 400).Error.Description, "why");
}

TEST_F(AccountStateTest, APlainRecordIsReadAndADamagedOneDeleted) {
  StartAccounts();
  Core->Cache->SetString("SdkStateCache", R"({"Session":{"Token":"T0","LoginBy":"Phone"},"Extra":1})");
  EXPECT_EQ(AccountStateManager(Core, Core->GameConfig).State().Session.LoginBy, kit::UniversalSdkType::Phone);
  EXPECT_EQ(Core->Context->Token(), "T0");

  Core->Cache->SetString("SdkStateCache", R"({"Session":{"Token":"T0)");
  EXPECT_EQ(AccountStateManager(Core, Core->GameConfig).State().Session.Token, std::nullopt);
  EXPECT_EQ(Core->Cache->GetString("SdkStateCache"), "");
}

TEST_F(AccountStateTest, RenewsOnlyWithinTheSessionsFamily) {
  Resume();
  EXPECT_FALSE(Manager().HasLoggedIn());
  EXPECT_FALSE(Await(Manager().Renew(Guest).ToTask()));
  EXPECT_EQ(Server.Count(kProfile), 0);

  const auto stored = Core->Cache->GetString("SdkStateCache");
  int logins = 0;
  SdkEvents::LoginResultAction().Add([&](const auto&) { logins += Renewals.size(); });
  EXPECT_TRUE(Await(Manager().Renew(kit::UniversalSdkType::Phone).ToTask()));
  EXPECT_EQ(Renewals.at(0).Data, (AccountSuccessResult{Email, true, false}));
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(State().User.Email, kEmail);
  EXPECT_EQ(State().CurrentLoginType, kit::UniversalSdkType::Phone);
  EXPECT_EQ(Core->Cache->GetString("SdkStateCache"), stored);
}

TEST_F(AccountStateTest, ABannedRenewalToleratesDetailsThatAreNoNumbers) {
  Resume();
  Server.ReplyWith(kProfile,
                   StudioReply::Text(R"({"error":10004,"errordetails":{"timeLeft":"soon","uid":"42"}})", 400));
  EXPECT_FALSE(Await(Manager().Renew().ToTask()));
  EXPECT_EQ(Renewals.at(0).Error.Error, (AccountFailResult{.SdkType = Email, .IsRenew = true, .ErrCode = 10004}));
  EXPECT_EQ(std::tie(State().User.Banned, State().User.RemainingBanTime, State().User.Id), std::tuple(true, -1, 42));
}

TEST_F(AccountStateTest, ARenewalThatIsOvertakenByItsLimitOrALogoutLogsNobodyIn) {
  Resume();
  auto hold = Server.Hold(kProfile);
  const auto timedOut = Manager().Renew().ToTask();
  Step(10s);
  EXPECT_FALSE(Await(timedOut));
  EXPECT_EQ(KindOf(Renewals.at(0).Error.Exception), ErrorKind::Timeout);

  const auto overtaken = Manager().Renew().ToTask();
  Manager().Logout();
  hold.Release();
  EXPECT_FALSE(Await(overtaken));
  EXPECT_FALSE(Manager().HasLoggedIn());
}

TEST_F(AccountStateTest, AFullDiskUndoesNeitherALoginNorALogout) {
  StartAccounts();
  Cache::SaveNewUser(*Core->Cache, kEmail);
  const auto fullDisk = test::FailFileStep(FileStep::Write);
  LogIn();
  EXPECT_TRUE(Manager().HasLoggedIn() && State().User.IsNewUser);
  Manager().Logout();
  EXPECT_FALSE(Manager().HasLoggedIn() || Manager().HasSessionFor(Email));
}

TEST(GatewayExceptionTest, ReadsAnErrorBodyAndRefusesAnythingElse) {
  const auto body = GatewayException::FromJson(R"({"ok":false,"errorCode":10007,"message":"taken"})");
  EXPECT_EQ(body.ErrorCode, GatewayErrorCode::AlreadyExists);
  EXPECT_EQ(body.Message, "taken");
  EXPECT_TRUE(GatewayException::TryParse(R"({"ok":true})").value().Ok);
  for (const auto* text : {"", "null", "<html>", "[1]"}) EXPECT_FALSE(GatewayException::TryParse(text)) << text;
  EXPECT_THROW(GatewayException::FromJson("<html>"), Error);
}

TEST_F(AccountStateTest, OnlyALoginWithoutAChannelClaimsARegistration) {
  StartAccounts();
  for (const auto* account : {kEmail, "other", kEmail}) Cache::SaveNewUser(*Core->Cache, account);
  LoginReply reply{.Session = SessionInfoLite{.Token = "T"},
                   .User = UserProfile{.Email = kEmail},
                   .NativeUser = NativeUserInfo{.Id = "channel"}};
  EXPECT_FALSE(User::From(reply).IsNewUser) << "building a user claims nothing";
  Manager().Login(Google, reply);
  EXPECT_FALSE(State().User.IsNewUser);
  reply.NativeUser.reset();
  Manager().Login(Email, reply);
  EXPECT_TRUE(State().User.IsNewUser);
  EXPECT_THAT(Cache::GetNewUsers(*Core->Cache).value(), ElementsAre("other"));
}

TEST_F(AccountStateTest, ALoginThatCannotSendItsTokenChangesNothing) {
  const auto userId = LogIn();
  Cache::SaveNewUser(*Core->Cache, "new@b.com");
  const auto token = Core->Context->Token();
  const auto record = Core->Cache->GetProtected("SdkStateCache");
  const LoginReply reply{.Session = SessionInfoLite{.Token = "T\r\nX-Forged: 1"},
                         .User = UserProfile{.Id = userId + 1, .Email = "new@b.com"}};

  EXPECT_THROW(Manager().Login(Email, reply), Error);
  EXPECT_EQ(State().User.Id, userId);
  EXPECT_EQ(Core->Context->Token(), token);
  EXPECT_EQ(Core->Cache->GetProtected("SdkStateCache"), record);
  EXPECT_THAT(Cache::GetNewUsers(*Core->Cache).value(), ElementsAre("new@b.com"));
}

TEST_F(AccountStateTest, TheGrantsDecideWhatIsOffered) {
  PasswordGrant->AllowLogin = kit::PasswordAuthAccountType::Email;
  PasswordGrant->AllowRegister.reset();
  PasswordGrant->ForceLogin = true;
  const auto& manager = StartAccounts();
  EXPECT_TRUE(manager.AcceptLoginType(Email) && manager.AcceptLoginType(Guest));
  EXPECT_FALSE(manager.AcceptLoginType(kit::UniversalSdkType::Phone) || manager.AcceptLoginType(Google) ||
               manager.AcceptRegisterType(Email));
  EXPECT_EQ(State().View.LoginPlaneType, LoginPlaneType::EmailOnly);
  EXPECT_FALSE(State().View.Closable);

  manager.Config->Distro.GrantTypes.reset();
  EXPECT_TRUE(manager.OnlyLoginByOAuth());
  EXPECT_FALSE(manager.AcceptOneKeyLoginType(kit::UniversalSdkType::Phone));
}

TEST_F(AccountStateTest, PurchasesPassUntilACheckIsInstalled) {
  auto& purchases = RealNameStateManager::Instance();
  EXPECT_EQ(Await(purchases.CanPurchase(600).ToTask()).Unwrap().StatusCode, -1);
  purchases.SetCanPurchaseFunc([](double) { return Stream<CheckCanPurchase>::Just(CheckCanPurchase::Err({})); });
  EXPECT_FALSE(Await(purchases.CanPurchase(600).ToTask()).IsOk());
}

}  // namespace
}  // namespace quillmoor::accounts
