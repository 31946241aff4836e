/*
 * Binds an avatar image to one contact or group at a time. Setting a model replaces the
 * subscription and draws at once; later changes are brought to the main thread and drawn from the
 * model's current state. Pictures load through a member that can cancel them, and `OnCreate` keeps
 * the template's sprite so that a reset can bring it back.
 */
#include "quillmoor/im/ui/avatar_view_controller.h"

#include "quillmoor/im/api/engine_helper.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/ui/controls.h"
#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::im {
namespace {

constexpr float kOfflineAlpha = 0.1f;

}  // namespace

void AvatarViewController::SetContact(ContactPtr contact) {
  // Binding the same model again is skipped, so it neither resubscribes nor reloads. Null while a
  // group is bound also changes nothing, as `_contact` is null already.
  if (contact != _contact) Bind(std::move(contact), nullptr);
}

void AvatarViewController::SetGroup(GroupPtr group) {
  if (group != _group) Bind(nullptr, std::move(group));
}

void AvatarViewController::SetImageUrl(const std::string& url) {
  if (url.empty()) return;
  // At the size shown: a list of avatars would otherwise hold each picture whole.
  _picture.Show(_avatar, url, ShownSizeOf(*_avatar)).OnDone([](const Task<>& load) {
    if (load.Failure()) LogError("Failed to load image: {}", Describe(load.Failure()));
  });
}

void AvatarViewController::ResetImage() {
  _picture.Cancel();
  // Tests whether `OnCreate` has run, not whether there is a sprite: a stored null is put back
  // too.
  if (_templateSprite) _avatar->Sprite = *_templateSprite;
  _avatar->Color.A = 1;
}

void AvatarViewController::OnAvatarClick() {
  // Copies, since a handler may bind this avatar anew.
  if (_contact) return OnAvatarClicked.Raise(ContactPtr(_contact));
  if (_group) OnGroupAvatarClicked.Raise(GroupPtr(_group));
}

void AvatarViewController::Expose(ui::Properties& properties) {
  properties.Add("avatar", _avatar);
}

void AvatarViewController::OnCreate() {
  EngineHelper::CaptureSyncContext();
  _templateSprite = _avatar->Sprite;
  if (auto* button = Object().GetComponent<ui::Button>()) {
    button->OnClick.Add([self = Weak(this)] {
      if (self) self->OnAvatarClick();
    });
  }
}

void AvatarViewController::Bind(ContactPtr contact, GroupPtr group) {
  _contact = std::move(contact);
  _group = std::move(group);
  _changes.Reset();
  // A change may be raised on a worker. The widget can be gone before the main thread gets to it,
  // hence the weak pointer and the check there.
  const auto onChanged = [self = Weak(this)](const auto&) {
    EngineHelper::RunOnMainThread([self] {
      if (self) self->ShowModel();
    });
  };
  if (_contact) _changes = _contact->OnChanged.Subscribe(onChanged);
  if (_group) _changes = _group->OnChanged.Subscribe(onChanged);
  ShowModel();
}

void AvatarViewController::ShowModel() {
  if (_group) SetImageUrl(_group->AvatarUrl().value_or(""));
  if (!_contact) return;
  const auto contact = _contact->Snapshot();
  SetImageUrl(contact.AvatarUrl.value_or(""));
  const bool away = contact.MasterStatus == ContactMasterStatus::Offline;
  // The user's own avatar is never dimmed, even when its status is Offline.
  _avatar->Color.A = away && contact.RelationType != UserRelationType::Self ? kOfflineAlpha : 1;
}

}  // namespace quillmoor::im
