#include "quillmoor/accounts/sdk/state/sdk_state.h"

#include "quillmoor/accounts/sdk/state/account_state_manager.h"
#include "quillmoor/accounts/sdk/state/cache.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::accounts {
namespace {

// Takes the user off the list of those who registered on this device, and tells whether they were on it.
bool ClaimRegistration(const LoginReply& reply) {
  if (reply.NativeUser && reply.NativeUser->Id) return false;
  bool registeredHere = false;
  for (const auto& account : {reply.User->Email, reply.User->Phone}) {
    if (account && Cache::RemoveUser(AccountStateManager::Instance().GameCache(), *account)) registeredHere = true;
  }
  return registeredHere;
}

}  // namespace

const UserProfile& ProfileOf(const LoginReply& reply) {
  if (!reply.User) throw Error(ErrorKind::InvalidData, "The reply holds no profile.");
  return *reply.User;
}

User User::From(const LoginReply& loginReply) {
  const auto& profile = ProfileOf(loginReply);
  const auto player = loginReply.Player.value_or(Player());
  User user{
      .Id = profile.Id,
      .CreatedAt = Instant::FromUnixSeconds(profile.CreatedAt),
      .AccountName = profile.AccountName,
      .Email = profile.Email,
      .Phone = profile.Phone,
      .IsEmailValidated = profile.IsEmailValidated,
      .GooglePlay = profile.GooglePlay,
      .Apple = profile.Apple,
      .AppleGameCenter = profile.AppleGameCenter,
      .NativeUserInfo = loginReply.NativeUser,
      .LegacyGateway = loginReply.LegacyGateway,
      .PlayerId = player.Id,
      .BetaAccess = player.BetaAccess,
      .IsNewUser = ClaimRegistration(loginReply) || loginReply.IsNewUser,
  };
  LogInfo("is new user: {}", user.IsNewUser ? "True" : "False");
  return user;
}

User User::From(const UserProfile& userProfile, const std::optional<Player>& player,
                const std::optional<accounts::LegacyGateway>& legacyGateway) {
  LogInfo("[nativeUserInfo] call StateManager.Login from login reply, nativeUserInfo is null");
  return From(LoginReply{.User = userProfile, .Player = player, .LegacyGateway = legacyGateway});
}

Session Session::From(const SessionInfoLite& sessionInfo) {
  const auto expire = Instant::FromUnixSeconds(sessionInfo.Expire).UtcReading();
  return {.Token = sessionInfo.Token, .Expire = expire.WithKind(DateTimeKind::Unspecified)};
}

}  // namespace quillmoor::accounts
