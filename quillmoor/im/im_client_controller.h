#pragma once

#include <memory>
#include <optional>
#include <string>

#include "quillmoor/im/contact_controller.h"
#include "quillmoor/im/group_controller.h"
#include "quillmoor/im/message_controller.h"

namespace quillmoor::transport {
class MessagingClient;
}

namespace quillmoor::im {

struct IMConfig {
  // Already carries the user's authentication.
  std::shared_ptr<net::HttpClient> HttpClient;
  std::string BaseUrl;
  // The game connects and disconnects it; the chat client only listens.
  std::shared_ptr<transport::MessagingClient> MessagingClient;
  std::int64_t UserId = 0;
};

enum class IMClientState { UnInitialized, Disconnected, Connecting, Connected, NotRegistered, InitializationFailed };
BOOST_DESCRIBE_ENUM(IMClientState, UnInitialized, Disconnected, Connecting, Connected, NotRegistered,
                    InitializationFailed)

// The chat client of one signed-in user: the store, the three controllers, the service's texts, and the subscriptions
// through which the broker wakes it. Any thread may call it. Tasks complete and events are raised on workers, so a
// handler that touches a window goes through EngineHelper::RunOnMainThread.
class IMClientController : public std::enable_shared_from_this<IMClientController> {
 public:
  // Only makes the client and its folder. Call it on the main thread, or else groups will not expire.
  static std::shared_ptr<IMClientController> ConnectAsUser(const IMConfig& config);
  ~IMClientController();

  // Disconnects, loads everything, starts a pull and begins to listen. The state tells how it went. Of calls to this
  // and to `Disconnect` that overlap, the latest decides how the client ends up.
  Task<> Initialize();

  // Stops listening and closes the store. What is cached stays.
  Task<> Disconnect();

  IMClientState State() const;

  im::ContactController& ContactController() const { return *_contactController; }
  im::GroupController& GroupController() const { return *_groupController; }
  im::MessageController& MessageController() const { return *_messageController; }

  // These are absent until loaded.
  std::optional<IMClientSettings> Settings() const { return _settings.Get(); }
  std::shared_ptr<const TextTable> KeyedMessages() const { return _keyedMessages.Get(); }

  // The service's text, or else the key.
  std::string GetLocalizedText(const std::string& key) const;
  std::string GetGameName(std::int32_t appId) const;

  const std::int64_t UserId;
  Event<IMClientState> OnClientStateChanged;

 private:
  class Listener;

  // Counts disconnections, the broker's and our own. Work that has waited goes on only in the epoch in which it began.
  using Epoch = std::uint64_t;

  explicit IMClientController(const IMConfig& config);

  Epoch StopListening();
  Task<> CloseStore(Epoch epoch);
  Task<> AskStore(Task<> (DBManager::*request)(), Epoch epoch);
  Task<> Load(Epoch epoch);
  Task<> LoadSettings();
  Task<> LoadLocalizations();
  Task<> PruneConversations();
  void StartListening(Epoch epoch);
  void DeleteConversationsOfEndedRelations() QM_REQUIRES(_mutex);
  bool IsCurrent(Epoch epoch) const;
  void UpdateClientState(IMClientState newState, Epoch epoch);

  void OnMessagingClientConnected();
  Task<> CatchUp(Epoch epoch);
  void OnMessagingClientDisconnected(const std::string& reason, bool wasConnected);
  void OnMessageReceived(const std::string& message);
  void OnSystemNotification(const std::string& message);
  // Callers use this spelling: keep it.
  void HandleSytemNotification(const Notification& notification);
  void UpdateContactRelationChanged(std::int64_t userId, UserRelationType newRelationType);

  const std::shared_ptr<DBManager> _dbManager;
  const std::shared_ptr<transport::MessagingClient> _messagingClient;
  const MetaClient _metaClient;
  const std::shared_ptr<im::ContactController> _contactController;
  const std::shared_ptr<im::GroupController> _groupController;
  // Set once, by `ConnectAsUser`.
  std::shared_ptr<im::MessageController> _messageController;

  Guarded<std::optional<IMClientSettings>> _settings;
  Guarded<TextTable> _localizations;
  Guarded<std::shared_ptr<const TextTable>> _keyedMessages;

  mutable Mutex _mutex;
  IMClientState _state QM_GUARDED_BY(_mutex) = IMClientState::UnInitialized;
  Epoch _epoch QM_GUARDED_BY(_mutex) = 0;
  std::unique_ptr<Listener> _listener QM_GUARDED_BY(_mutex);
  Subscription _onContactBecomeNonFriend QM_GUARDED_BY(_mutex);
  Subscription _onLeaveGroup QM_GUARDED_BY(_mutex);
};

}  // namespace quillmoor::im
