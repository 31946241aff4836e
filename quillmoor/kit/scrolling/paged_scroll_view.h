#pragma once

#include "quillmoor/kit/scrolling/scroll_view.h"

namespace quillmoor::kit {

// Shows one page of a long list and shifts it by half whenever the player reaches an end, so that any list costs one
// page of layout. The caller's functions and `ScrollTo` speak of the whole list, and all else of the page. Main thread
// only.
class PagedScrollView final : public ScrollView {
 public:
  void SetDefaultPageSize(int size) { _pageSize = size; }
  int startOffset() const { return _startOffset; }

  void SetUpdateFunc(UpdateFunc func) override;
  void SetItemSizeFunc(ItemSizeFunc func) override;
  void SetItemCountFunc(ItemCountFunc func) override;

  void OnDrag(const ui::PointerEvent& event) override;
  void Expose(ui::Properties& properties) override;

 protected:
  void OnCreate() override;
  void CheckDataCountChange() override;
  void InternalScrollTo(int index) override;

 private:
  int ClampedOffset(int offset) const;
  void FollowPosition(glm::vec2 position);
  void ShiftPage(int shift, int anchor);

  ItemCountFunc _realItemCountFunc;
  int _pageSize = 50;
  int _startOffset = 0;
  int _realDataCount = 0;
  glm::vec2 _lastPosition{0, 1};
  bool _reloadFlag = false;
};

}  // namespace quillmoor::kit
