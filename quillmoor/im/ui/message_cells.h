#pragma once

#include "quillmoor/im/ui/avatar_view_controller.h"
#include "quillmoor/platform/ui/label.h"
#include "quillmoor/platform/ui/layout.h"

// The cells of a conversation. Main thread only.

namespace quillmoor::im {

class IMessageViewController {
 public:
  Event<const ContactPtr&> OnAvatarClicked;

  virtual void SetMessage(const ConversationModel& conv, MessagePtr message) = 0;
  // Null for a sender who is not known.
  virtual void SetContact(ContactPtr contact) = 0;
  // Callers use this spelling: keep it.
  virtual void SetPrferedWidth(float width) = 0;

 protected:
  ~IMessageViewController() = default;
};

// A row with the sender's avatar and a body, on the right for the own user. Its object carries a LayoutElement.
class BaseMessageViewController : public ui::Widget, public IMessageViewController {
 public:
  // Raised by a button on the body, where the template has one.
  Event<SceneObject& /*cell*/, const MessagePtr&> OnContentClicked;

  const MessagePtr& Message() const { return _message; }

  void SetContact(ContactPtr contact) override;
  void SetPrferedWidth(float width) override;
  void Expose(ui::Properties& properties) override;

 protected:
  void OnCreate() override;
  void SetLayoutAlignment(bool isSelf);
  // Gives the label, through its RectSizeLimiter, that share of the room beside the avatar.
  static void LimitWidth(const ui::Label& label, float cellWidth, float share);

  MessagePtr _message;
  Weak<ui::Image> _textBackground;

 private:
  Weak<AvatarViewController> _avatar;
  Weak<ui::RowLayout> _layoutGroup;
  std::vector<Subscription> _clicks;
};

// A speech bubble. For what it cannot show it has the service's text that says so.
class TextMessageViewController final : public BaseMessageViewController {
 public:
  void SetMessage(const ConversationModel& conv, MessagePtr message) override;
  void SetPrferedWidth(float width) override;
  void Expose(ui::Properties& properties) override;

 private:
  Weak<ui::Label> _text;
};

// A card with the title, size and picture of one of the game's own messages.
class CustomMessageMessageViewController final : public BaseMessageViewController {
 public:
  void SetMessage(const ConversationModel& conv, MessagePtr message) override;
  void SetPrferedWidth(float width) override;
  void Expose(ui::Properties& properties) override;

 private:
  void ShowCard(std::string title, glm::ivec2 size);

  Weak<ui::Label> _title;
  RemotePicture _background;
};

}  // namespace quillmoor::im
