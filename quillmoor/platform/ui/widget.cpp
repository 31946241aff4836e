/*
 * Works out where widgets lie from their anchors, pivots and parents, and finds objects by path.
 * No result is stored: each answer walks up through the parents again, so a changed member takes
 * effect at once. A parent without a rectangle ends the walk, and its child then counts as a root.
 */
#include "quillmoor/platform/ui/widget.h"

#include <cmath>

#include <fmt/core.h>
#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::ui {

RectTransform& Widget::Transform() const {
  return RectOf(Object());
}

glm::vec2 RectTransform::Size() const {
  // With equal anchors the parent contributes nothing to the size, so the walk up is skipped.
  return AnchorMin == AnchorMax ? SizeDelta : LocalRect().Size();
}

void RectTransform::SetSize(Axis axis, float size) {
  const float span = AnchorMax[axis] - AnchorMin[axis];
  // With anchors at 0 and 1 in a parent 400 wide, a size of 100 needs a delta of -300.
  SizeDelta[axis] = span == 0 ? size : size - ParentSize()[axis] * span;
}

glm::vec3 RectTransform::LocalPosition() const {
  return {AnchorPoint(ParentRect()) + AnchoredPosition, _localZ};
}

void RectTransform::SetLocalPosition(glm::vec3 position) {
  AnchoredPosition = glm::vec2(position) - AnchorPoint(ParentRect());
  _localZ = position.z;
}

void RectTransform::SetOffsets(glm::vec2 min, glm::vec2 max) {
  SizeDelta = max - min;
  // Uses the new size, so it has to come second. It is the reverse of `OffsetMin`.
  AnchoredPosition = min + SizeDelta * Pivot;
}

Mapping RectTransform::LocalToWorld() const {
  const RectTransform* parent = Parent();
  // A root has an empty rectangle around it, so its anchors have no effect and its anchored
  // position is its world position.
  return parent ? parent->LocalToWorld() * LocalToParent(parent->LocalRect()) : LocalToParent({});
}

glm::vec2 RectTransform::WorldToLocal(glm::vec2 point) const {
  const auto inverse = LocalToWorld().Inverse();
  return inverse ? inverse->Point(point) : glm::vec2(0);
}

Rect RectTransform::LocalRectIn(glm::vec2 parentSize) const {
  const glm::vec2 size = parentSize * (AnchorMax - AnchorMin) + SizeDelta;
  // The origin is the pivot: a width of 200 with a pivot of 0.25 runs from -50 to 150.
  return {-size.x * Pivot.x, -size.y * Pivot.y, size.x, size.y};
}

Mapping RectTransform::LocalToParent(const Rect& parent) const {
  const float angle = glm::radians(LocalEulerAngles.z);
  const glm::vec2 right = angle == 0 ? glm::vec2(1, 0) : glm::vec2(std::cos(angle), std::sin(angle));
  // The second axis is the first turned a quarter counterclockwise, each with its own scale.
  return {right * LocalScale.x, glm::vec2(-right.y, right.x) * LocalScale.y, AnchorPoint(parent) + AnchoredPosition};
}

// Templates set these members by the names given here, so a renamed one breaks the templates that
// use it.
void RectTransform::Expose(Properties& properties) {
  properties.Add("anchorMin", AnchorMin).Add("anchorMax", AnchorMax).Add("pivot", Pivot);
  properties.Add("pos", AnchoredPosition).Add("z", _localZ).Add("size", SizeDelta);
  properties.Add("scale", LocalScale).Add("angles", LocalEulerAngles);
}

const RectTransform* RectTransform::Parent() const {
  const SceneObject* parent = Object().Parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

glm::vec2 RectTransform::ParentSize() const {
  const RectTransform* parent = Parent();
  return parent ? parent->Size() : glm::vec2(0);
}

Rect RectTransform::ParentRect() const {
  const RectTransform* parent = Parent();
  return parent ? parent->LocalRect() : Rect{};
}

glm::vec2 RectTransform::AnchorPoint(const Rect& parent) const {
  // With anchors at 0 and 1 and a pivot of 0.5 this is the middle of the parent.
  return parent.Min() + parent.Size() * glm::mix(AnchorMin, AnchorMax, Pivot);
}

RectTransform& RectOf(SceneObject& object) {
  return object.GetOrAddComponent<RectTransform>();
}

SceneObject& Child(SceneObject& root, std::string_view path) {
  SceneObject* object = &root;
  for (const auto& step : Split(path, '/')) {
    if (step != ".") object = step == ".." ? object->Parent() : object->Find(step);
    // Checked at each step, before the next one uses the object; ".." above the topmost object
    // ends here too.
    if (!object) throw Error(ErrorKind::NotFound, fmt::format("\"{}\" has no child \"{}\"", root.Path(), path));
  }
  return *object;
}

void detail::ThrowNoComponent(const SceneObject& object, const std::type_info& type) {
  throw Error(ErrorKind::NotFound, fmt::format("\"{}\" has no {}", object.Path(), ClassName(type)));
}

}  // namespace quillmoor::ui
