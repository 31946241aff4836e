/*
 * Writes the records of the adapt components to their targets and reads them back. AdaptBase
 * decides when: it calls ApplyConfig with the record of an orientation, if there is one, and
 * CopyProperty to capture the target's present state. mComponent looks the target up on first use
 * and remembers it. The animator and callback kinds can only be applied, and TransformAdapt can
 * also repeat its record in every frame.
 */
#include "quillmoor/kit/adaptation/adapt_kinds.h"

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::kit {
namespace {

template <class T>
T Parsed(std::string_view text) {
  T value{};
  ui::ReadValue(text, value);
  return value;
}

// Splits "int|name|3" into "int", "name" and "3", and sets the parameter "name" to 3. The type may
// be in any case, while the name is used as written; parts past those needed are ignored.
void SetParameter(render::Animator& animator, const std::string& parameter) {
  const auto parts = Split(parameter, '|');
  const auto part = [&](std::size_t index) -> const std::string& {
    // Makes a short text such as "int|name" an error instead of a read past the end. The right
    // side of the assignments below is evaluated first, so a missing value throws before the
    // parameter is touched.
    if (index >= parts.size()) throw Error(ErrorKind::Format, "The animator parameter is incomplete: " + parameter);
    return parts[index];
  };
  const auto type = ToLower(part(0));
  if (type == "int") {
    animator.Parameters[part(1)] = Parsed<int>(part(2));
  } else if (type == "float") {
    animator.Parameters[part(1)] = Parsed<float>(part(2));
  } else if (type == "bool") {
    animator.Parameters[part(1)] = Parsed<bool>(part(2));
  } else if (type == "trigger") {
    animator.Triggers.insert(part(1));
  } else {
    LogError("不支持的类型：" + type);
  }
}

}  // namespace

void AnimatorAdapt::ApplyConfig(const AnimatorAdaptConfig& config) {
  render::Animator& animator = mComponent();
  // Each parameter has its own guard, so a bad one stops neither the rest nor the change of state.
  for (const auto& parameter : config.animParams) LogFailureOf([&] { SetParameter(animator, parameter); });
  if (!config.animName.empty()) animator.State = config.animName;
}

void CallbackAdapt::ApplyConfig(const CallbackAdaptConfig& config) {
  // A copy, because the callback may replace its own record.
  const auto [param, changeCallback] = config;
  // Calling an empty std::function would throw std::bad_function_call.
  if (changeCallback) changeCallback(param);
}

void CameraAdapt::ApplyConfig(const CameraAdaptConfig& config) {
  mComponent().View.OrthographicSize = config.orthographicSize;
}

void CameraAdapt::CopyProperty(CameraAdaptConfig& config) {
  config.orthographicSize = mComponent().View.OrthographicSize;
}

void CanvasAdapt::ApplyConfig(const CanvasAdaptConfig& config) {
  mComponent().ReferenceResolution = config.referenceResolution;
  mComponent().MatchWidthOrHeight = config.matchWidthOrHeight;
}

void CanvasAdapt::CopyProperty(CanvasAdaptConfig& config) {
  // The values go in by position, so they must follow the order of the record's fields.
  config = {mComponent().ReferenceResolution, mComponent().MatchWidthOrHeight};
}

void GridLayoutGroupAdapt::ApplyConfig(const GridLayoutGroupAdaptConfig& config) {
  ui::GridLayout& grid = mComponent();
  grid.Padding = config.padding;
  grid.CellSize = config.cellSize;
  grid.Spacing = config.spacing;
  grid.StartCorner = config.startCorner;
  grid.StartAxis = config.startAxis;
  grid.ChildAlignment = config.childAlignment;
  grid.Constraint = config.constraint;
  grid.ConstraintCount = config.constraintCount;
}

void GridLayoutGroupAdapt::CopyProperty(GridLayoutGroupAdaptConfig& config) {
  const ui::GridLayout& grid = mComponent();
  // Also by position: cell size and spacing have the same type, so swapping them would still
  // compile.
  config = {grid.Padding,   grid.CellSize,       grid.Spacing,    grid.StartCorner,
            grid.StartAxis, grid.ChildAlignment, grid.Constraint, grid.ConstraintCount};
}

void RectTransformAdapt::ApplyConfig(const RectTransformAdaptConfig& config) {
  // Without the flag, the object stays as active or inactive as it was.
  if (config.useIsActive) Object().SetActive(config.isActive);
  ui::RectTransform& rect = mComponent();
  rect.AnchorMin = config.anchorMin;
  rect.AnchorMax = config.anchorMax;
  rect.SizeDelta = config.sizeDelta;
  // Drops z, since a rectangle's anchored position has two axes.
  rect.AnchoredPosition = glm::vec2(config.anchoredPosition);
  rect.LocalEulerAngles = config.localEulerAngles;
  rect.LocalScale = config.localScale;
  rect.Pivot = config.pivot;
}

void RectTransformAdapt::CopyProperty(RectTransformAdaptConfig& config) {
  const ui::RectTransform& rect = mComponent();
  // The whole record is replaced, so the flag is carried over from the old one; otherwise a
  // capture would turn it off.
  config = {.useIsActive = config.useIsActive,
            .isActive = Object().ActiveSelf(),
            .anchorMin = rect.AnchorMin,
            .anchorMax = rect.AnchorMax,
            .sizeDelta = rect.SizeDelta,
            .localPosition = rect.LocalPosition(),
            .anchoredPosition = {rect.AnchoredPosition, 0},
            .localEulerAngles = rect.LocalEulerAngles,
            .localScale = rect.LocalScale,
            .pivot = rect.Pivot};
}

void ScrollRectAdapt::ApplyConfig(const ScrollRectConfig& config) {
  mComponent().Vertical = config.vertical;
  mComponent().Horizontal = config.horizontal;
}

void ScrollRectAdapt::CopyProperty(ScrollRectConfig& config) {
  config = {mComponent().Vertical, mComponent().Horizontal};
}

void TransformAdapt::ApplyConfig(const TransformAdaptConfig& config) {
  // Unlike RectTransformAdapt, this has no flag to opt out: applying the record always sets the
  // active state.
  Object().SetActive(config.isActive);
  if (auto* rect = Object().GetComponent<ui::RectTransform>()) {
    rect->SetLocalPosition(config.localPosition);
    rect->LocalEulerAngles = config.localEulerAngles;
    rect->LocalScale = config.localScale;
  } else {
    auto& transform = Object().GetOrAddComponent<render::Transform>();
    transform.Position = config.localPosition;
    // Records hold degrees, while glm builds the quaternion from radians.
    transform.Rotation = glm::quat(glm::radians(config.localEulerAngles));
    transform.Scale = config.localScale;
  }
}

void TransformAdapt::CopyProperty(TransformAdaptConfig& config) {
  const bool active = Object().ActiveSelf();
  if (const auto* rect = Object().GetComponent<ui::RectTransform>()) {
    config = {config.updateApply, active, rect->LocalPosition(), rect->LocalEulerAngles, rect->LocalScale};
  } else {
    // Capturing can change the object too: it gains a transform if it had none.
    const auto& transform = Object().GetOrAddComponent<render::Transform>();
    // The angles are worked out from the quaternion, so they may differ from those applied while
    // meaning the same rotation: 270 about x comes back as about -90.
    config = {config.updateApply, active, transform.Position, glm::degrees(glm::eulerAngles(transform.Rotation)),
              transform.Scale};
  }
}

void TransformAdapt::OnLateUpdate() {
  // Runs late in the frame, so it overrides what earlier steps did to the object. The record is
  // chosen anew each time, and an absent one does nothing.
  if (const auto& config = CurrentConfig(); config && config->updateApply) ApplyConfig(*config);
}

}  // namespace quillmoor::kit
