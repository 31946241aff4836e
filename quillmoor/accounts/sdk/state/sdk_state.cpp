#include "quillmoor/accounts/sdk/state/sdk_state.h"

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::accounts {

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
      .IsNewUser = loginReply.IsNewUser,
  };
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
