/*
 * Scrolls content by drag, wheel, inertia and scrollbar. `MeasureTravel` gives the range of
 * positions, on which the normalized position and the limits in `MoveTowards` rest. Drags and the
 * wheel move the content at once; late in the frame `Glide` applies inertia, `FollowScrollbar`
 * updates the bar, and a changed position is reported. The bar answers through its own event,
 * which leads to `SetNormalizedPosition`.
 */
#include "quillmoor/platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/ui/layout.h"
#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::ui {
namespace {

constexpr float kSmallestHandleShare = 0.08f;
constexpr float kUnitsPerNotch = 48;
constexpr float kFrictionPerSecond = 3;
// Decay alone would never bring the speed to zero, so below this many units a second it is set to
// zero.
constexpr float kRestingSpeed = 5;

// How fast the velocity follows the finger; smoothing keeps one uneven frame from deciding a fling.
constexpr float kVelocityResponse = 20;

}  // namespace

void Scrollbar::SetValue(float value) {
  // Compared after clamping, so pushing on past either end raises no event.
  const float previous = _value;
  Reflect(value, _handleShare);
  if (_value != previous) OnValueChanged.Raise(_value);
}

void Scrollbar::Reflect(float value, float visibleShare) {
  _value = std::clamp(value, 0.f, 1.f);
  _handleShare = std::clamp(visibleShare, kSmallestHandleShare, 1.f);
  if (!Handle) return;
  // At value 0.5 and share 0.2 the handle spans 0.4 to 0.6 of the bar.
  Handle->AnchorMin.y = HandleBottom();
  Handle->AnchorMax.y = HandleBottom() + _handleShare;
  Handle->Object().SetActive(_handleShare < 1);
}

// A press on the handle keeps the point where it is held. A press elsewhere centres the handle on
// the pointer at once.
void Scrollbar::OnPointerDown(const PointerEvent& event) {
  _grip = ShareAt(event) - HandleBottom();
  if (_grip >= 0 && _grip <= _handleShare) return;
  _grip = _handleShare / 2;
  OnDrag(event);
}

void Scrollbar::OnDrag(const PointerEvent& event) {
  // A handle as long as the bar has no room to move, and the division below would be by zero.
  if (_handleShare >= 1) return;
  // The inverse of `HandleBottom`: with a share of 0.2 held at 0.1, a pointer at 0.5 gives 0.4 /
  // 0.8 = 0.5.
  const float upward = (ShareAt(event) - _grip) / (1 - _handleShare);
  SetValue(TopDown ? 1 - upward : upward);
}

void Scrollbar::Expose(Properties& properties) {
  properties.Add("handle", Handle).Add("topDown", TopDown);
}

float Scrollbar::HandleBottom() const {
  return (TopDown ? 1 - _value : _value) * (1 - _handleShare);
}

float Scrollbar::ShareAt(const PointerEvent& event) const {
  const Rect bar = Transform().LocalRect();
  return (Transform().WorldToLocal(event.Position).y - bar.Y) / std::max(bar.Height, 1.f);
}

// The content's anchored position is `AtZero - Length * normalized position`.
struct ScrollRect::Travel {
  glm::vec2 AtZero;
  // How far the content overhangs the view on each axis; 0 where it fits.
  glm::vec2 Length;
};

// Measures the content as if its anchored position were zero, so the result does not depend on how
// far it is scrolled. `Content` must be set.
ScrollRect::Travel ScrollRect::MeasureTravel() const {
  const Rect view = View().LocalRect();
  Mapping unmoved = Content->LocalToParent(view);
  unmoved.Origin = Content->AnchorPoint(view);
  const Rect content = unmoved.Bounds(Content->LocalRectIn(view.Size()));
  const glm::vec2 length = glm::max(content.Size() - view.Size(), 0.f);
  // Zero means left edges aligned on x but bottom edges on y, hence the added length. With a view
  // from 0 to 100 and content from -200 to 100, AtZero.y is 200, and an anchored position of 0 is
  // normalized 1, the top.
  return {{view.X - content.X, view.Max().y - content.Max().y + length.y}, length};
}

glm::vec2 ScrollRect::NormalizedPosition() const {
  glm::vec2 position(0, 1);
  if (!Content) return position;
  const Travel travel = MeasureTravel();
  for (const Axis axis : {kHorizontal, kVertical}) {
    if (travel.Length[axis] > 0) {
      position[axis] = (travel.AtZero[axis] - Content->AnchoredPosition[axis]) / travel.Length[axis];
    }
  }
  return position;
}

