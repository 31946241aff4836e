/*
 * Clamps a rectangle on one axis per layout pass and hands the result to an optional parent.
 */
#include "quillmoor/im/ui/rect_size_limiter.h"

#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::im {

void RectSizeLimiter::Expose(ui::Properties& properties) {
  properties.Add("targetRect", targetRect)
      .Add("parentRect", parentRect)
      .Add("maxSize", maxSize)
      .Add("minSize", minSize);
}

void RectSizeLimiter::Limit(ui::Axis axis) {
  if (!targetRect) return;
  if (maxSize[axis] > 0 && targetRect->Size()[axis] > maxSize[axis]) targetRect->SetSize(axis, maxSize[axis]);
  // Checked last, so the minimum wins a conflict: with maximum 100 and minimum 120, 150 ends at
  // 120.
  if (minSize[axis] > 0 && targetRect->Size()[axis] < minSize[axis]) targetRect->SetSize(axis, minSize[axis]);
  if (parentRect) parentRect->SetSize(axis, targetRect->SizeDelta[axis]);
}

}  // namespace quillmoor::im
