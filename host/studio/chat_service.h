#pragma once

#include <atomic>
#include <functional>

#include "host/studio/chat_book.h"
#include "host/studio/studio_server.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::host {

class AccountService;
class BrokerProcess;

// Everything below /im/, and the other players with whom a client chats. A user without a profile is refused as not
// registered until the client creates one. Any thread may call it.
class ChatService {
 public:
  ChatService(StudioServer& server, const AccountService& accounts);

  // From now on changes are announced through the broker, which must outlive the server. What a client misses because
  // it is not subscribed at that moment is not repeated.
  void UseBroker(const BrokerProcess& broker) { _broker = &broker; }

  void AddProfile(std::int64_t user, std::string nickName, std::optional<std::string> avatarUrl = {});
  void SetRelation(std::int64_t user, std::int64_t peer, ChatRelation relation);
  void MakeFriends(std::int64_t user, std::int64_t peer) { SetRelation(user, peer, ChatRelation::Friend); }
  // Adds the group, or replaces the one of that id.
  void PutGroup(const ChatGroup& group);
  void SetText(const std::string& key, const std::string& text);

  // These give the message's id, counted from 1. Type 1 is plain text.
  std::int64_t Send(std::int64_t sender, std::int64_t recipient, const std::string& content, int type = 1);
  std::int64_t SendToGroup(std::int64_t sender, const std::string& groupId, const std::string& content, int type = 1);

  // Makes the user's client pull, as a message does.
  void Wake(std::int64_t user);

  // The newest message that the user has reported as read, or 0.
  std::int64_t ReadProgress(std::int64_t user, const std::string& conversationId);

  // See `ChatBook::Snapshot`.
  json::Value Snapshot() const;
  void Restore(const json::Value& snapshot);

  // Any other change, or many at once. They are announced together.
  void Edit(const std::function<void(ChatBook&)>& edit);

 private:
  Guarded<ChatBook> _book;
  std::atomic<const BrokerProcess*> _broker = nullptr;
};

}  // namespace quillmoor::host
