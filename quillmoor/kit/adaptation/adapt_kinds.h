/*
 * Pairs each plain record with the component that applies it. A component inherits AdaptBase's
 * constructors and its two optional records, one per orientation, and supplies only the steps that
 * depend on the target. A record is applied as a whole, so fields left at their defaults are
 * written as well, except where a flag or an empty value holds them back.
 */
#pragma once

#include <functional>
#include <string>

#include "quillmoor/kit/adaptation/adapt_base.h"
#include "quillmoor/platform/render/model.h"
#include "quillmoor/platform/ui/canvas.h"
#include "quillmoor/platform/ui/layout.h"
#include "quillmoor/platform/ui/scroll_rect.h"

// One adapt component for each kind of target. Main thread only.

namespace quillmoor::kit {

struct AnimatorAdaptConfig {
  // "int|name|3", "float|name|0.5", "bool|name|true" or "trigger|name". A bad one is logged and skipped.
  std::vector<std::string> animParams;
  // Empty leaves the animator's state as it is; otherwise it is set after the parameters.
  std::string animName;
};

// Has no CopyProperty, so Reset keeps existing records and fills absent ones with empty defaults.
class AnimatorAdapt final : public AdaptBase<AnimatorAdaptConfig, render::Animator> {
  using AdaptBase::AdaptBase;
  void ApplyConfig(const AnimatorAdaptConfig& config) override;
};

struct CallbackAdaptConfig {
  std::string param;
  std::function<void(const std::string&)> changeCallback;
};

// With an AdaptManager present, the callback runs once at creation and once at each turn of the
// screen, if the orientation has a record.
class CallbackAdapt final : public AdaptBase<CallbackAdaptConfig, Component> {
  using AdaptBase::AdaptBase;
  void ApplyConfig(const CallbackAdaptConfig& config) override;
};

struct CameraAdaptConfig {
  float orthographicSize = 0;
};

class CameraAdapt final : public AdaptBase<CameraAdaptConfig, render::SceneCamera> {
  using AdaptBase::AdaptBase;
  void ApplyConfig(const CameraAdaptConfig& config) override;
  void CopyProperty(CameraAdaptConfig& config) override;
};

// Set both fields: a record with only matchWidthOrHeight would write a reference resolution of 0 x
// 0.
struct CanvasAdaptConfig {
  glm::vec2 referenceResolution{0, 0};
  float matchWidthOrHeight = 0;
};

class CanvasAdapt final : public AdaptBase<CanvasAdaptConfig, ui::CanvasScaler> {
  using AdaptBase::AdaptBase;
  void ApplyConfig(const CanvasAdaptConfig& config) override;
  void CopyProperty(CanvasAdaptConfig& config) override;
};

// CopyProperty fills this by position, so a field moved or added here has to be matched there.
struct GridLayoutGroupAdaptConfig {
  ui::Padding padding;
  glm::vec2 cellSize{0, 0};
  glm::vec2 spacing{0, 0};
  ui::GridCorner startCorner = ui::GridCorner::UpperLeft;
  ui::GridAxis startAxis = ui::GridAxis::Horizontal;
  ui::Alignment childAlignment = ui::Alignment::UpperLeft;
  ui::GridConstraint constraint = ui::GridConstraint::Flexible;
  int constraintCount = 0;
};

class GridLayoutGroupAdapt final : public AdaptBase<GridLayoutGroupAdaptConfig, ui::GridLayout> {
  using AdaptBase::AdaptBase;
  void ApplyConfig(const GridLayoutGroupAdaptConfig& config) override;
  void CopyProperty(GridLayoutGroupAdaptConfig& config) override;
};

struct RectTransformAdaptConfig {
  // Guards isActive when the record is applied; a capture stores isActive either way.
  bool useIsActive = false;
  bool isActive = true;
  glm::vec2 anchorMin{0, 0};
  glm::vec2 anchorMax{0, 0};
  glm::vec2 sizeDelta{0, 0};
  glm::vec3 localPosition{0, 0, 0};  // recorded, but not applied
  // Only x and y are applied, and a capture stores 0 for z.
  glm::vec3 anchoredPosition{0, 0, 0};
  glm::vec3 localEulerAngles{0, 0, 0};
  glm::vec3 localScale{1, 1, 1};
  glm::vec2 pivot{0, 0};
};

class RectTransformAdapt final : public AdaptBase<RectTransformAdaptConfig, ui::RectTransform> {
  using AdaptBase::AdaptBase;
  void ApplyConfig(const RectTransformAdaptConfig& config) override;
  void CopyProperty(RectTransformAdaptConfig& config) override;
};

// The default record switches scrolling off in both directions.
struct ScrollRectConfig {
  bool vertical = false;
  bool horizontal = false;
};

class ScrollRectAdapt final : public AdaptBase<ScrollRectConfig, ui::ScrollRect> {
  using AdaptBase::AdaptBase;
  void ApplyConfig(const ScrollRectConfig& config) override;
  void CopyProperty(ScrollRectConfig& config) override;
};

// isActive takes effect at each application, so a record meant only to move an object also has to
// carry the right active state.
struct TransformAdaptConfig {
  bool updateApply = false;  // applied again late in every frame
  bool isActive = true;
  glm::vec3 localPosition{0, 0, 0};
  // In degrees, for widgets and other objects alike.
  glm::vec3 localEulerAngles{0, 0, 0};
  glm::vec3 localScale{1, 1, 1};
};

// Moves a widget by its rectangle, and any other object by its transform.
class TransformAdapt final : public AdaptBase<TransformAdaptConfig, Component> {
  using AdaptBase::AdaptBase;
  void ApplyConfig(const TransformAdaptConfig& config) override;
  void CopyProperty(TransformAdaptConfig& config) override;
  // Does nothing unless the current orientation's record has updateApply set.
  void OnLateUpdate() override;
};

}  // namespace quillmoor::kit
