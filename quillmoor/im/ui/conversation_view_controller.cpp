/*
 * Feeds a recycling list with the messages of one conversation. SetConversation replaces the
 * binding, subscribes to new messages and starts the load. Both sources end in OnNewMessages,
 * which holds live batches back until the load is in, drops repeated ids and grows the list. The
 * list gets its rows through GetObject and ProvideData and gives them back through ReturnObject.
 * Only _binding owns the binding, so replacing or resetting it makes work in flight give up.
 */
#include "quillmoor/im/ui/conversation_view_controller.h"

#include <exception>

#include <fmt/core.h>

#include "quillmoor/im/api/engine_helper.h"
#include "quillmoor/im/contact_controller.h"
#include "quillmoor/im/im_client_controller.h"
#include "quillmoor/im/message_controller.h"
#include "quillmoor/im/ui/message_cells.h"
#include "quillmoor/im/ui/rect_size_limiter.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/ui/properties.h"
#include "quillmoor/platform/ui/window_template.h"

namespace quillmoor::im {
namespace {

// Bounds the load only: live batches can take the list past it, and older messages are not
// fetched.
constexpr int kMessagesLoaded = 500;
constexpr float kScrollbarRoom = 28;

template <class... Components>
void Register() {
  (ComponentClasses::Register<Components>(ClassName(typeid(Components))), ...);
}

}  // namespace

void RegisterChatComponents() {
  Register<ui::RecyclingList, AvatarViewController, ConversationViewController, CustomMessageMessageViewController,
           RectSizeLimiter, TextMessageViewController>();
}

void ConversationViewController::SetConversation(std::shared_ptr<IMClientController> imClientController,
                                                 ConversationPtr conversation) {
  if (!imClientController || !conversation)
    throw Error(ErrorKind::MissingArgument, "There is no conversation to show.");
  // The count goes to 0 before the messages go, so the list never counts rows that ProvideData
  // cannot index.
  _scrollList->SetTotalCount(0);
  _messages.clear();
  _binding = std::make_shared<Binding>();
  _binding->Client = std::move(imClientController);
  _binding->Conversation = std::move(conversation);
  // Listening first leaves no gap after the load's query.
  ListenForMessages();
  Load().Forget();
}

SceneObject& ConversationViewController::GetObject(int index) {
  if (_pool.empty()) {
    auto& made = ui::Clone(*_textMessageTemplate, &Object());
    // Subscribed once, when the cell is made: doing it at each reuse would raise one click several
    // times.
    ui::Find<IMessageViewController>(made, ".").OnAvatarClicked.Add([self = Weak(this)](const ContactPtr& sender) {
      if (self) self->OnAvatarClicked.Raise(sender);
    });
    _pool.emplace_back(&made);
  }
  SceneObject& cell = *_pool.back();
  _pool.pop_back();
  cell.SetName(fmt::format("Message #{}", index));
  return cell;
}

void ConversationViewController::ReturnObject(SceneObject& cell) {
  cell.SetActive(false);
  cell.SetParent(&Object());
  _pool.emplace_back(&cell);
}

void ConversationViewController::ProvideData(SceneObject& cell, int index) {
  const auto message = _messages.at(index);
  const auto client = _binding->Client;
  auto& view = ui::Find<IMessageViewController>(cell, ".");
  view.SetMessage(*_binding->Conversation, message);
  // A list 328 wide gives its cells 300.
  view.SetPrferedWidth(_scrollList->Transform().Size().x - kScrollbarRoom);
  view.SetContact(client->ContactController().GetContact(message->SenderId));
  if (!message->IsRead) client->MessageController().MarkMessageAsRead(message).Forget();
}

void ConversationViewController::Expose(ui::Properties& properties) {
  properties.Add("scrollList", _scrollList).Add("textMessageTemplate", _textMessageTemplate);
}

void ConversationViewController::OnCreate() {
  _scrollList->Source = this;
  EngineHelper::CaptureSyncContext();
}

void ConversationViewController::OnDestroy() {
  // Handlers and the load find the binding expired from here on. The list may already be gone; if
  // not, it is emptied while it still has its source.
  _binding.reset();
  if (!_scrollList) return;
  _scrollList->SetTotalCount(0);
  _scrollList->Source = nullptr;
}

void ConversationViewController::ListenForMessages() {
  // The handler holds the binding weakly, because the binding owns the subscription and a strong
  // reference would close a cycle. The batch is copied for the hop to the main thread, where a
  // batch queued for an earlier conversation is dropped.
  _binding->NewMessages = _binding->Conversation->OnNewMessages.Subscribe(
      [self = Weak(this), binding = std::weak_ptr(_binding)](const ConversationPtr& model, const auto& batch) {
        EngineHelper::Trace(fmt::format("OnNewMessages: {}, total: {}", batch.size(), model->TotalMessageCount.load()));
        EngineHelper::RunOnMainThread([self, binding, batch] {
          if (self && !binding.expired()) self->OnNewMessages(batch);
        });
      });
}

Task<> ConversationViewController::Load() {
  const Weak self(this);
  const std::weak_ptr binding = _binding;
  auto& store = _binding->Client->MessageController();
  const auto load = store.GetRecentMessagesFromConversation(_binding->Conversation->Id, kMessagesLoaded);
  co_await OnMainThread(Settled(load));
  // Checked before the failure, so a load whose conversation was replaced ends silently even if it
  // failed.
  if (!self || binding.expired()) co_return;
  if (const auto failure = load.Failure()) {
    _binding.reset();
    std::rethrow_exception(failure);
  }
  auto messages = load.Get();
  // Held must be without a value before OnNewMessages runs, or the loaded messages would be held
  // too. Loaded ids 1, 2, 3 and held ids 3, 4 show as 1, 2, 3, 4.
  const auto held = *std::exchange(_binding->Held, std::nullopt);
  messages.insert(messages.end(), held.begin(), held.end());
  OnNewMessages(messages);
}

void ConversationViewController::OnNewMessages(const std::vector<MessagePtr>& batch) {
  for (const auto& message : batch) {
    if (_binding->Held) {
      _binding->Held->push_back(message);
    } else if (_binding->ShownIds.insert(message->Id).second) {
      _messages.push_back(message);
    }
  }
  // Equal counts mean that the batch was held, empty or all repeats, and then the scroll position
  // is left alone.
  if (std::ssize(_messages) == _scrollList->TotalCount()) return;
  _scrollList->SetTotalCount(static_cast<int>(_messages.size()));
  _scrollList->RefillCellsFromEnd();
  ScrollToBottom().Forget();
}

Task<> ConversationViewController::ScrollToBottom() {
  co_await EndOfFrame(this);
  if (_scrollList->VerticalScrollbar) _scrollList->VerticalScrollbar->SetValue(1);
}

}  // namespace quillmoor::im
