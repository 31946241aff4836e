/*
 * Ties the contact, group and message controllers of one user to the local store and to the
 * broker's messages. Initialize stops listening, closes the store, reopens it, loads everything,
 * deletes conversations that no longer belong to a contact or group, and then listens again. The
 * epoch is a counter that rises with every Initialize, Disconnect and lost connection; work
 * started under an older number sees that it has been overtaken and stops before it changes the
 * state. The mutex guards the epoch, the state and the listener together.
 */
#include "quillmoor/im/im_client_controller.h"

#include <algorithm>

#include "quillmoor/im/api/engine_helper.h"
#include "quillmoor/im/store/data_mapper.h"
#include "quillmoor/im/store/db_manager.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/transport/messaging/messaging_client.h"

namespace quillmoor::im {
namespace {

constexpr int kUserNotRegistered = 10302;
constexpr std::string_view kKeyedPrefix = "keyed_";

// Contacts with these relations keep their conversations when PruneConversations runs, blocked
// ones included. A contact with a relation not listed here, such as None, is left out of the ids
// to keep.
constexpr UserRelationType kConversationFromContactToKeep[] = {UserRelationType::Self,
                                                               UserRelationType::Friend,
                                                               UserRelationType::Follow,
                                                               UserRelationType::BlockFriendRequest,
                                                               UserRelationType::BlockFriendRequestByPeer,
                                                               UserRelationType::Block,
                                                               UserRelationType::BlockByPeer};

bool IsUnregistered(const std::exception_ptr& failure) {
  const auto* refusal = ErrorAs<services::ApiException>(failure);
  return refusal && refusal->Result().Error == kUserNotRegistered;
}

template <class Record>
Record Parse(const std::optional<std::string>& text) {
  return Present(json::Read<std::optional<Record>>(text.value_or("")), "content");
}

// A handler that does not keep its owner alive, and does nothing once that is gone.
template <class Owner, class F>
auto WhileAlive(std::weak_ptr<Owner> owner, F handle) {
  return [owner = std::move(owner), handle](const auto&... args) {
    // The shared pointer is held during the call, so the owner cannot be destroyed while it is
    // handling the event.
    if (const auto alive = owner.lock()) handle(*alive, args...);
  };
}

}  // namespace

// The two topics and the broker's connection events, for as long as it lives.
class IMClientController::Listener {
 public:
  // The hooks take a weak pointer to the client, so the client must already be owned by a shared
  // pointer when a listener is made. Its constructor would be too early.
  explicit Listener(IMClientController& client)
      : _messagingClient(client._messagingClient),
        _messageReceiver(_messagingClient->OpenSubscribingConnection(fmt::format("im/message/{0}", client.UserId))),
        _systemNotificationReceiver(
            _messagingClient->OpenSubscribingConnection(fmt::format("im/system/{0}", client.UserId))) {
    const auto hook = [&](auto& event, auto handle) {
      _hooks.push_back(event.Subscribe(WhileAlive(client.weak_from_this(), handle)));
    };
    hook(_messageReceiver->OnReceiveStringMessage,
         [](IMClientController& self, const std::string& message, const auto&) { self.OnMessageReceived(message); });
    hook(_systemNotificationReceiver->OnReceiveStringMessage,
         [](IMClientController& self, const std::string& message, const auto&) { self.OnSystemNotification(message); });
    hook(_messagingClient->OnDisConnect, [](IMClientController& self, net::MqttReason reason, bool wasConnected) {
      self.OnMessagingClientDisconnected(net::NameOf(reason), wasConnected);
    });
    hook(_messagingClient->OnConnectionSuccess, [](IMClientController& self) { self.OnMessagingClientConnected(); });
  }

  ~Listener() {
    // The hooks go first, so that events caused by ending the connections no longer reach the
    // client.
    _hooks.clear();
    // The game may have disposed of the messaging client first.
    LogFailureOf([this] {
      _messagingClient->TerminateConnection(*_messageReceiver);
      _messagingClient->TerminateConnection(*_systemNotificationReceiver);
    });
  }

