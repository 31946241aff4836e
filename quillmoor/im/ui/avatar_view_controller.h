#pragma once

#include "quillmoor/im/store/models.h"
#include "quillmoor/im/ui/remote_picture.h"

namespace quillmoor::im {

// Shows the picture of one contact or one group, dims a contact who is offline, and follows the model's changes. A
// button on the same object makes it clickable. Main thread only.
class AvatarViewController final : public ui::Widget {
 public:
  Event<const ContactPtr&> OnAvatarClicked;
  Event<const GroupPtr&> OnGroupAvatarClicked;

  // Null only unbinds: the image keeps what it shows.
  void SetContact(ContactPtr contact);
  void SetGroup(GroupPtr group);
  const ContactPtr& Contact() const { return _contact; }

  // An empty URL changes nothing.
  void SetImageUrl(const std::string& url);
  // Back to the template's image; pictures on their way are dropped.
  void ResetImage();

  void OnAvatarClick();
  void Expose(ui::Properties& properties) override;

 private:
  void OnCreate() override;
  void Bind(ContactPtr contact, GroupPtr group);
  void ShowModel();

  Weak<ui::Image> _avatar;
  // Absent before `OnCreate`, and null where the template has a plain colour.
  std::optional<ui::Sprite> _templateSprite;
  RemotePicture _picture;
  ContactPtr _contact;
  GroupPtr _group;
  Subscription _changes;
};

}  // namespace quillmoor::im
