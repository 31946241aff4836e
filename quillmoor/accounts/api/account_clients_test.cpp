/*
 * Runs the two account clients against a test server that hosts an account service, so a test
 * holds both ends: it calls through Auth or Profile and sets up or reads the other side through
 * Accounts or Server. Both clients share one HTTP client, so the token that Enter stores after a
 * login makes the later Profile calls speak for that user. The record test needs no server and
 * checks the JSON forms alone.
 */
#include "quillmoor/accounts/api/account_clients.h"

#include <gmock/gmock.h>

#include "host/studio/account_service.h"
#include "quillmoor/platform/engine/device.h"
#include "testing/platform/log_capture.h"
#include "testing/services/service_fixture.h"

namespace quillmoor::accounts {
namespace {

using kit::UniversalSdkType;
using test::Await;
using test::AwaitApiException;

constexpr const char* kPhone = "13800138000";
constexpr const char* kEmail = "a@example.com";

// Compares bare numbers, and the error enums overlap: InvalidArgument is 2 in RegisterErrorCode
// but 1 in ValidateVerificationCodeErrorCode. Pass the enum that belongs to the call.
template <class T, class Code>
bool FailsWith(const Task<T>& call, Code code) {
  return test::AwaitServiceError(call) == static_cast<int>(code);
}

class AccountClientsTest : public test::ServiceTest {
 protected:
  // Sends the type Phone for e-mail addresses too, as in LogIn(kEmail, "p").
  Task<LoginReply> LogIn(const std::string& account, const std::string& password) {
    return Auth.LoginAsync({.LoginType = UniversalSdkType::Phone, .Account = account, .Password = password});
  }

  // An answer without a session or token throws at value(), so no test goes on half logged in. The
  // returned uid shows whether two logins reached the same account.
  std::int64_t Enter(const Task<LoginReply>& login) {
    const auto session = Await(login).Session.value();
    UseBearerToken(session.Token.value());
    return session.Uid;
  }

  // The send must have finished before the code is read from the service, hence the Await.
  std::string AskForCode(VerificationKind kind, const std::string& account) {
    Await(Auth.SendVerificationCodeAsync({kind, account}));
    return Accounts.CodeFor(account);
  }

