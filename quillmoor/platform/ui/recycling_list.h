#pragma once

#include <map>
#include <vector>

#include "quillmoor/platform/ui/scroll_rect.h"

namespace quillmoor::ui {

// Supplies a RecyclingList's cells, which may be made from any number of templates.
class CellSource {
 public:
  virtual SceneObject& GetObject(int index) = 0;
  // Takes back a cell that has left the view.
  virtual void ReturnObject(SceneObject& cell) = 0;
  virtual void ProvideData(SceneObject& cell, int index) = 0;

 protected:
  ~CellSource() = default;
};

// An upright list that has cells only for the rows in view. A row is as high as its cell's layout asks; one that has
// never been shown counts with an estimate.
class RecyclingList final : public ScrollRect {
 public:
  // Must live as long as the list is running.
  CellSource* Source = nullptr;

  int TotalCount() const { return static_cast<int>(_heights.size()); }
  // Shows at the next refill.
  void SetTotalCount(int count);

  // Fills all cells anew, with the last row at the bottom.
  void RefillCellsFromEnd();

  // Null for a row that is not in view.
  SceneObject* CellAt(int index) const;

 protected:
  void OnLateUpdate() override;

 private:
  struct Range {
    int First = 0;
    int End = 0;
  };

  void Fill(bool fromEnd);
  float TopOf(int index) const;
  float EndOffset() const;
  Range RowsInView(float offset) const;
  void KeepOnly(Range rows);
  void Show(int index);
  void PlaceCells(float offset);

  std::vector<float> _heights;
  std::map<int, Weak<SceneObject>> _cells;
  float _filledOffset = 0;
  glm::vec2 _filledSize{0, 0};
};

}  // namespace quillmoor::ui
