#pragma once

#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/ui/input.h"

namespace quillmoor::ui {

// An upright bar whose handle the player drags. Its value runs from 0 at the bottom to 1 at the top, or the other way
// round when it is `TopDown`.
class Scrollbar final : public Widget, public PressHandler, public DragHandler {
 public:
  Event<float> OnValueChanged;
  Weak<RectTransform> Handle;
  bool TopDown = false;

  float Value() const { return _value; }
  void SetValue(float value);

  // Follows what the bar scrolls, without an event. The handle hides when the visible share is the whole.
  void Reflect(float value, float visibleShare);

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent&) override {}
  void OnBeginDrag(const PointerEvent&) override {}
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent&) override {}
  void Expose(Properties& properties) override;

 private:
  float HandleBottom() const;
  float ShareAt(const PointerEvent& event) const;

  float _value = 0;
  float _handleShare = 1;
  float _grip = 0;  // where the handle is held, as a share of the bar
};

// Moves a content rectangle behind a viewport by dragging, inertia and the wheel, and never past its edges.
class ScrollRect : public Widget, public DragHandler, public WheelHandler {
 public:
  // With the normalized position, late in a frame in which that has changed.
  Event<glm::vec2> OnValueChanged;

  Weak<RectTransform> Content;   // a child of the viewport
  Weak<RectTransform> Viewport;  // absent for the scroll rect's own rectangle
  Weak<Scrollbar> VerticalScrollbar;
  bool Horizontal = false;
  bool Vertical = true;
  glm::vec2 Velocity{0, 0};  // units a second

  RectTransform& View() const { return Viewport ? *Viewport : Transform(); }

  // From 0, where the content's left or bottom edge is in view, to 1. Content that fits is at its left and its top.
  glm::vec2 NormalizedPosition() const;
  virtual void SetNormalizedPosition(float value, Axis axis);
  virtual void SetContentAnchoredPosition(glm::vec2 position);

  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  void OnWheel(float notches) override;
  void Expose(Properties& properties) override;

 protected:
  void OnLateUpdate() override;
  void OnDisable() override;

 private:
  struct Travel;
  Travel MeasureTravel() const;
  void MoveTowards(glm::vec2 position);
  void Glide(float seconds);
  void FollowScrollbar();

  bool _dragging = false;
  glm::vec2 _pointer{0, 0};
  glm::vec2 _draggedThisFrame{0, 0};
  std::optional<glm::vec2> _reported;
  Weak<Scrollbar> _followed;
  Subscription _scrollbarMoves;
};

}  // namespace quillmoor::ui
