#pragma once

#include "quillmoor/platform/ui/layout.h"

namespace quillmoor::im {

// Keeps a rectangle between two sizes at every layout. Main thread only.
class RectSizeLimiter final : public ui::Widget, public ui::LayoutController {
 public:
  Weak<ui::RectTransform> targetRect;
  // When there is one, it takes the limited rectangle's size.
  Weak<ui::RectTransform> parentRect;
  // Zero or less is no limit.
  glm::vec2 maxSize{0, 0};
  glm::vec2 minSize{0, 0};

  void SetLayoutHorizontal() override { Limit(ui::kHorizontal); }
  void SetLayoutVertical() override { Limit(ui::kVertical); }
  void Expose(ui::Properties& properties) override;

 private:
  void Limit(ui::Axis axis);
};

}  // namespace quillmoor::im
