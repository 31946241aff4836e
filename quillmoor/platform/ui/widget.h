#pragma once

#include <typeinfo>

#include "quillmoor/platform/engine/scene.h"
#include "quillmoor/platform/ui/geometry.h"

// The base of all widgets, their rectangles, and finding them by path. Like everything in this folder: main thread
// only.

namespace quillmoor::ui {

class Properties;
class RectTransform;

// A component that templates can set up and that `Clone` can copy.
class Widget : public Component {
 public:
  // Lists the members that a template may set and that a copy takes over (see properties.h).
  virtual void Expose(Properties& /*properties*/) {}

  RectTransform& Transform() const;
};

// Where an object lies in its parent. The anchors are shares of the parent's rectangle and the pivot a share of its
// own; local points count from the pivot, and world points are screen pixels.
class RectTransform final : public Widget {
 public:
  glm::vec2 AnchorMin{0.5f, 0.5f};
  glm::vec2 AnchorMax{0.5f, 0.5f};
  glm::vec2 Pivot{0.5f, 0.5f};
  glm::vec2 AnchoredPosition{0, 0};  // of the pivot, from the point between the anchors that corresponds to it
  glm::vec2 SizeDelta{100, 100};     // the size beyond the span of the anchors
  glm::vec3 LocalScale{1, 1, 1};
  glm::vec3 LocalEulerAngles{0, 0, 0};  // degrees; widgets turn about z only

  glm::vec2 Size() const;
  Rect LocalRect() const { return LocalRectIn(ParentSize()); }

  // Keeps the anchors and the pivot.
  void SetSize(Axis axis, float size);

  // The pivot, from the parent's pivot.
  glm::vec3 LocalPosition() const;
  void SetLocalPosition(glm::vec3 position);

  // The lower-left corner from the lower-left anchor, and the same for the upper right. Setting one keeps the other.
  glm::vec2 OffsetMin() const { return AnchoredPosition - SizeDelta * Pivot; }
  glm::vec2 OffsetMax() const { return OffsetMin() + SizeDelta; }
  void SetOffsetMin(glm::vec2 offset) { SetOffsets(offset, OffsetMax()); }
  void SetOffsets(glm::vec2 min, glm::vec2 max);

  Mapping LocalToWorld() const;
  Rect WorldRect() const { return LocalToWorld().Bounds(LocalRect()); }

  // The pivot itself when a scale is zero.
  glm::vec2 WorldToLocal(glm::vec2 point) const;

  // For walks down the tree, which know the parent's local rectangle already.
  Rect LocalRectIn(glm::vec2 parentSize) const;
  Mapping LocalToParent(const Rect& parent) const;
  glm::vec2 AnchorPoint(const Rect& parent) const;  // where the anchored position counts from

  void Expose(Properties& properties) override;

 private:
  const RectTransform* Parent() const;
  glm::vec2 ParentSize() const;
  Rect ParentRect() const;

  float _localZ = 0;
};

// The object's rectangle, added when it has none.
RectTransform& RectOf(SceneObject& object);

// The object at a path below `root`, in which ".." is a parent and "." the object itself. Throws NotFound.
SceneObject& Child(SceneObject& root, std::string_view path);

namespace detail {

[[noreturn]] void ThrowNoComponent(const SceneObject& object, const std::type_info& type);

}  // namespace detail

// The T on the object at that path. Throws NotFound.
template <class T>
T& Find(SceneObject& root, std::string_view path) {
  SceneObject& object = Child(root, path);
  T* component = object.GetComponent<T>();
  if (!component) detail::ThrowNoComponent(object, typeid(T));
  return *component;
}

}  // namespace quillmoor::ui
