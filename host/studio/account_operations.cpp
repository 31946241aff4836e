#include "host/studio/account_operations.h"

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/base/guid.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::host {
namespace {

using Call = const AccountCall&;
using json::Object;

constexpr std::int64_t kSessionSeconds = 30 * 24 * 3600;

// Each family of operations numbers its errors on its own.
enum LoginError { kNoSuchUser = 2, kBadLogin = 10000, kNotProven = 10001, kBanned = 10004, kDeactivating = 10018 };
enum RegisterError { kAlreadyRegistered = 1, kBadRegistration = 2 };
enum CodeError { kBadCodeRequest = 1 };
enum ResetError { kNobodyToReset = 1, kBadReset = 2, kWrongResetCode = 3 };
enum BindError { kAlreadyBound = 0, kBadBinding = 3 };
enum UpdateError {
  kMissingCode = 1,
  kMissingPassword = 2,
  kNothingToUpdate = 3,
  kWrongCode = 4,
  kWrongPassword = 5,
  kAlreadySet = 7,
  kAccountTaken = 8,
};

StudioReply Refuse(int code, std::string_view message) {
  return StudioReply::ServiceError(code, message);
}

StudioReply Refuse(int code, std::string_view message, Object details) {
  return StudioReply::Json(Object{{"error", code}, {"msg", message}, {"errordetails", std::move(details)}}, 400);
}

StudioReply Done() {
  return StudioReply::Json(Object{});
}

std::optional<StudioReply> BarrierFor(const StudioUser& user) {
  if (user.Ban) {
    return Refuse(kBanned, "player has been banned",
                  {{"uid", std::to_string(user.Id)},
                   {"timeLeft", std::to_string(user.Ban->SecondsLeft)},
                   {"reason", user.Ban->Reason}});
  }
  if (user.CancelDeactivationToken.empty()) return std::nullopt;
  return Refuse(kDeactivating, "account is deactivating", {{"cancelDeactivationToken", user.CancelDeactivationToken}});
}

StudioReply SessionReply(const AccountBook& book, const std::string& token, bool isNewUser = false) {
  const auto& [userId, channel] = book.SessionsByToken.at(token);
  const auto& user = book.Users.at(userId);
  const auto id = std::to_string(userId);
  const auto expire = Instant::UtcNow().ToUnixSeconds() + kSessionSeconds;
  Object reply{{"session", Object{{"uid", id}, {"token", token}, {"expire", expire}}},
               {"user", user.Profile()},
               {"player", Object{{"id", id}, {"status", "Normal"}, {"betaAccess", true}}},
               {"isNewUser", isNewUser}};
  if (!channel.empty()) reply.Set("nativeUser", Object{{"type", channel}, {"id", user.Channels.at(channel)}});
  return StudioReply::Json(reply);
}

StudioReply Admit(Call call, const StudioUser& user, bool isNewUser, const std::string& channel = "") {
  if (auto barrier = BarrierFor(user)) return *barrier;
  call.Outbox.Admitted = user.Id;
  return SessionReply(call.Book, call.Book.OpenSession({user.Id, channel}), isNewUser);
}

// A player in a login channel.
struct Identity {
  std::string Channel;
  std::string Id;
};

Identity IdentityIn(std::string channel, const std::string& credential) {
  const auto members = json::TryParse(credential).value_or(nullptr);
  for (const char* key : {"uid", "ChannelUid", "identityToken", "token", "guestId", "UniqueId"}) {
    if (auto id = members[key].Text(); !id.empty()) return {std::move(channel), std::move(id)};
  }
  return {std::move(channel), members.IsObject() && members.Size() == 0 ? "" : credential};
}

Identity GoogleIdentity(Call call) {
  return IdentityIn("Google", call.Body.Text());
}

Identity AppleIdentity(Call call) {
  return IdentityIn("Apple", call.Body.Text());
}

StudioReply LogInThrough(Call call, const Identity& identity) {
  if (identity.Id.empty()) return Refuse(kBadLogin, "credential is missing");
  auto* known = call.Book.FindByChannel(identity.Channel, identity.Id);
  auto& user = known ? *known : call.Book.NewUser();
  user.Channels[identity.Channel] = identity.Id;
  return Admit(call, user, !known, identity.Channel);
}

StudioReply LogInByPassword(Call call) {
  const auto* user = call.Book.FindByAccount(call.Text("account"));
  if (!user) return Refuse(kNoSuchUser, "user not found");
  if (!user->Password.Matches(call.Text("password"))) return Refuse(kNotProven, "wrong password");
  return Admit(call, *user, false);
}

StudioReply LogIn(Call call) {
  const auto type = call.Text("loginType");
  if (type == "Phone" || type == "Email" || type == "AccountName") return LogInByPassword(call);
  return LogInThrough(call, IdentityIn(type, call.Text("credential")));
}

StudioReply LogInByGoogle(Call call) {
  return LogInThrough(call, GoogleIdentity(call));
}

StudioReply LogInByOneKey(Call call) {
  const auto carrier = call.Book.PhonesByOneKeyToken.find(call.Text("credential"));
  if (carrier == call.Book.PhonesByOneKeyToken.end()) return Refuse(kNotProven, "the carrier refused the token");
  auto* known = call.Book.FindByAccount(carrier->second);
  auto& user = known ? *known : call.Book.NewUser();
  user.Phone = carrier->second;
  return Admit(call, user, !known);
}

StudioReply SendLink(Call call) {
  call.Book.PasswordsAwaitingLink[call.Text("email")] = call.Text("password");
  call.Outbox.LinkTo = call.Text("email");
  return Done();
}

StudioReply RegisterByPhone(Call call) {
  const auto phone = call.Text("phone");
  if (call.Book.FindByAccount(phone)) return Refuse(kAlreadyRegistered, "user already exists");
  if (call.Text("password").empty() || !call.Book.SpendCode(phone, call.Text("verification_code"))) {
    return Refuse(kBadRegistration, "invalid password or verification code");
  }
  auto& user = call.Book.NewUser();
  user.Phone = phone;
  user.Password = KeptPassword::Of(call.Text("password"));
  return Admit(call, user, true);
}

StudioReply RegisterByEmail(Call call) {
  if (call.Book.FindByAccount(call.Text("email"))) return Refuse(kAlreadyRegistered, "user already exists");
  if (!Contains(call.Text("email"), "@") || call.Text("password").empty()) {
    return Refuse(kBadRegistration, "invalid address or password");
  }
  return SendLink(call);
}

StudioReply SendCode(Call call) {
  const auto account = call.Text("account");
  const bool fitsKind = call.Body["type"] == (Contains(account, "@") ? 1 : 2);
  if (account.empty() || !fitsKind) return Refuse(kBadCodeRequest, "invalid account");
  call.Outbox = {.CodeTo = account, .Code = call.Book.IssueCode(account)};
  return Done();
}

StudioReply ValidateCode(Call call) {
  return call.Book.IsCode(call.Text("account"), call.Text("code")) ? Done() : Refuse(kBadCodeRequest, "wrong code");
}

StudioReply ResetByEmail(Call call) {
  if (!call.Book.FindByAccount(call.Text("email"))) return Refuse(kNobodyToReset, "user not found");
  return call.Text("password").empty() ? Refuse(kBadReset, "invalid password") : SendLink(call);
}

StudioReply ResetByPhone(Call call) {
  auto* user = call.Book.FindByAccount(call.Text("phone"));
  if (!user) return Refuse(kNobodyToReset, "user not found");
  if (call.Text("password").empty()) return Refuse(kBadReset, "invalid password");
  if (!call.Book.SpendCode(call.Text("phone"), call.Text("code"))) return Refuse(kWrongResetCode, "wrong code");
  user->Password = KeptPassword::Of(call.Text("password"));
  call.Book.EndSessionsOf(user->Id);
  return Done();
}

StudioReply CancelDeactivation(Call call) {
  const auto token = call.Text("deactivationToken");
  for (auto& [id, user] : call.Book.Users) {
    if (token.empty() || user.CancelDeactivationToken != token) continue;
    user.CancelDeactivationToken.clear();
    return Done();
  }
  return Refuse(kBadLogin, "invalid deactivation token");
}

StudioReply GetFusionAuthToken(Call call) {
  return StudioReply::Json(Object{{"model", Guid::Random().ToString()}, {"schemeCode", call.Text("platform")}});
}

StudioReply LogOut(Call call, StudioUser&) {
  call.Book.SessionsByToken.erase(call.BearerToken);
  return Done();
}

StudioReply GetProfile(Call call, StudioUser& user) {
  if (auto barrier = BarrierFor(user)) return *barrier;
  return SessionReply(call.Book, call.BearerToken);
}

// The code is the one that was sent to the new phone number or address.
std::optional<StudioReply> ChangeAccount(Call call, std::string& account, const std::string& wanted) {
  const auto code = call.Body["doubleCheck"]["verificationCode"].Text();
  if (code.empty()) return Refuse(kMissingCode, "verification code is missing");
  if (account == wanted) return Refuse(kAlreadySet, "already set");
  if (call.Book.FindByAccount(wanted)) return Refuse(kAccountTaken, "account already taken");
  if (!call.Book.SpendCode(wanted, code)) return Refuse(kWrongCode, "wrong code");
  account = wanted;
  return std::nullopt;
}

StudioReply UpdatePasswordAuthInfo(Call call, StudioUser& user) {
  const auto given = call.Body["doubleCheck"]["password"].Text();
  if (user.Password.IsSet() && !user.Password.Matches(given)) {
    return given.empty() ? Refuse(kMissingPassword, "password is missing") : Refuse(kWrongPassword, "wrong password");
  }
  const auto& input = call.Body["updateInput"];
  const auto phone = input["phone"].Text();
  const auto wanted = phone.empty() ? input["email"].Text() : phone;
  const auto newPassword = input["password"].Text();
  if (wanted.empty() && newPassword.empty()) return Refuse(kNothingToUpdate, "invalid account type");
  if (!wanted.empty()) {
    if (auto refusal = ChangeAccount(call, phone.empty() ? user.Email : user.Phone, wanted)) return *refusal;
  }
  // An account that had no password takes the one that was typed.
  user.Password = KeptPassword::Of(newPassword.empty() ? given : newPassword);
  return SessionReply(call.Book, call.BearerToken);
}

bool CanBind(Call call, const StudioUser& user, const Identity& identity) {
  return !identity.Id.empty() && !user.Channels.contains(identity.Channel) &&
         !call.Book.FindByChannel(identity.Channel, identity.Id);
}

Identity InspectedIdentity(Call call) {
  return IdentityIn(call.Text("inspectType"), call.Text("credential"));
}

template <Identity (*IdentityOf)(Call)>
StudioReply Inspect(Call call, StudioUser& user) {
  return StudioReply::Json(Object{{"ok", CanBind(call, user, IdentityOf(call))}});
}

// Answers with one member of the profile, or without `member` with all of it.
StudioReply Bind(Call call, StudioUser& user, const Identity& identity, const char* member) {
  if (identity.Id.empty()) return Refuse(kBadBinding, "credential is missing");
  if (!CanBind(call, user, identity)) return Refuse(kAlreadyBound, "already bound");
  user.Channels[identity.Channel] = identity.Id;
  const auto profile = user.Profile();
  return StudioReply::Json(member ? profile[member] : profile);
}

StudioReply BindAny(Call call, StudioUser& user) {
  return Bind(call, user, IdentityIn(call.Text("bindType"), call.Text("credential")), nullptr);
}

StudioReply BindGoogle(Call call, StudioUser& user) {
  return Bind(call, user, GoogleIdentity(call), "googlePlay");
}

StudioReply BindApple(Call call, StudioUser& user) {
  return Bind(call, user, AppleIdentity(call), "apple");
}

template <StudioReply (*Operation)(Call, StudioUser&)>
StudioReply AsBearer(Call call) {
  const auto session = call.Book.SessionsByToken.find(call.BearerToken);
  if (session == call.Book.SessionsByToken.end()) return Unauthenticated();
  return Operation(call, call.Book.Users.at(session->second.UserId));
}

constexpr AccountOperation kOperations[] = {
    {"/UserAuth/Login", LogIn},
    {"/UserAuth/Password", LogInByPassword},
    {"/UserAuth/GooglePlayLogin", LogInByGoogle},
    {"/UserAuth/GooglePlay", LogInByGoogle},
    {"/UserAuth/PNVSLogin", LogInByOneKey},
    {"/UserAuth/RegisterByPhone", RegisterByPhone},
    {"/UserAuth/RegisterByEmail", RegisterByEmail},
    {"/UserAuth/SendVerificationCode", SendCode},
    {"/UserAuth/ValidateVerificationCode", ValidateCode},
    {"/UserAuth/ResetPasswordByEmail", ResetByEmail},
    {"/UserAuth/ResetPasswordByPhone", ResetByPhone},
    {"/UserAuth/CancelDeactivationRequest", CancelDeactivation},
    {"/UserAuth/GetFusionAuthToken", GetFusionAuthToken},
    {"/UserProfile/Logout", AsBearer<LogOut>},
    {"/UserProfile/GetUserProfile", AsBearer<GetProfile>},
    {"/UserProfile/UpdatePasswordAuthInfo", AsBearer<UpdatePasswordAuthInfo>},
    {"/UserProfile/Inspect", AsBearer<Inspect<InspectedIdentity>>},
    {"/UserProfile/InspectWithGooglePlay", AsBearer<Inspect<GoogleIdentity>>},
    {"/UserProfile/InspectWithAppleId", AsBearer<Inspect<AppleIdentity>>},
    {"/UserProfile/Bind", AsBearer<BindAny>},
    {"/UserProfile/BindingWithGooglePlay", AsBearer<BindGoogle>},
    {"/UserProfile/BindingWithAppleId", AsBearer<BindApple>},
};

}  // namespace

std::span<const AccountOperation> AccountOperations() {
  return kOperations;
}

StudioReply Unauthenticated() {
  return StudioReply::ServiceError(kNotProven, "unauthenticated", 401);
}

}  // namespace quillmoor::host
