/*
 * Lays a window of `_pageSize` items over a longer list, with `_startOffset` as the data index of
 * the window's first item. The base class works with page indices, and the wrappers set here add
 * the offset before calling the caller's functions. Scrolling near an end of the page moves the
 * offset and shifts the content by as much as the layout changed, so the picture stays still.
 */
#include "quillmoor/kit/scrolling/paged_scroll_view.h"

#include <algorithm>

#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::kit {

void PagedScrollView::SetUpdateFunc(UpdateFunc func) {
  // An empty function is passed on as such, because a wrapper around it would look set to the base
  // class.
  if (!func) return ScrollView::SetUpdateFunc(nullptr);
  // The offset is read at each call, so a page shift needs no new wrapper.
  ScrollView::SetUpdateFunc([this, func](int index, ui::RectTransform& item) { func(_startOffset + index, item); });
}

void PagedScrollView::SetItemSizeFunc(ItemSizeFunc func) {
  if (!func) return ScrollView::SetItemSizeFunc(nullptr);
  ScrollView::SetItemSizeFunc([this, func](int index) { return func(_startOffset + index); });
}

void PagedScrollView::SetItemCountFunc(ItemCountFunc func) {
  _realItemCountFunc = std::move(func);
  ScrollView::SetItemCountFunc([this] { return std::min(_realDataCount, _pageSize); });
}

void PagedScrollView::OnDrag(const ui::PointerEvent& event) {
  if (!std::exchange(_reloadFlag, false)) return ScrollView::OnDrag(event);
  // The drag began before the content was shifted, so it is ended and begun again at this event.
  OnEndDrag(event);
  OnBeginDrag(event);
}

void PagedScrollView::Expose(ui::Properties& properties) {
  ScrollView::Expose(properties);
  properties.Add("pageSize", _pageSize);
}

void PagedScrollView::OnCreate() {
  OnValueChanged.Add([this](glm::vec2 position) { FollowPosition(position); });
}

void PagedScrollView::CheckDataCountChange() {
  // The count and the offset must be up to date before the base class runs, as its count function
  // reads `_realDataCount`.
  _realDataCount = CountOf(_realItemCountFunc);
  _startOffset = ClampedOffset(_startOffset);
  ScrollView::CheckDataCountChange();
}

void PagedScrollView::InternalScrollTo(int index) {
  _realDataCount = CountOf(_realItemCountFunc);
  if (_realDataCount == 0) return;
  // A negative index means the first item here, while the base class counts it from the end.
  index = std::clamp(index, 0, _realDataCount - 1);
  // Puts the item mid-page where possible. With 1000 items and a page of 50, index 500 gives
  // offset 475, and index 990 gives 950, the last offset that fills a page.
  _startOffset = ClampedOffset(index - _pageSize / 2);
  UpdateData(true);
  ScrollView::InternalScrollTo(index - _startOffset);
}

int PagedScrollView::ClampedOffset(int offset) const {
  // The inner maximum keeps the upper bound from falling below 0 when the list is shorter than a
  // page.
  return std::clamp(offset, 0, std::max(_realDataCount - _pageSize, 0));
}

void PagedScrollView::FollowPosition(glm::vec2 position) {
  const glm::vec2 delta = position - std::exchange(_lastPosition, position);
  _reloadFlag = false;
  // The normalized position is 1 at the start of a vertical list, but at the end of a horizontal one.
  const float towardStart = ScrollAxis() == ui::kVertical ? delta.y : -delta.x;
  // Below 1 means that the first item in view is 0 or 1. The test at the other end mirrors this.
  if (towardStart > 0 && criticalItemIndex(UpToShow) < 1) {
    ShiftPage(-(_pageSize / 2), 1);
  } else if (towardStart < 0 && criticalItemIndex(DownToShow) >= _pageSize - 1) {
    ShiftPage(_pageSize / 2, _pageSize - 2);
  }
}

// The data item at the page index `anchor` stays where it is on the screen.
void PagedScrollView::ShiftPage(int shift, int anchor) {
  // Cut to what the list has left: at offset 10, a shift of -25 becomes -10.
  shift = ClampedOffset(_startOffset + shift) - _startOffset;
  if (shift == 0) return;
  _reloadFlag = true;
  const glm::vec2 before = GetLeftTop(GetItemLocalRect(anchor));
  // `before` needs the old offset and `after` the new one. Moving from 100 to 125 turns page index
  // 48 into 23, and both are data item 148. The rects are marked dirty between them because each
  // index now stands for another item, perhaps of another size.
  _startOffset += shift;
  MarkRectsDirty();
  const glm::vec2 after = GetLeftTop(GetItemLocalRect(anchor - shift));
  Content->AnchoredPosition[ScrollAxis()] += (before - after)[ScrollAxis()];
  UpdateData(true);
}

}  // namespace quillmoor::kit
