#include "host/studio/chat_service.h"

#include <algorithm>

#include "host/studio/account_service.h"
#include "host/studio/broker_process.h"

namespace quillmoor::host {
namespace {

using enum ChatRelation;

constexpr int kNotRegistered = 10302;

struct Call {
  ChatBook& Book;
  std::int64_t User;
  const json::Value& Body;
};

json::Value ContactJson(const Call& call, std::int64_t peer) {
  const auto& profile = *call.Book.FindProfile(peer);
  return json::Object{{"userId", peer},
                      {"nickName", profile.NickName},
                      {"avatar", profile.Avatar},
                      {"masterStatus", profile.MasterStatus},
                      {"relationType", static_cast<int>(call.Book.RelationOf(call.User, peer))}};
}

json::Value ContactsJson(const Call& call, const std::vector<std::int64_t>& users) {
  json::Array contacts;
  for (const auto user : users) {
    if (call.Book.FindProfile(user)) contacts.push_back(ContactJson(call, user));
  }
  return json::Object{{"contacts", std::move(contacts)}};
}

std::vector<std::int64_t> UserIdsOf(const Call& call) {
  std::vector<std::int64_t> users;
  for (const auto& id : call.Body["userIds"].AsArray()) users.push_back(id.AsInt64());
  return users;
}

json::Value GetAllContacts(const Call& call) {
  return ContactsJson(call, call.Book.PeersOf(call.User));
}

json::Value GetContactsByIds(const Call& call) {
  return ContactsJson(call, UserIdsOf(call));
}

// What a request makes of a relation. One that it does not list stays as it is.
using Transitions = std::initializer_list<std::pair<ChatRelation, ChatRelation>>;

constexpr Transitions kAdd = {{None, Asked}, {AskedByPeer, Friend}, {Declined, Asked}, {DeclinedByPeer, Asked}};
constexpr Transitions kAccept = {{AskedByPeer, Friend}};
constexpr Transitions kDecline = {{AskedByPeer, Declined}};
constexpr Transitions kRemove = {{Friend, None}};
constexpr Transitions kBlock = {{None, Blocked},     {Asked, Blocked},          {AskedByPeer, Blocked},
                                {Declined, Blocked}, {DeclinedByPeer, Blocked}, {Friend, Blocked}};
constexpr Transitions kUnblock = {{Blocked, None}};

int Apply(const Call& call, std::int64_t peer, Transitions transitions) {
  const auto before = call.Book.RelationOf(call.User, peer);
  for (const auto& [from, to] : transitions) {
    if (from == before && call.Book.FindProfile(peer)) call.Book.SetRelation(call.User, peer, to);
  }
  return static_cast<int>(call.Book.RelationOf(call.User, peer));
}

template <const Transitions& transitions>
json::Value ChangeOne(const Call& call) {
  return json::Object{{"relationType", Apply(call, call.Body["userId"].AsInt64(), transitions)}};
}

template <const Transitions& transitions>
json::Value ChangeMany(const Call& call) {
  json::Array relations;
  for (const auto peer : UserIdsOf(call)) {
    relations.push_back(json::Object{{"userId", peer}, {"relation", Apply(call, peer, transitions)}});
  }
  return json::Object{{"currentRelations", std::move(relations)}};
}

json::Value FetchMyProfile(const Call& call) {
  return json::Object{{"profile", ContactJson(call, call.User)},
                      {"profileLastUpdate", call.Book.FindProfile(call.User)->LastUpdate.ToIso8601()}};
}

json::Value PutProfile(const Call& call) {
  const auto* earlier = call.Book.FindProfile(call.User);
  auto profile = earlier ? *earlier : ChatProfile{};
  if (const auto* name = call.Body.Find("nickName")) profile.NickName = name->AsString();
  if (const auto* avatar = call.Body.Find("avatarUrl")) profile.Avatar = avatar->AsString();
  profile.LastUpdate = Instant::UtcNow();
  call.Book.PutProfile(call.User, std::move(profile));
  return FetchMyProfile(call);
}

json::Value UpdateMasterStatus(const Call& call) {
  auto profile = *call.Book.FindProfile(call.User);
  profile.MasterStatus = call.Body["masterStatus"].AsInt64();
  call.Book.PutProfile(call.User, profile);
  return json::Object{{"masterStatus", profile.MasterStatus}};
}

json::Value ListAvailableAvatars(const Call& call) {
  return json::Object{{"avatars", call.Book.Avatars}};
}

json::Value GroupsJson(const Call& call, const std::function<bool(const ChatGroup&)>& isWanted) {
  json::Array groups;
  for (const auto& [id, group] : call.Book.Groups()) {
    if (!isWanted(group)) continue;
    groups.push_back(json::Object{{"groupId", id},
                                  {"name", group.Name},
                                  {"owner", group.Owner},
                                  {"members", json::Array(group.Members.begin(), group.Members.end())}});
    if (group.ValidTil) groups.back().Set("validTil", group.ValidTil->ToIso8601());
  }
  return json::Object{{"groups", std::move(groups)}};
}

json::Value ListMyGroups(const Call& call) {
  return GroupsJson(call, [&](const ChatGroup& group) { return std::ranges::count(group.Members, call.User) > 0; });
}

json::Value GetGroupInfo(const Call& call) {
  const auto& ids = call.Body["groupIds"].AsArray();
  return GroupsJson(call, [&](const ChatGroup& group) { return std::ranges::count(ids, json::Value(group.Id)) > 0; });
}

json::Value FetchRecentMessages(const Call& call) {
  return call.Book.Page(call.User, call.Body["cursor"].AsInt64(), call.Body["withConversationProgress"].AsBool());
}

json::Value MarkMessagesRead(const Call& call) {
  call.Book.MarkRead(call.User, call.Body["conversationId"].AsString(), call.Body["readMessageId"].AsInt64());
  return {};
}

json::Value FetchLocalizations(const Call& call) {
  return json::Object{{"localizations", call.Book.Texts}};
}

json::Value FetchSettings(const Call&) {
  return json::Object{{"maxFriendOrBlacklistCount", 2000}, {"profileUpdateIntervalSeconds", 0}};
}

struct Operation {
  const char* Path;
  json::Value (*Answer)(const Call&);
  const char* Method = "POST";
  bool NeedsProfile = true;
};

constexpr Operation kOperations[] = {
    {"/im/Contact/GetAllContacts", GetAllContacts},
    {"/im/Contact/GetContactsByIds", GetContactsByIds},
    {"/im/Contact/AddFriend", ChangeOne<kAdd>},
    {"/im/Contact/DeclineFriendRequest", ChangeOne<kDecline>},
    {"/im/Contact/RemoveFriend", ChangeOne<kRemove>},
    {"/im/Contact/BlockContact", ChangeOne<kBlock>},
    {"/im/Contact/UnblockContact", ChangeOne<kUnblock>},
    {"/im/Contact/BatchAcceptFriendRequest", ChangeMany<kAccept>},
    {"/im/Contact/BatchDeclineFriendRequest", ChangeMany<kDecline>},
    {"/im/Profile/FetchMyProfile", FetchMyProfile},
    {.Path = "/im/Profile/CreateProfile", .Answer = PutProfile, .NeedsProfile = false},
    {"/im/Profile/UpdateMyProfile", PutProfile},
    {"/im/Profile/UpdateMasterStatus", UpdateMasterStatus},
    {.Path = "/im/Profile/ListAvailableAvatars", .Answer = ListAvailableAvatars, .NeedsProfile = false},
    {"/im/Group/ListMyGroups", ListMyGroups},
    {"/im/Group/GetGroupInfo", GetGroupInfo},
    {.Path = "/im/Message/FetchRecentMessages", .Answer = FetchRecentMessages, .NeedsProfile = false},
    {"/im/Message/MarkMessagesRead", MarkMessagesRead},
    {"/im/Meta/FetchLocalizations", FetchLocalizations, "GET"},
    {"/im/Meta/FetchSettings", FetchSettings, "GET"},
};

StudioReply Serve(const Operation& operation, const Call& call) {
  if (operation.NeedsProfile && !call.Book.FindProfile(call.User)) {
    return StudioReply::ServiceError(kNotRegistered, "user not registered");
  }
  return StudioReply::Json(operation.Answer(call));
}

}  // namespace

ChatService::ChatService(StudioServer& server, const AccountService& accounts) {
  for (const auto& operation : kOperations) {
    const auto serve = [this, &operation](std::int64_t user, const StudioRequest& request) {
      StudioReply reply;
      Edit([&](ChatBook& book) { reply = Serve(operation, {book, user, request.Json()}); });
      return reply;
    };
    server.Route(operation.Method, operation.Path, accounts.ForUser(serve));
  }
}

void ChatService::AddProfile(std::int64_t user, std::string nickName, std::optional<std::string> avatarUrl) {
  Edit([&](ChatBook& book) {
    book.PutProfile(user, {.NickName = nickName, .Avatar = avatarUrl, .LastUpdate = Instant::UtcNow()});
  });
}

void ChatService::SetRelation(std::int64_t user, std::int64_t peer, ChatRelation relation) {
  Edit([&](ChatBook& book) { book.SetRelation(user, peer, relation); });
}

void ChatService::PutGroup(const ChatGroup& group) {
  Edit([&](ChatBook& book) { book.PutGroup(group); });
}

void ChatService::SetText(const std::string& key, const std::string& text) {
  Edit([&](ChatBook& book) { book.Texts.Set(key, text); });
}

std::int64_t ChatService::Send(std::int64_t sender, std::int64_t recipient, const std::string& content, int type) {
  std::int64_t id = 0;
  Edit([&](ChatBook& book) { id = book.Send(sender, recipient, content, type); });
  return id;
}

std::int64_t ChatService::SendToGroup(std::int64_t sender, const std::string& groupId, const std::string& content,
                                      int type) {
  std::int64_t id = 0;
  Edit([&](ChatBook& book) { id = book.SendToGroup(sender, groupId, content, type); });
  return id;
}

void ChatService::Wake(std::int64_t user) {
  Edit([&](ChatBook& book) { book.Wake(user); });
}

std::int64_t ChatService::ReadProgress(std::int64_t user, const std::string& conversationId) {
  return _book.With([&](ChatBook& book) { return book.ReadProgress(user, conversationId); });
}

json::Value ChatService::Snapshot() const {
  return _book.With([](const ChatBook& book) { return book.Snapshot(); });
}

void ChatService::Restore(const json::Value& snapshot) {
  _book.With([&](ChatBook& book) { book.Restore(snapshot); });
}

void ChatService::Edit(const std::function<void(ChatBook&)>& edit) {
  const auto outbox = _book.With([&](ChatBook& book) {
    edit(book);
    return std::exchange(book.Outbox, {});
  });
  if (const auto* broker = _broker.load(); broker && !outbox.empty()) broker->Publish(outbox);
}

}  // namespace quillmoor::host
