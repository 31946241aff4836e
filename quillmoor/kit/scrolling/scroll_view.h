#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "quillmoor/kit/scrolling/item_pool.h"
#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/ui/scroll_rect.h"

namespace quillmoor::kit {

// A list that has objects only for the items in view and recycles the rest. Rectangles are in the content's
// coordinates, whose origin is its top-left corner. What the caller's functions throw is logged. Main thread only.
class ScrollView : public ui::ScrollRect {
 public:
  // A value with the bit `flagScrollDirection` scrolls vertically.
  enum class ItemLayoutType { Vertical = 1, Horizontal = 2, VerticalThenHorizontal = 4, HorizontalThenVertical = 5 };
  BOOST_DESCRIBE_NESTED_ENUM(ItemLayoutType, Vertical, Horizontal, VerticalThenHorizontal, HorizontalThenVertical)
  static constexpr int flagScrollDirection = 1;

  // The first and the last index in view, and their neighbours outside it.
  enum CriticalItemType { UpToHide = 0, DownToHide = 1, UpToShow = 2, DownToShow = 3 };

  struct ItemSlot {
    Weak<ui::RectTransform> item;
    ui::Rect rect;
    bool rectDirty = true;
  };

  using UpdateFunc = std::function<void(int index, ui::RectTransform& item)>;
  using ItemSizeFunc = std::function<glm::vec2(int index)>;
  using ItemCountFunc = std::function<int()>;
  using ItemGetFunc = std::function<ui::RectTransform*(int index)>;
  using ItemRecycleFunc = std::function<void(ui::RectTransform& item)>;

  glm::vec2 defaultItemSize{0, 0};
  Weak<ui::RectTransform> itemTemplate;
  ItemLayoutType layoutType = ItemLayoutType::Vertical;

  virtual void SetUpdateFunc(UpdateFunc func) { _updateFunc = std::move(func); }
  virtual void SetItemSizeFunc(ItemSizeFunc func) { _itemSizeFunc = std::move(func); }
  virtual void SetItemCountFunc(ItemCountFunc func) { _itemCountFunc = std::move(func); }

  // Takes the place of the pool, but only when both are given.
  void SetItemGetAndRecycleFunc(ItemGetFunc get, ItemRecycleFunc recycle);

  // How many idle items are kept. Counts only before the first update.
  void SetDefaultPoolSize(int size) { _poolSize = size; }
  void ResetAllDelegates();

  // Both count the items and fill those in view anew, now or once at the end of the frame. The first also measures
  // every item again.
  void UpdateData(bool immediately);
  void UpdateDataIncrementally(bool immediately);

  // A negative index counts from the end.
  void ScrollTo(int index) { InternalScrollTo(index); }

  // All zeros for an index outside the list.
  ui::Rect GetItemLocalRect(int index);

  int dataCount() const { return _dataCount; }
  int criticalItemIndex(CriticalItemType type) const { return _critical[type]; }
  const std::vector<ItemSlot>& managedItems() const { return _managedItems; }
  const std::optional<ItemPool<ui::RectTransform>>& itemPool() const { return _itemPool; }

  static ui::Rect CreateWithLeftTopAndSize(glm::vec2 leftTop, glm::vec2 size);
  static glm::vec2 GetLeftTop(const ui::Rect& rect) { return {rect.X, rect.Y + rect.Height}; }

  void SetContentAnchoredPosition(glm::vec2 position) override;
  void SetNormalizedPosition(float value, ui::Axis axis) override;
  void Expose(ui::Properties& properties) override;

 protected:
  virtual void CheckDataCountChange();
  virtual void InternalScrollTo(int index);

  static int CountOf(const ItemCountFunc& func);
  ui::Axis ScrollAxis() const;
  void MarkRectsDirty();

  void OnEnable() override;
  void OnDisable() override;
  void OnQuit() override { _applicationIsQuitting = true; }
  void OnDestroy() override;

 private:
  void RequestUpdate(int bits, bool immediately);
  Task<> UpdateAtEndOfFrame();
  void InternalUpdateData();
  void Initialize();
  void InitPool();

  void EnsureItemRect(int index);
  glm::vec2 GetItemSize(int index) const;
  void MovePos(glm::vec2& cursor, glm::vec2 size) const;
  glm::vec2 ContentSize(glm::vec2 cursor, glm::vec2 lastSize) const;
  bool ShouldItemSeenAtIndex(int index);

  void ResetCriticalItems();
  void UpdateCriticalItems();
  bool CheckAndHideItem(CriticalItemType type);
  bool CheckAndShowItem(CriticalItemType type);
  void MoveCriticalItem(CriticalItemType type, int step);

  bool ShowItem(int index);
  void SetDataForItemAtIndex(ui::RectTransform& item, int index);
  ui::RectTransform* GetNewItem(int index);
  void RecycleOldItem(int index);

  UpdateFunc _updateFunc;
  ItemSizeFunc _itemSizeFunc;
  ItemCountFunc _itemCountFunc;
  ItemGetFunc _itemGetFunc;
  ItemRecycleFunc _itemRecycleFunc;

  std::vector<ItemSlot> _managedItems;  // never shrinks
  std::array<int, 4> _critical{};
  std::optional<ItemPool<ui::RectTransform>> _itemPool;
  ui::Rect _refRect;  // the viewport, with the content at rest
  int _dataCount = 0;
  int _poolSize = 20;
  int _willUpdateData = 0;
  bool _initialized = false;
  bool _applicationIsQuitting = false;
};

}  // namespace quillmoor::kit