void ScrollRect::SetNormalizedPosition(float value, Axis axis) {
  if (!Content) return;
  // The travel depends on the content's size, so pending layout has to be settled first.
  RebuildLayout(Object());
  const Travel travel = MeasureTravel();
  Content->AnchoredPosition[axis] = travel.AtZero[axis] - travel.Length[axis] * std::clamp(value, 0.f, 1.f);
  Velocity[axis] = 0;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
  if (Content) Content->AnchoredPosition = position;
}

void ScrollRect::OnBeginDrag(const PointerEvent& event) {
  _dragging = true;
  _pointer = View().WorldToLocal(event.Position);
}

void ScrollRect::OnDrag(const PointerEvent& event) {
  if (!_dragging || !Content) return;
  // Positions are kept in the view's own space, so a scaled view still moves with the pointer.
  const glm::vec2 previous = std::exchange(_pointer, View().WorldToLocal(event.Position));
  _draggedThisFrame += _pointer - previous;
  MoveTowards(Content->AnchoredPosition + _pointer - previous);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
  _dragging = false;
}

void ScrollRect::OnWheel(float notches) {
  if (!Content) return;
  Velocity = {0, 0};
  // A positive notch moves the content down, towards its top, or to the right when scrolling is
  // not vertical.
  const glm::vec2 direction = Vertical ? glm::vec2(0, -1) : glm::vec2(1, 0);
  MoveTowards(Content->AnchoredPosition + direction * notches * kUnitsPerNotch);
}

void ScrollRect::Expose(Properties& properties) {
  properties.Add("content", Content).Add("viewport", Viewport).Add("verticalScrollbar", VerticalScrollbar);
  properties.Add("horizontal", Horizontal).Add("vertical", Vertical);
}

void ScrollRect::OnLateUpdate() {
  if (!Content) return;
  Glide(Time::UnscaledDelta());
  FollowScrollbar();
  const glm::vec2 position = NormalizedPosition();
  // Nothing has been reported at first, so the first update with content always raises the event.
  if (std::exchange(_reported, position) != position) OnValueChanged.Raise(position);
}

void ScrollRect::OnDisable() {
  // Otherwise a drag cut short would still hold the content when the component is enabled again.
  _dragging = false;
  Velocity = {0, 0};
}

void ScrollRect::MoveTowards(glm::vec2 position) {
  const Travel travel = MeasureTravel();
  glm::vec2 allowed = glm::clamp(position, travel.AtZero - travel.Length, travel.AtZero);
  if (!Horizontal) allowed.x = Content->AnchoredPosition.x;
  if (!Vertical) allowed.y = Content->AnchoredPosition.y;
  for (const Axis axis : {kHorizontal, kVertical}) {
    // An axis that is locked or has met an edge loses its speed instead of pushing on in later
    // frames.
    if (allowed[axis] != position[axis]) Velocity[axis] = 0;
  }
  if (allowed != Content->AnchoredPosition) SetContentAnchoredPosition(allowed);
}

// Also pulls content back that has shrunk out of view.
void ScrollRect::Glide(float seconds) {
  const glm::vec2 dragged = std::exchange(_draggedThisFrame, {0, 0});
  if (_dragging) {
    // A finger held still feeds in zeros, so the speed dies away before release and no fling
    // follows. From 0.05 seconds a frame, the frame's own speed replaces the old one entirely.
    if (seconds > 0) Velocity = glm::mix(Velocity, dragged / seconds, std::min(seconds * kVelocityResponse, 1.f));
    return;
  }
  // The exponential makes the slowing the same at any frame rate; about 5% of the speed is left
  // after a second.
  Velocity *= std::exp(-kFrictionPerSecond * seconds);
  if (glm::length(Velocity) < kRestingSpeed) Velocity = {0, 0};
  MoveTowards(Content->AnchoredPosition + Velocity * seconds);
}

void ScrollRect::FollowScrollbar() {
  if (_followed != VerticalScrollbar) {
    _followed = VerticalScrollbar;
    // Drops the subscription to the former bar, which would otherwise go on moving this content.
    _scrollbarMoves.Reset();
  }
  if (!_followed) return;
  const auto upward = [this](float value) { return _followed->TopDown ? 1 - value : value; };
  if (!_scrollbarMoves) {
    _scrollbarMoves = _followed->OnValueChanged.Subscribe([this, upward](float value) {
      if (IsAlive()) SetNormalizedPosition(upward(value), kVertical);
    });
  }
  const float height = View().Size().y;
  const float hidden = MeasureTravel().Length.y;
  // A view 100 high with 300 hidden gives a share of 0.25. `Reflect` raises no event, so this does
  // not come back as a scroll.
  _followed->Reflect(upward(NormalizedPosition().y), hidden > 0 ? height / (height + hidden) : 1);
}

}  // namespace quillmoor::ui
