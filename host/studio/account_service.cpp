#include "host/studio/account_service.h"

#include "host/studio/account_operations.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/json/json.h"

namespace quillmoor::host {
namespace {

std::string BearerTokenOf(const StudioRequest& request) {
  constexpr std::string_view kScheme = "Bearer ";
  const auto header = request.Header("Authorization");
  return header.starts_with(kScheme) ? header.substr(kScheme.size()) : "";
}

}  // namespace

AccountService::AccountService(StudioServer& server) {
  for (const auto& operation : AccountOperations()) {
    server.Post(operation.Path, [this, &operation](const StudioRequest& request) { return Serve(operation, request); });
  }
}

StudioReply AccountService::Serve(const AccountOperation& operation, const StudioRequest& request) {
  AccountOutbox outbox;
  auto reply = _book.With(
      [&](AccountBook& book) { return operation.Run({book, request.Json(), BearerTokenOf(request), outbox}); });
  if (outbox.CodeTo) OnCodeSent.Raise(*outbox.CodeTo, outbox.Code);
  if (outbox.LinkTo) OnLinkSent.Raise(*outbox.LinkTo);
  if (outbox.Admitted) OnAdmitted.Raise(*outbox.Admitted);
  return reply;
}

std::string AccountService::CodeFor(const std::string& account) const {
  return _book.With([&](const AccountBook& book) {
    return book.CodesByAccount.contains(account) ? book.CodesByAccount.at(account) : "";
  });
}

bool AccountService::FollowLink(const std::string& email) {
  return _book.With([&](AccountBook& book) {
    const auto awaited = book.PasswordsAwaitingLink.extract(email);
    if (!awaited) return false;
    auto* known = book.FindByAccount(email);
    auto& user = known ? *known : book.NewUser();
    user.Email = email;
    user.Password = KeptPassword::Of(awaited.mapped());
    book.EndSessionsOf(user.Id);
    return true;
  });
}

std::int64_t AccountService::AddUser(const std::string& account, const std::string& password) {
  return _book.With([&](AccountBook& book) {
    auto& user = book.NewUser();
    (Contains(account, "@") ? user.Email : user.Phone) = account;
    user.Password = KeptPassword::Of(password);
    return user.Id;
  });
}

std::optional<std::int64_t> AccountService::FindUser(const std::string& account) {
  return _book.With([&](AccountBook& book) {
    const auto* user = book.FindByAccount(account);
    return user ? std::optional(user->Id) : std::nullopt;
  });
}

StudioUser AccountService::User(std::int64_t id) const {
  return _book.With([&](const AccountBook& book) { return book.Users.at(id); });
}

void AccountService::EditUser(std::int64_t id, const std::function<void(StudioUser&)>& edit) {
  _book.With([&](AccountBook& book) { edit(book.Users.at(id)); });
}

void AccountService::AcceptOneKeyToken(const std::string& token, const std::string& phone) {
  _book.With([&](AccountBook& book) { book.PhonesByOneKeyToken[token] = phone; });
}

std::string AccountService::OpenSession(std::int64_t userId) {
  return _book.With([&](AccountBook& book) { return book.OpenSession({.UserId = userId}); });
}

void AccountService::NumberUsersFrom(std::int64_t firstId) {
  _book.With([&](AccountBook& book) { book.FirstUserId = firstId; });
}

json::Value AccountService::Snapshot() const {
  return _book.With([](const AccountBook& book) { return json::ToValue(book); });
}

void AccountService::Restore(const json::Value& snapshot) {
  auto kept = json::FromValue<AccountBook>(snapshot);
  _book.With([&](AccountBook& book) {
    book.FirstUserId = kept.FirstUserId;
    book.Users = std::move(kept.Users);
    book.SessionsByToken = std::move(kept.SessionsByToken);
  });
}

void AccountService::EndSessionsOf(std::int64_t userId) {
  _book.With([&](AccountBook& book) { book.EndSessionsOf(userId); });
}

std::optional<std::int64_t> AccountService::UserOf(const StudioRequest& request) const {
  return _book.With([&](const AccountBook& book) {
    const auto session = book.SessionsByToken.find(BearerTokenOf(request));
    return session != book.SessionsByToken.end() ? std::optional(session->second.UserId) : std::nullopt;
  });
}

StudioHandler AccountService::ForUser(std::function<StudioReply(std::int64_t, const StudioRequest&)> handler) const {
  return [this, handler = std::move(handler)](const StudioRequest& request) {
    const auto userId = UserOf(request);
    return userId ? handler(*userId, request) : Unauthenticated();
  };
}

}  // namespace quillmoor::host