  // Server and Http belong to the base class, so they exist before these initializers use them.
  host::AccountService& Accounts = Server.Add<host::AccountService>();
  UserAuthClient Auth{Server.Url("/"), Http};
  UserProfileClient Profile{Server.Url("/"), Http};
};

TEST_F(AccountClientsTest, ALoginSendsExactBytesReadsLenientlyAndLogsNoSecret) {
  const test::LogCapture log;
  // The answer strays from the written form in ways the reader must accept: a capital in Session,
  // a number as text, "TRUE" for a bool, a lower-case type, a number for a text id, an unknown
  // name and gzip.
  Server.ReplyWith("/UserAuth/Login",
                   host::StudioReply::Text(R"({"Session":{"uid":"9007199254740993","token":"T0K","expire":5},)"
                                           R"("isNewUser":"TRUE","nativeUser":{"type":"guest","id":7},"x":1})")
                       .Gzipped());
  const auto reply = Await(LogIn(kPhone, "密a"));
  // The fields stand in JsonFields order, the empty Credential is left out and the Chinese
  // character is not escaped.
  EXPECT_EQ(Server.LastRequest().Body, R"({"loginType":"Phone","account":"13800138000","password":"密a"})");
  // This is 2^53 + 1, which a double would round to 9007199254740992.
  EXPECT_EQ(reply.Session->Uid, 9007199254740993);
  EXPECT_TRUE(reply.IsNewUser);
  EXPECT_EQ(reply.NativeUser->Type, UniversalSdkType::Guest);
  EXPECT_EQ(reply.NativeUser->Id, "7");

  // Nobody has logged in, so the call carries no token.
  EXPECT_EQ(AwaitApiException(Profile.LogoutAsync()).StatusCode(), 401);
  for (const int status : {500, 590}) {
    Server.ReplyWith("*", {.Status = status});
    AwaitApiException(LogIn(kPhone, "密a"));
  }
  // Four calls give exactly four lines, which leaves no room for a password or token. The second
  // comes from Profile yet bears the same prefix, and 590, having no name, appears as its number.
  const std::string prefix = "[UserAuthClient] received response: ";
  EXPECT_THAT(log.Lines(), testing::ElementsAre(prefix + "OK", prefix + "Unauthorized", prefix + "InternalServerError",
                                                prefix + "590"));
}

TEST_F(AccountClientsTest, OfflineOnlyTheProfileClientSends) {
  Enter(Auth.LoginAsync({.LoginType = UniversalSdkType::Guest, .Credential = R"({"UniqueId":"d","guestId":""})"}));
  // Drops the guest login's request, so that the zero below counts the refused call alone.
  Server.ClearRequests();
  Device::SetInternetReachability(Reachability::NotReachable);
  const auto refused = AwaitApiException(LogIn(kPhone, "p"));
  EXPECT_EQ(refused.StatusCode(), 400);
  EXPECT_EQ(refused.Result().Error, 10005);
  EXPECT_EQ(refused.Result().Msg, "Network unavailable");
  EXPECT_EQ(Server.Count(), 0);

  // The device is still NotReachable here, yet this call gets its answer.
  EXPECT_EQ(Await(Profile.GetUserProfileAsync({})).NativeUser->Type, UniversalSdkType::Guest);
  // With no server there is no HTTP status to report, and the exception carries -100.
  Server.Stop();
  EXPECT_EQ(AwaitApiException(Profile.GetUserProfileAsync({})).StatusCode(), -100);
}

TEST(AccountRecords, KeepTheirWireForms) {
  EXPECT_EQ(json::Write(LoginArgs{}), R"({"loginType":"Unknown"})");
  EXPECT_EQ(json::Write(PasswordLogin{.LoginType = UserAuthService::LoginType::OneKey}), R"({"loginType":28})");
  // A kit type is written by name, and a value without a name, such as 7, as its number.
  EXPECT_EQ(json::Write(GetUserProfileWhereInput{{{UniversalSdkType::Phone, UniversalSdkType{7}}}}),
            R"({"grantTypes":["Phone",7]})");
  // Platform is marked Required, so writing fails while it is empty.
  EXPECT_THROW(json::Write(GetFusionAuthTokenArgs{}), Error);

  const auto whole = json::Parse(R"({"session":{"uid":1,"token":"t","expire":2},
      "user":{"appleGameCenter":{"playerId":"p","teamPlayId":"t"},"id":1,"createdAt":3,"deactivatedAt":4,
        "accountName":"n","email":"e","phone":"p","isEmailValidated":true,"googlePlay":{"openId":"g"},
        "apple":{"sub":"s"},"bilibili":{"openId":"b","username":"u"},
        "zuvezUve":{"zuvezUveUid":"z","channelUid":"c","boundUid":5,"boundDistroId":"d"}},
      "nativeUser":{"type":"Steam","id":"i","name":"n","extra":"x"},"player":{"id":6,"status":"s","betaAccess":true},
      "isNewUser":true,"legacyGateway":{"host":"h","token":"t"}})");
  // The text above names each field of LoginReply and its nested records, so a Field that is
  // dropped or renamed makes the two sides differ.
  EXPECT_EQ(json::ToValue(json::FromValue<LoginReply>(whole)).ToString(), whole.ToString());
  EXPECT_NO_THROW(json::Read<UserProfile>(R"({"appleGameCenter":null})"));
  // The whole appleGameCenter may be null, but a playerId inside it may not.
  EXPECT_THROW(json::Read<UserProfile>(R"({"appleGameCenter":{"playerId":null}})"), Error);
}

TEST_F(AccountClientsTest, APhoneRegistersAndResetsWithItsCode) {
  Guarded<std::string> texted;
  const auto listening = Accounts.OnCodeSent.Subscribe([&](auto&, auto& code) { texted.Set(code); });
  EXPECT_TRUE(FailsWith(LogIn(kPhone, "old"), services::CommonErrorCodes::NOT_FOUND));
  const auto code = AskForCode(VerificationKind::Phone, kPhone);
  EXPECT_EQ(texted.Get(), code);
  EXPECT_TRUE(
      FailsWith(Auth.ValidateVerificationCodeAsync({kPhone, "x"}), ValidateVerificationCodeErrorCode::InvalidArgument));
  // Validating does not use the code up: the registration below succeeds with the same one.
  Await(Auth.ValidateVerificationCodeAsync({kPhone, code}));
  EXPECT_TRUE(FailsWith(Auth.RegisterByPhoneAsync({kPhone, "old", "x"}), RegisterErrorCode::InvalidArgument));
  EXPECT_EQ(Await(Auth.RegisterByPhoneAsync({kPhone, "old", code})).User->Phone, kPhone);
  EXPECT_TRUE(FailsWith(Auth.RegisterByPhoneAsync({kPhone, "old", code}), RegisterErrorCode::UserAlreadyExists));

  // The registration has spent the code, so a reset needs a fresh one.
  EXPECT_TRUE(FailsWith(Auth.ResetPasswordByPhoneAsync({kPhone, "new", code}), ResetPasswordErrCode::Unauthenticated));
  Await(Auth.ResetPasswordByPhoneAsync({kPhone, "new", AskForCode(VerificationKind::Phone, kPhone)}));
  EXPECT_TRUE(FailsWith(LogIn(kPhone, "old"), LoginErrorKind::Unauthenticated));
  const auto id = Enter(Auth.PasswordAsync({UserAuthService::LoginType::Phone, kPhone, "new"}));

  // The service now takes this token as proof of kPhone, so the one-key login must end in the
  // account registered above.
  Accounts.AcceptOneKeyToken("carrier", kPhone);
  EXPECT_EQ(Enter(Auth.PNVSLoginAsync({.LoginType = UniversalSdkType::OneKey, .Credential = "carrier"})), id);
  EXPECT_EQ(Await(Auth.GetFusionAuthTokenAsync({.Platform = "Android"})).SchemeCode, "Android");
}

TEST_F(AccountClientsTest, AnEmailRegistersAndResetsThroughItsLink) {
  Await(Auth.RegisterByEmailAsync({kEmail, "old"}));
  // Until the link is followed, the address does not count as a user.
  EXPECT_TRUE(FailsWith(Auth.ResetPasswordByEmailAsync({kEmail, "new"}), ResetPasswordErrCode::UserNotExists));
  ASSERT_TRUE(Accounts.FollowLink(kEmail));
  Await(Auth.ResetPasswordByEmailAsync({kEmail, "new"}));
  // The reset is only pending: the old password works until the second link is followed.
  const auto id = Enter(LogIn(kEmail, "old"));
  ASSERT_TRUE(Accounts.FollowLink(kEmail));
  EXPECT_EQ(Enter(LogIn(kEmail, "new")), id);
}

TEST_F(AccountClientsTest, AnAccountChangeNeedsThePasswordAndTheCode) {
  using Refusal = UpdatePasswordAuthInfoErrorKind;
  Accounts.AddUser(kEmail, "p");
  Enter(LogIn(kEmail, "p"));
  // The first braces hold the change, the second the proof that the owner asks for it.
  const auto bindPhone = [&](const std::string& password, const std::string& code) {
    return Profile.UpdatePasswordAuthInfoAsync(
        {{{.Phone = kPhone}}, {{.Password = password, .VerificationCode = code}}});
  };
  const auto code = AskForCode(VerificationKind::Phone, kPhone);
  EXPECT_TRUE(FailsWith(bindPhone("x", code), Refusal::ValidateFailedPasswordNotCorrect));
  EXPECT_TRUE(FailsWith(bindPhone("p", "x"), Refusal::VerificationCodeNotValid));
  // Neither refusal above has used up the code.
  EXPECT_EQ(Await(bindPhone("p", code)).User->Phone, kPhone);

  // The HTTP client still sends the old token afterwards, and the service must refuse it.
  Await(Profile.LogoutAsync());
  EXPECT_TRUE(FailsWith(Profile.GetUserProfileAsync({}), LoginErrorKind::Unauthenticated));
}

TEST_F(AccountClientsTest, AChannelIdentityBelongsToOneAccount) {
  const GooglePlayLoginArgs google{.Token = "t", .Uid = "g1"};
  const auto id = Accounts.AddUser(kPhone, "p");
  Enter(LogIn(kPhone, "p"));
  // Inspecting binds nothing, so the same identity can still be bound on the next line.
  EXPECT_TRUE(Await(Profile.InspectWithGooglePlayAsync(google)).Ok);
  EXPECT_EQ(Await(Profile.BindingWithGooglePlayAsync(google)).OpenId, "g1");
  EXPECT_EQ(Await(Profile.BindingWithAppleIdAsync({"a1"})).Sub, "a1");
  EXPECT_EQ(Await(Profile.BindAsync({UniversalSdkType::BiliBili, "b1"})).Bilibili->OpenId, "b1");
  EXPECT_EQ(Enter(Auth.GooglePlayLoginAsync(google)), id);

  // Nobody has bound g2, so this login opens a second account, and the Profile calls below speak
  // for that one.
  EXPECT_NE(Enter(Auth.GooglePlayAsync({.Uid = "g2"})), id);
  EXPECT_FALSE(Await(Profile.InspectWithAppleIdAsync({"a1"})).Ok);
  EXPECT_FALSE(Await(Profile.InspectAsync({UniversalSdkType::BiliBili, "b1"})).Ok);
  // AlreadyExists is 0 in BindErrorKind, so a zero code is a real refusal here.
  EXPECT_TRUE(FailsWith(Profile.BindingWithAppleIdAsync({"a1"}), BindErrorKind::AlreadyExists));
}

TEST_F(AccountClientsTest, ABanOrADeactivationExplainsItself) {
  const auto id = Accounts.AddUser(kPhone, "p");
  // Logs in anew on each call and expects a refusal, so use it only while the user is barred.
  const auto refusalDetail = [&](std::string_view key) {
    return services::DetailOf(AwaitApiException(LogIn(kPhone, "p")).Result().Errordetails, key);
  };
  Accounts.EditUser(id, [](host::StudioUser& user) { user.CancelDeactivationToken = "undo"; });
  // The refused login itself supplies the token that lifts the deactivation.
  Await(Auth.CancelDeactivationRequestAsync({refusalDetail("cancelDeactivationToken")}));
  Enter(LogIn(kPhone, "p"));

  Accounts.EditUser(id, [](host::StudioUser& user) { user.Ban = {60, "cheating"}; });
  EXPECT_EQ(refusalDetail("timeLeft"), "60");
  // The session opened before the ban is refused as well.
  EXPECT_TRUE(FailsWith(Profile.GetUserProfileAsync({}), LoginErrorKind::PlayerHasBeenBanned));
}

}  // namespace
}  // namespace quillmoor::accounts