 private:
  const std::shared_ptr<transport::MessagingClient> _messagingClient;
  const std::shared_ptr<transport::MessagingReceiver> _messageReceiver;
  const std::shared_ptr<transport::MessagingReceiver> _systemNotificationReceiver;
  std::vector<Subscription> _hooks;
};

std::shared_ptr<IMClientController> IMClientController::ConnectAsUser(const IMConfig& config) {
  App::RequireMainThread("IMClientController::ConnectAsUser");
  if (!config.HttpClient || !config.MessagingClient) {
    throw Error(ErrorKind::MissingArgument, "The chat client needs an HTTP client and a messaging client.");
  }
  EngineHelper::CaptureSyncContext();
  const std::shared_ptr<IMClientController> client(new IMClientController(config));
  // Made in a second step because it takes the client as a shared pointer, which does not exist
  // until the constructor has returned.
  client->_messageController = im::MessageController::Create(
      client->_dbManager, client, std::make_unique<MessageClient>(config.BaseUrl, config.HttpClient));
  return client;
}

IMClientController::IMClientController(const IMConfig& config)
    : UserId(config.UserId),
      _dbManager(DBManager::OpenDBForUser(UserId)),
      _messagingClient(config.MessagingClient),
      _metaClient(config.BaseUrl, config.HttpClient),
      _contactController(std::make_shared<im::ContactController>(
          _dbManager, std::make_unique<ContactClient>(config.BaseUrl, config.HttpClient),
          std::make_unique<ProfileClient>(config.BaseUrl, config.HttpClient))),
      _groupController(std::make_shared<im::GroupController>(
          _contactController, std::make_unique<GroupClient>(config.BaseUrl, config.HttpClient))) {}

// Defined here because destroying the listener needs its complete class, which the header does not
// have.
IMClientController::~IMClientController() = default;

// A failed load is not thrown to the caller but ends in a state, either NotRegistered or
// InitializationFailed. If a second call raises the epoch from 1 to 2 while the first is loading,
// the first may fail on the closed store; it finds that 1 is no longer current and leaves quietly.
Task<> IMClientController::Initialize() {
  const auto self = shared_from_this();
  const auto epoch = StopListening();
  co_await CloseStore(epoch);
  auto outcome = IMClientState::Connected;
  try {
    co_await Load(epoch);
    StartListening(epoch);
  } catch (...) {
    // The call that took over has closed the store under this one, which is no failure to report.
    if (!IsCurrent(epoch)) co_return;
    const auto failure = std::current_exception();
    outcome = IsUnregistered(failure) ? IMClientState::NotRegistered : IMClientState::InitializationFailed;
    if (!IsUnregistered(failure)) LogError("Failed to initialize IMClientController: {0}", Describe(failure));
  }
  UpdateClientState(outcome, epoch);
}

Task<> IMClientController::Disconnect() {
  // Listening stops within the call itself, before the returned task is awaited.
  return CloseStore(StopListening());
}

IMClientController::Epoch IMClientController::StopListening() {
  const Lock lock(_mutex);
  // The listener goes and the epoch rises under one lock, so no other thread sees an old epoch
  // without its listener.
  _listener.reset();
  return ++_epoch;
}

Task<> IMClientController::CloseStore(Epoch epoch) {
  const auto self = shared_from_this();
  co_await AskStore(&DBManager::CloseAsync, epoch);
  UpdateClientState(IMClientState::Disconnected, epoch);
}

// Under the lock, so that the request of a call that is overtaken never queues behind that of the later one.
Task<> IMClientController::AskStore(Task<> (DBManager::*request)(), Epoch epoch) {
  const Lock lock(_mutex);
  // An overtaken call gets a finished task instead of an error, so it cannot tell from this that
  // the store was not asked. Load therefore checks the epoch again afterwards.
  return epoch == _epoch ? (*_dbManager.*request)() : CompletedTask();
}

// A store that SQLite finds damaged only once a table is read starts afresh then, and the load goes on on the empty
// one.
Task<> IMClientController::Load(Epoch epoch) {
  const auto self = shared_from_this();
  co_await AskStore(&DBManager::InitializeAsync, epoch);
  if (!IsCurrent(epoch)) co_return;
  // These four do not wait for each other. The groups come after them because they need the own
  // profile, and pruning comes last because a contact or group not yet loaded would lose its
  // messages.
  co_await WhenAll(std::vector{_contactController->Initialize(), _messageController->Initialize(), LoadSettings(),
                               LoadLocalizations()});
  co_await _groupController->Initialize();
  if (IsCurrent(epoch)) co_await PruneConversations();
}

Task<> IMClientController::LoadSettings() {
  const auto self = shared_from_this();
  _settings.Set(co_await _metaClient.FetchSettingsAsync());
}

Task<> IMClientController::LoadLocalizations() {
  const auto self = shared_from_this();
  auto texts = Present((co_await _metaClient.FetchLocalizationsAsync()).Localizations, "localizations");
  auto keyed = std::make_shared<TextTable>();
  for (const auto& [key, text] : texts) {
    // A text under "keyed_hello" also goes into the second table as "hello", while the first table
    // keeps the full key. Both are filled before they are set, so readers do not see half a table.
    if (key.starts_with(kKeyedPrefix)) keyed->emplace(key.substr(kKeyedPrefix.size()), text);
  }
  _localizations.Set(std::move(texts));
  _keyedMessages.Set(std::move(keyed));
}

Task<> IMClientController::PruneConversations() {
  std::vector<std::int64_t> userIds;
  for (const auto& contact : _contactController->GetAllContacts(false)) {
    if (std::ranges::count(kConversationFromContactToKeep, contact->RelationType())) userIds.push_back(contact->UserId);
  }
  std::vector<std::string> groupIds;
  for (const auto& group : _groupController->GetAllGroups()) groupIds.push_back(group->GroupId);
  return _messageController->DeleteMessagesExceptFrom(std::move(userIds), std::move(groupIds));
}

void IMClientController::StartListening(Epoch epoch) {
  if (!IsCurrent(epoch)) return;
  EngineHelper::Trace(fmt::format("Start listening to messages for user {0}", UserId));
  const Lock lock(_mutex);
  // The check is repeated under the lock, because another call may have taken over since the first
  // one. Without it, a listener could outlive the Disconnect meant to end it.
  if (epoch != _epoch) return;
  // Subscribed only after the load, whose pruning has already dealt with relations that ended
  // earlier. From here on, each ending deletes its own conversation.
  DeleteConversationsOfEndedRelations();
  _listener = std::make_unique<Listener>(*this);
}

void IMClientController::DeleteConversationsOfEndedRelations() {
  const std::weak_ptr messages = _messageController;
  _onContactBecomeNonFriend = _contactController->OnContactBecomeNonFriend.Subscribe(
      WhileAlive(messages, [](im::MessageController& controller, const ContactPtr& contact) {
        controller.DeleteMessagesFromUser(contact->UserId).Forget();
      }));
  _onLeaveGroup = _groupController->OnLeaveGroup.Subscribe(
      WhileAlive(messages, [](im::MessageController& controller, const GroupPtr& group) {
        controller.DeleteMessagesFromGroup(group->GroupId).Forget();
      }));
}

IMClientState IMClientController::State() const {
  const Lock lock(_mutex);
  return _state;
}

bool IMClientController::IsCurrent(Epoch epoch) const {
  const Lock lock(_mutex);
  return epoch == _epoch;
}

void IMClientController::UpdateClientState(IMClientState newState, Epoch epoch) {
  {
    const Lock lock(_mutex);
    // A stale epoch is tested first and leaves the state untouched. An unchanged state raises no
    // event. The lock ends before the event, so a subscriber may ask for the state.
    if (epoch != _epoch || std::exchange(_state, newState) == newState) return;
  }
  EngineHelper::Trace(fmt::format("Client state changed to {0}", EnumName(newState)));
  OnClientStateChanged.Raise(newState);
}

std::string IMClientController::GetLocalizedText(const std::string& key) const {
  return _localizations.With([&](const TextTable& texts) {
    const auto entry = texts.find(key);
    // A key without a text is returned as it is, so an unknown app 42 is shown as "app_42".
    return entry == texts.end() ? key : entry->second;
  });
}

std::string IMClientController::GetGameName(std::int32_t appId) const {
  return GetLocalizedText(fmt::format("app_{0}", appId));
}

void IMClientController::OnMessagingClientConnected() {
  Epoch epoch = 0;
  {
    const Lock lock(_mutex);
    // Ignores connections made before listening starts or while the state is not Disconnected; the
    // load has brought those up to date. The epoch is read under the same lock as the state it
    // belongs to.
    if (!_listener || _state != IMClientState::Disconnected) return;
    epoch = _epoch;
  }
  EngineHelper::Trace("Messaging client reconnected");
  CatchUp(epoch).Forget();
}

// Brings contacts and groups up to date, prunes, and fetches messages before Connected is
// announced. Another loss of connection raises the epoch, so a run begun at 5 stops once it reads
// 6 and leaves the rest to the next reconnect. If a step throws, the state stays Disconnected.
Task<> IMClientController::CatchUp(Epoch epoch) {
  const auto self = shared_from_this();
  co_await _contactController->RefreshContacts();
  // Against a stale list, pruning would delete the messages of a group that was joined meanwhile.
  co_await _groupController->Initialize();
  if (!IsCurrent(epoch)) co_return;
  co_await PruneConversations();
  if (!IsCurrent(epoch)) co_return;
  _messageController->FetchMessages(true);
  UpdateClientState(IMClientState::Connected, epoch);
}

void IMClientController::OnMessagingClientDisconnected(const std::string& reason, bool wasConnected) {
  Epoch epoch = 0;
  {
    const Lock lock(_mutex);
    if (!_listener) return;
    // The new epoch overtakes a catch-up still running from the last reconnect, so it cannot
    // report Connected after this. The listener stays, since it has to hear the next connection.
    epoch = ++_epoch;
  }
  EngineHelper::Trace(fmt::format("Messaging client disconnected: {0}, {1}", reason, wasConnected ? "True" : "False"));
  UpdateClientState(IMClientState::Disconnected, epoch);
}

void IMClientController::OnMessageReceived(const std::string& message) {
  EngineHelper::Trace("Received message: " + LoggedPayload(message));
  // The payload is used for the trace alone. Its arrival is the signal to fetch, and the messages
  // come from that fetch.
  _messageController->FetchMessages(false);
}

void IMClientController::OnSystemNotification(const std::string& message) {
  // The handling is inside the try as well, so an exception from a bad notification is logged and
  // does not travel back into the broker's event. The next notification is handled as usual.
  try {
    const auto notification = Parse<Notification>(message);
    EngineHelper::Trace(fmt::format("Received System Notification: {0}", EnumName(notification.Type)));
    HandleSytemNotification(notification);
  } catch (const std::exception& error) {
    LogError("Failed to parse system notification: {}, {}", error.what(), LoggedPayload(message));
  }
}

// For contacts and groups the notification mainly says whom to look up again; the new values come
// from the service. Types without a case are ignored.
void IMClientController::HandleSytemNotification(const Notification& notification) {
  switch (notification.Type) {
    case NotificationType::UserRelationChanged: {
      const auto change = Parse<UserRelationChangedNotificationContent>(notification.Content);
      return UpdateContactRelationChanged(change.UserId, change.CurrentRelationship);
    }
    case NotificationType::UserStatusChanged: {
      const auto change = Parse<UserStatusChangedNotificationContent>(notification.Content);
      return _contactController->UpdateContactInfo({change.UserId});
    }
    case NotificationType::ConversationReadProgressUpdate: {
      const auto [id, readMessageId] = Parse<ConversationReadProgressUpdateNotificationContent>(notification.Content);
      if (id) _messageController->UpdateConversationProgress(*id, readMessageId);
      return;
    }
    case NotificationType::GroupMetadataChanged: {
      const auto change = Parse<GroupMetadataChangedNotificationContent>(notification.Content);
      return _groupController->UpdateGroupInfo({Present(change.GroupId, "groupId")});
    }
    default:
      return;
  }
}

void IMClientController::UpdateContactRelationChanged(std::int64_t userId, UserRelationType newRelationType) {
  const auto contact = _contactController->GetContact(userId);
  // The cached relation must be read before the refetch below replaces it. Friend to None deletes
  // the conversation, while a mere request that ends in None keeps its messages, as does a user
  // who is not cached. The new relation is not written to the cache here but arrives with the
  // refetch.
  if (newRelationType == UserRelationType::None && contact && contact->IsFriendOrFollowed()) {
    _messageController->DeleteMessagesFromUser(userId).Forget();
  }
  _contactController->UpdateContactInfo({userId});
}

}  // namespace quillmoor::im
