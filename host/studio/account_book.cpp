#include "host/studio/account_book.h"

#include <random>

#include <fmt/core.h>

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/guid.h"
#include "quillmoor/platform/base/random.h"
#include "quillmoor/platform/crypto/digest.h"

namespace quillmoor::host {
namespace {

constexpr unsigned kCodeCount = 1'000'000;

// Where a profile shows the player's id in a channel.
struct ChannelMember {
  const char* Channel;
  const char* Record;
  const char* Key;
};
constexpr ChannelMember kChannelMembers[] = {{"Google", "googlePlay", "openId"},
                                             {"Apple", "apple", "sub"},
                                             {"AppleGameCenter", "appleGameCenter", "playerId"},
                                             {"BiliBili", "bilibili", "openId"},
                                             {"ZuvezUve", "zuvezUve", "channelUid"}};

}  // namespace

KeptPassword KeptPassword::Of(std::string_view password) {
  if (password.empty()) return {};
  KeptPassword kept{.Salt = ToLowerHex(RandomBytes(16))};
  kept.Digest = ToLowerHex(crypto::Sha256(kept.Salt + std::string(password)));
  return kept;
}

bool KeptPassword::Matches(std::string_view given) const {
  return IsSet() && ToLowerHex(crypto::Sha256(Salt + std::string(given))) == Digest;
}

json::Value StudioUser::Profile() const {
  json::Object profile{{"id", std::to_string(Id)}, {"createdAt", CreatedAt}, {"isEmailValidated", !Email.empty()}};
  if (!Email.empty()) profile.Set("email", Email);
  if (!Phone.empty()) profile.Set("phone", Phone);
  for (const auto& [channel, record, key] : kChannelMembers) {
    if (Channels.contains(channel)) profile.Set(record, json::Object{{key, Channels.at(channel)}});
  }
  return profile;
}

StudioUser& AccountBook::NewUser() {
  const auto id = FirstUserId + std::ssize(Users);
  return Users[id] = {.Id = id, .CreatedAt = Instant::UtcNow().ToUnixSeconds()};
}

StudioUser* AccountBook::FindByAccount(std::string_view account) {
  for (auto& [id, user] : Users) {
    if (!account.empty() && (user.Phone == account || user.Email == account)) return &user;
  }
  return nullptr;
}

StudioUser* AccountBook::FindByChannel(const std::string& channel, std::string_view id) {
  for (auto& [userId, user] : Users) {
    if (user.Channels.contains(channel) && user.Channels.at(channel) == id) return &user;
  }
  return nullptr;
}

std::string AccountBook::OpenSession(StudioSession session) {
  return SessionsByToken.emplace(Guid::Random().ToString(), std::move(session)).first->first;
}

void AccountBook::EndSessionsOf(std::int64_t userId) {
  std::erase_if(SessionsByToken, [&](const auto& entry) { return entry.second.UserId == userId; });
}

std::string AccountBook::IssueCode(const std::string& account) {
  return CodesByAccount[account] = fmt::format("{:06}", std::random_device()() % kCodeCount);
}

bool AccountBook::IsCode(const std::string& account, std::string_view code) const {
  return CodesByAccount.contains(account) && CodesByAccount.at(account) == code;
}

bool AccountBook::SpendCode(const std::string& account, std::string_view code) {
  return IsCode(account, code) && CodesByAccount.erase(account) > 0;
}

}  // namespace quillmoor::host
