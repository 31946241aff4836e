#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/studio/account_book.h"
#include "host/studio/studio_server.h"
#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::host {

struct AccountOperation;

// Everything below /UserAuth/ and /UserProfile/, and the judge of bearer tokens for the other services. Any thread may
// call it.
//
// A channel's credential is believed: the player's id in the channel is the credential's "uid", "ChannelUid",
// "identityToken", "token", "guestId" or "UniqueId", or else its whole text, and an id that is new makes a new account.
class AccountService {
 public:
  explicit AccountService(StudioServer& server);

  // In place of the text message and the e-mail. Both are raised on the request's thread, before it is answered.
  Event<const std::string& /*account*/, const std::string& /*code*/> OnCodeSent;
  Event<const std::string& /*email*/> OnLinkSent;
  // A login or registration has given the user a session. Raised the same way.
  Event<std::int64_t /*userId*/> OnAdmitted;

  // The last verification code sent to the account; empty once it is used up.
  std::string CodeFor(const std::string& account) const;

  // Completes the registration or password reset that was last asked for with this address, if there is one.
  bool FollowLink(const std::string& email);

  // Before there are any users.
  void NumberUsersFrom(std::int64_t firstId);

  // The users and their sessions, which `Restore` puts in place of those that the service has.
  json::Value Snapshot() const;
  void Restore(const json::Value& snapshot);

  // The account is an e-mail address if it holds an "@", else a phone number. Gives the user's id.
  std::int64_t AddUser(const std::string& account, const std::string& password);
  // By phone number or e-mail address.
  std::optional<std::int64_t> FindUser(const std::string& account);
  // Both throw for an unknown id.
  StudioUser User(std::int64_t id) const;
  void EditUser(std::int64_t id, const std::function<void(StudioUser&)>& edit);

  // Tells the service whose phone the carrier's one-key token stands for.
  void AcceptOneKeyToken(const std::string& token, const std::string& phone);

  // Gives a bearer token without a login.
  std::string OpenSession(std::int64_t userId);
  void EndSessionsOf(std::int64_t userId);

  // Whose bearer token the request carries; absent when it has none that is valid.
  std::optional<std::int64_t> UserOf(const StudioRequest& request) const;

  // A handler for another service's route, which answers 401 itself unless the request has a valid token.
  StudioHandler ForUser(std::function<StudioReply(std::int64_t userId, const StudioRequest&)> handler) const;

 private:
  StudioReply Serve(const AccountOperation& operation, const StudioRequest& request);

  Guarded<AccountBook> _book;
};

}  // namespace quillmoor::host
