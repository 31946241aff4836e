/*
 * Shows a list with components only for the items in view. Requests gather as bits in
 * `_willUpdateData` and are carried out at once or at the end of the frame: the view is set up if
 * need be, the count is read, and each item is placed or recycled. Plain scrolling takes a shorter
 * path that moves the four indices in `_critical` step by step along the edges of the view. Rects
 * are measured when first needed and kept in `_managedItems` until marked dirty. The caller's
 * functions may fail: that is logged, and the list carries on.
 */
#include "quillmoor/kit/scrolling/scroll_view.h"

#include <algorithm>

#include <glm/common.hpp>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/ui/canvas.h"
#include "quillmoor/platform/ui/properties.h"
#include "quillmoor/platform/ui/window_template.h"

namespace quillmoor::kit {
namespace {

constexpr int kRefresh = 1;
// Measures the items again, where a refresh alone only fills and places them.
constexpr int kRelayout = 2;
constexpr glm::vec2 kTopLeft(0, 1);

// With the anchor at the content's top left and the pivot at the item's lower left, the anchored
// position is simply `rect.Min()`.
void AnchorAsItem(ui::RectTransform& item) {
  item.AnchorMin = item.AnchorMax = kTopLeft;
  item.Pivot = {0, 0};
}

}  // namespace

void ScrollView::SetItemGetAndRecycleFunc(ItemGetFunc get, ItemRecycleFunc recycle) {
  // Both or neither, so that an item from the caller's function does not end up in the list's own
  // pool. This is settled before the moves, which may empty the arguments.
  const bool both = get && recycle;
  _itemGetFunc = both ? std::move(get) : nullptr;
  _itemRecycleFunc = both ? std::move(recycle) : nullptr;
}

void ScrollView::ResetAllDelegates() {
  SetUpdateFunc(nullptr);
  SetItemSizeFunc(nullptr);
  SetItemCountFunc(nullptr);
  SetItemGetAndRecycleFunc(nullptr, nullptr);
}

void ScrollView::UpdateData(bool immediately) {
  RequestUpdate(kRefresh | kRelayout, immediately);
}

void ScrollView::UpdateDataIncrementally(bool immediately) {
  RequestUpdate(kRefresh, immediately);
}

// May call the caller's size function, as a dirty rect is measured here.
ui::Rect ScrollView::GetItemLocalRect(int index) {
  if (index < 0 || index >= _dataCount) return {};
  EnsureItemRect(index);
  return _managedItems[index].rect;
}

ui::Rect ScrollView::CreateWithLeftTopAndSize(glm::vec2 leftTop, glm::vec2 size) {
  // y points up and a rect starts at its lower edge: a top of -30 and a height of 20 give y = -50.
  return {leftTop.x, leftTop.y - size.y, size.x, size.y};
}

void ScrollView::SetContentAnchoredPosition(glm::vec2 position) {
  ScrollRect::SetContentAnchoredPosition(position);
  // While an update is pending or running, counts and rects may be out of date, and that update
  // places the items anyway.
  if (_willUpdateData == 0) UpdateCriticalItems();
}

void ScrollView::SetNormalizedPosition(float value, ui::Axis axis) {
  ScrollRect::SetNormalizedPosition(value, axis);
  // A jump may leave nothing of the old view, so the items are all checked instead of stepping
  // from the edges.
  if (_willUpdateData == 0) ResetCriticalItems();
}

void ScrollView::Expose(ui::Properties& properties) {
  ScrollRect::Expose(properties);
  properties.Add("defaultItemSize", defaultItemSize).Add("itemTemplate", itemTemplate);
  properties.Add("layoutType", layoutType).Add("poolSize", _poolSize);
}

void ScrollView::CheckDataCountChange() {
  const int count = CountOf(_itemCountFunc);
  if (_willUpdateData & kRelayout) MarkRectsDirty();
  if (count > std::ssize(_managedItems)) _managedItems.resize(count);
  // The slots are kept when the list shrinks. From 10 items to 7, slots 6 to 9 become dirty, and 7
  // to 9 give up their items.
  if (count < std::ssize(_managedItems)) {
    // Measuring the new last item again is what shrinks the content.
    for (int index = std::max(count - 1, 0); index < std::ssize(_managedItems); ++index) {
      _managedItems[index].rectDirty = true;
      if (index >= count) RecycleOldItem(index);
    }
  }
  // With no item left to measure, nothing else would reset the size.
  if (count == 0) Content->SizeDelta = {0, 0};
  _dataCount = count;
}

void ScrollView::InternalScrollTo(int index) {
  if (_dataCount == 0) return;
  // Negative indices count from the end, so -1 is the last item.
  const ui::Rect rect = GetItemLocalRect(std::clamp(index < 0 ? _dataCount + index : index, 0, _dataCount - 1));
  const ui::Axis axis = ScrollAxis();
  const float hidden = Content->Size()[axis] - _refRect.Size()[axis];
  // With content 1000 high in a view of 200, 800 is hidden. An item whose top is at -400 has a
  // share of -0.5, which becomes position 0.5, as 1 is the top of a vertical list. Content that
  // fits goes to its start.
  const float share = hidden > 0 ? GetLeftTop(rect)[axis] / hidden : 0;
  SetNormalizedPosition(std::clamp(axis == ui::kVertical ? share + 1 : share, 0.f, 1.f), axis);
}

int ScrollView::CountOf(const ItemCountFunc& func) {
  int count = 0;
  // A function that throws or returns a negative number counts as an empty list.
  if (func) LogFailureOf([&] { count = std::max(func(), 0); });
  return count;
}

ui::Axis ScrollView::ScrollAxis() const {
  return static_cast<int>(layoutType) & flagScrollDirection ? ui::kVertical : ui::kHorizontal;
}

void ScrollView::MarkRectsDirty() {
  for (ItemSlot& slot : _managedItems) slot.rectDirty = true;
}

void ScrollView::OnEnable() {
  ScrollRect::OnEnable();
  // Picks up what was requested while the list was not running.
  if (_willUpdateData != 0) UpdateAtEndOfFrame().Forget();
}

void ScrollView::OnDisable() {
  ScrollRect::OnDisable();
  // Makes the next update measure the view again, which also puts the content back to its start.
  _initialized = false;
}

void ScrollView::OnDestroy() {
  if (_itemPool) _itemPool->Purge();
  _itemPool.reset();
}

void ScrollView::RequestUpdate(int bits, bool immediately) {
  const bool pending = _willUpdateData != 0;
  _willUpdateData |= bits;
  if (immediately || !IsRunning()) {
    InternalUpdateData();
  } else if (!pending) {
    // Scheduled only for the first request, as later ones just add their bits.
    UpdateAtEndOfFrame().Forget();
  }
}

Task<> ScrollView::UpdateAtEndOfFrame() {
  co_await EndOfFrame(this);
  // An immediate update in the meantime has cleared the bits and left nothing to do.
  if (_willUpdateData != 0) InternalUpdateData();
}

void ScrollView::InternalUpdateData() {
  if (!IsRunning()) {
    _willUpdateData = kRefresh | kRelayout;
    return;
  }
  // The bits stay set until the end, which keeps position changes during the update from starting
  // their own pass. They are cleared on an exception too.
  const ScopeExit done([this] { _willUpdateData = 0; });
  if (!_initialized) Initialize();
  CheckDataCountChange();
  ResetCriticalItems();
}

void ScrollView::Initialize() {
  if (!Content) throw Error(ErrorKind::InvalidOperation, Object().Path() + " has no content to scroll");
  Vertical = ScrollAxis() == ui::kVertical;
  Horizontal = !Vertical;
  Content->Pivot = Content->AnchorMin = Content->AnchorMax = kTopLeft;
  Content->AnchoredPosition = {0, 0};
  if (!_itemPool) InitPool();

  // Brings the layout up to date before the view is measured.
  ui::RefreshCanvases();
  const ui::Rect view = View().LocalRect();
  // In the content's own units: a view 400 wide over content at scale 2 covers 200.
  _refRect = CreateWithLeftTopAndSize({0, 0}, view.Size() / glm::vec2(Content->LocalScale));
  _initialized = true;
}

void ScrollView::InitPool() {
  const Weak<SceneObject> home = &SceneObject::Create("POOL", &Object(), false);
  const auto create = [this, home]() -> ui::RectTransform& {
    if (!itemTemplate) throw Error(ErrorKind::InvalidOperation, Object().Path() + " has no item template");
    ui::RectTransform& item = ui::RectOf(ui::Clone(itemTemplate->Object(), home.Get()));
    AnchorAsItem(item);
    item.Object().SetActive(true);
    return item;
  };
  const auto putAway = [home](ui::RectTransform& item) { item.Object().SetParent(home.Get()); };
  const auto destroy = [this](ui::RectTransform& item) {
    if (!_applicationIsQuitting) item.Object().Destroy();
  };
  _itemPool.emplace(_poolSize, create, putAway, destroy);
}

// Each rect begins where the one before it ends, so measuring starts at the first slot of the
// dirty run that leads up to `index`.
void ScrollView::EnsureItemRect(int index) {
  if (!_managedItems[index].rectDirty) return;
  int next = index;
  while (next > 0 && _managedItems[next - 1].rectDirty) --next;

  glm::vec2 cursor(0, 0);
  if (next > 0) {
    const ui::Rect& previous = _managedItems[next - 1].rect;
    cursor = GetLeftTop(previous);
    MovePos(cursor, previous.Size());
  }
  glm::vec2 size(0, 0);
  for (; next <= index; ++next) {
    size = GetItemSize(next);
    _managedItems[next].rect = CreateWithLeftTopAndSize(cursor, size);
    _managedItems[next].rectDirty = false;
    MovePos(cursor, size);
  }
  // Follows from the last item measured, so it is the full size once the list's last item has been
  // reached.
  Content->SizeDelta = ContentSize(cursor, size);
}

glm::vec2 ScrollView::GetItemSize(int index) const {
  glm::vec2 size = defaultItemSize;
  // When the function throws, the default size stands.
  if (_itemSizeFunc) LogFailureOf([&] { size = _itemSizeFunc(index); });
  return size;
}

void ScrollView::MovePos(glm::vec2& cursor, glm::vec2 size) const {
  switch (layoutType) {
    case ItemLayoutType::Vertical:
      cursor.y -= size.y;
      break;
    case ItemLayoutType::Horizontal:
      cursor.x += size.x;
      break;
    // Wraps on the assumption that the next item is as large as this one. With a view 100 high and
    // items 50 by 40, the cursor stays in the column at -40, but at -80 a third item would reach
    // -120, so it moves to (50, 0).
    case ItemLayoutType::VerticalThenHorizontal:
      cursor.y -= size.y;
      if (cursor.y - size.y < -_refRect.Height) cursor = {cursor.x + size.x, 0};
      break;
    case ItemLayoutType::HorizontalThenVertical:
      cursor.x += size.x;
      if (cursor.x + size.x > _refRect.Width) cursor = {0, cursor.y - size.y};
      break;
  }
}

glm::vec2 ScrollView::ContentSize(glm::vec2 cursor, glm::vec2 lastSize) const {
  const glm::vec2 reach = glm::abs(cursor);
  if (layoutType == ItemLayoutType::HorizontalThenVertical) {
    // A cursor at x = 0 has just wrapped, and its y already includes the full row. Otherwise the
    // open row's height is added: at (50, -80) with items 40 high the content is 120 high.
    return {_refRect.Width, reach.y + (cursor.x != 0 ? lastSize.y : 0)};
  }
  if (layoutType == ItemLayoutType::VerticalThenHorizontal) return {reach.x + lastSize.x, _refRect.Height};
  return reach;
}

bool ScrollView::ShouldItemSeenAtIndex(int index) {
  if (index < 0 || index >= _dataCount) return false;
  // The view's lower left corner in content coordinates. With a view 200 high and the content
  // moved up by 300, it sees y from -500 to -300.
  const glm::vec2 corner = _refRect.Min() - Content->AnchoredPosition;
  return GetItemLocalRect(index).Overlaps({corner.x, corner.y, _refRect.Width, _refRect.Height});
}

// Checks each item from the start, which also measures all the rects and so gives the content its
// full size.
void ScrollView::ResetCriticalItems() {
  int first = -1;
  int last = -1;
  for (int index = 0; index < _dataCount; ++index) {
    if (!ShouldItemSeenAtIndex(index)) {
      RecycleOldItem(index);
      continue;
    }
    if (first < 0) first = index;
    last = index;
    if (auto* item = _managedItems[index].item.Get()) {
      SetDataForItemAtIndex(*item, index);
    } else {
      ShowItem(index);
    }
  }
  // The first and last item in view, then their neighbours just outside, kept within the list.
  _critical = {first, last, std::max(first - 1, 0), std::min(last + 1, _dataCount - 1)};
}

void ScrollView::UpdateCriticalItems() {
  if (_dataCount == 0) return;
  // Each successful check moves one edge by one item, and the loop ends when none succeeds. Hiding
  // comes first, so that the items it frees can be shown again.
  while (CheckAndHideItem(UpToHide) || CheckAndHideItem(DownToHide) || CheckAndShowItem(UpToShow) ||
         CheckAndShowItem(DownToShow)) {
  }
  // The checks only feel their way along the edges of what was in view. They find nothing when none of that is left, as
  // after a list that was scrolled far has shrunk.
  if (!ShouldItemSeenAtIndex(_critical[UpToHide])) ResetCriticalItems();
}

bool ScrollView::CheckAndHideItem(CriticalItemType type) {
  const int index = _critical[type];
  if (index < 0 || !_managedItems[index].item || ShouldItemSeenAtIndex(index)) return false;
  RecycleOldItem(index);
  if (type == UpToHide) {
    // The item just hidden is the next to return on this side. When 5 leaves a view of 5 to 10,
    // the index to show becomes 5 and the one to hide 6.
    _critical[UpToShow] = std::max(index, _critical[UpToShow]);
  } else {
    _critical[DownToShow] = std::min(index, _critical[DownToShow]);
  }
  MoveCriticalItem(type, type == UpToHide ? 1 : -1);
  // Crossed edges mean that nothing of the old view is left to step from.
  if (_critical[UpToHide] <= _critical[DownToHide]) return true;
  ResetCriticalItems();
  return false;
}

bool ScrollView::CheckAndShowItem(CriticalItemType type) {
  const int index = _critical[type];
  // When no item can be had, this returns false, which keeps the caller's loop from trying the
  // same index forever.
  if (!ShouldItemSeenAtIndex(index) || _managedItems[index].item || !ShowItem(index)) return false;
  if (type == UpToShow) {
    _critical[UpToHide] = std::min(index, _critical[UpToHide]);
  } else {
    _critical[DownToHide] = std::max(index, _critical[DownToHide]);
  }
  MoveCriticalItem(type, type == UpToShow ? -1 : 1);
  // In a list of one item both indices are held at 0, and the full pass takes over.
  if (_critical[UpToShow] < _critical[DownToShow]) return true;
  ResetCriticalItems();
  return false;
}

void ScrollView::MoveCriticalItem(CriticalItemType type, int step) {
  // The lower bound is applied last, so an empty list gives 0 and not -1.
  _critical[type] = std::max(std::min(_critical[type] + step, _dataCount - 1), 0);
}

// False when there was no item to be had.
bool ScrollView::ShowItem(int index) {
  ui::RectTransform* item = nullptr;
  // A failure leaves the slot empty, and a later pass can try again.
  LogFailureOf([&] { item = GetNewItem(index); });
  if (!item) return false;
  SetDataForItemAtIndex(*item, index);
  item->Object().SetParent(&Content->Object());
  _managedItems[index].item = item;
  return true;
}

// An item's anchor is the content's origin, so its anchored position is its local one.
void ScrollView::SetDataForItemAtIndex(ui::RectTransform& item, int index) {
  // A copy, because filling an item may replace the function.
  if (const auto update = _updateFunc) LogFailureOf([&] { update(index, item); });
  const ui::Rect rect = GetItemLocalRect(index);
  item.AnchoredPosition = rect.Min();
  item.SizeDelta = rect.Size();
}

ui::RectTransform* ScrollView::GetNewItem(int index) {
  if (!_itemGetFunc) return &_itemPool.value().Get();
  ui::RectTransform* item = _itemGetFunc(index);
  if (!item) throw Error(ErrorKind::NotFound, fmt::format("{} got no item for index {}", Object().Path(), index));
  // The caller's item may come with other anchors, while the pool's items get theirs when they are
  // made.
  AnchorAsItem(*item);
  return item;
}

void ScrollView::RecycleOldItem(int index) {
  ui::RectTransform* item = _managedItems[index].item.Get();
  if (!item) return;
  // Emptied before the hook runs, so that a failing hook cannot leave the slot holding an item
  // already given up.
  _managedItems[index].item = {};
  LogFailureOf([&] { _itemRecycleFunc ? _itemRecycleFunc(*item) : _itemPool.value().Recycle(*item); });
}

}  // namespace quillmoor::kit
