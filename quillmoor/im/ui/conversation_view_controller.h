#pragma once

#include <set>
#include <vector>

#include "quillmoor/im/store/models.h"
#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/ui/recycling_list.h"

namespace quillmoor::im {

// Lets templates, such as "Chat/Conversation", name the chat components. Call it once in a run of the app.
void RegisterChatComponents();

// Shows the newest messages of one conversation, appends those that arrive, and marks a message read when its cell is
// filled. Main thread only.
class ConversationViewController final : public ui::Widget, public ui::CellSource {
 public:
  // With the sender, whichever cell was clicked.
  Event<const ContactPtr&> OnAvatarClicked;

  // Loads in the background, and logs a failure. Whatever was bound before is dropped.
  void SetConversation(std::shared_ptr<IMClientController> imClientController, ConversationPtr conversation);
  const std::vector<MessagePtr>& Messages() const { return _messages; }

  SceneObject& GetObject(int index) override;
  void ReturnObject(SceneObject& cell) override;
  void ProvideData(SceneObject& cell, int index) override;
  void Expose(ui::Properties& properties) override;

 private:
  // One call of SetConversation. Work in flight holds it weakly.
  struct Binding {
    std::shared_ptr<IMClientController> Client;
    ConversationPtr Conversation;
    Subscription NewMessages;
    std::set<std::int64_t> ShownIds;
    // Batches that came during the load; absent once that is in.
    std::optional<std::vector<MessagePtr>> Held = std::vector<MessagePtr>();
  };

  void OnCreate() override;
  void OnDestroy() override;
  void ListenForMessages();
  Task<> Load();
  void OnNewMessages(const std::vector<MessagePtr>& batch);
  Task<> ScrollToBottom();

  Weak<ui::RecyclingList> _scrollList;
  // Every row is made from it, whatever the message's type.
  Weak<SceneObject> _textMessageTemplate;
  std::shared_ptr<Binding> _binding;
  std::vector<MessagePtr> _messages;
  std::vector<Weak<SceneObject>> _pool;
};

}  // namespace quillmoor::im
