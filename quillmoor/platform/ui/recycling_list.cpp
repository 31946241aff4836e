/*
 * Keeps a measured or estimated height for each row and borrows cells from `Source` for those that
 * meet the view. `OnLateUpdate` lets the base class scroll first, then calls `Fill` if the offset
 * or the view's size has changed. `Fill` returns and shows cells until they cover the view, and
 * `PlaceCells` positions them and records the state that the next frame is compared with.
 */
#include "quillmoor/platform/ui/recycling_list.h"

#include <algorithm>
#include <numeric>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/ui/canvas.h"
#include "quillmoor/platform/ui/layout.h"

namespace quillmoor::ui {
namespace {

constexpr float kEstimatedHeight = 64;
// How near to its end, in units, the list still counts as being there and is held there.
constexpr float kEndTolerance = 0.5f;

}  // namespace

void RecyclingList::SetTotalCount(int count) {
  // Cells of removed rows go back before their heights are dropped. Rows that stay keep their
  // measured heights.
  KeepOnly({0, count});
  _heights.resize(std::max(count, 0), kEstimatedHeight);
}

void RecyclingList::RefillCellsFromEnd() {
  RefreshCanvases();
  KeepOnly({});
  Velocity = {0, 0};
  Fill(true);
}

SceneObject* RecyclingList::CellAt(int index) const {
  const auto found = _cells.find(index);
  return found == _cells.end() ? nullptr : found->second.Get();
}

void RecyclingList::OnLateUpdate() {
  ScrollRect::OnLateUpdate();
  if (!Content || (Content->AnchoredPosition.y == _filledOffset && View().Size() == _filledSize)) return;
  // Another width can change how high the cells ask to be, so all are shown and measured again.
  if (View().Size().x != _filledSize.x) KeepOnly({});
  Fill(Content->AnchoredPosition.y >= EndOffset() - kEndTolerance);
}

// Measuring a row changes which rows are in view, so they are shown one at a time, outward from those already there.
void RecyclingList::Fill(bool fromEnd) {
  if (!Source || !Content) return;
  float offset = Content->AnchoredPosition.y;
  while (true) {
    offset = fromEnd ? EndOffset() : std::clamp(offset, 0.f, EndOffset());
    const Range rows = RowsInView(offset);
    KeepOnly(rows);
    // The cells are always one unbroken run inside `rows`, so equal counts mean that no row is
    // missing.
    if (std::ssize(_cells) == rows.End - rows.First) break;
    if (_cells.empty()) {
      Show(fromEnd ? rows.End - 1 : rows.First);
    } else if (const int above = _cells.begin()->first - 1; above >= rows.First) {
      // What is in view stays where it is when a row above turns out to be of another height.
      offset -= _heights[above];
      Show(above);
      // If a row estimated at 64 measures 90, an offset of 100 becomes 126, which is as far as the
      // rows below it move down.
      offset += _heights[above];
    } else {
      Show(_cells.rbegin()->first + 1);
    }
  }
  PlaceCells(offset);
}

float RecyclingList::TopOf(int index) const {
  return std::accumulate(_heights.begin(), _heights.begin() + index, 0.f);
}

float RecyclingList::EndOffset() const {
  return std::max(TopOf(TotalCount()) - View().Size().y, 0.f);
}

// With rows of 64, an offset of 64 and a view 100 high, this gives First 1 and End 3: row 0 ends
// exactly at the view's top and is left out.
RecyclingList::Range RecyclingList::RowsInView(float offset) const {
  const float bottom = offset + View().Size().y;
  Range rows;
  for (float top = 0; rows.End < TotalCount() && top < bottom; ++rows.End) {
    top += _heights[rows.End];
    if (top <= offset) rows.First = rows.End + 1;
  }
  return rows;
}

// An empty range returns every cell. One whose object is already gone is merely forgotten.
void RecyclingList::KeepOnly(Range rows) {
  std::erase_if(_cells, [&](const auto& entry) {
    const auto& [index, cell] = entry;
    if (index >= rows.First && index < rows.End) return false;
    if (cell) Source->ReturnObject(*cell);
    return true;
  });
}

void RecyclingList::Show(int index) {
  SceneObject& cell = Source->GetObject(index);
  _cells[index] = &cell;
  cell.SetParent(&Content->Object());
  cell.SetActive(true);
  LogFailureOf([&] { Source->ProvideData(cell, index); });

  RectTransform& rect = RectOf(cell);
  rect.AnchorMin = rect.AnchorMax = rect.Pivot = {0.5f, 1};
  // Width comes before height, since the height asked for may depend on it. The last rebuild
  // arranges the cell within its final size.
  rect.SizeDelta.x = PreferredSizeOf(cell, kHorizontal);
  RebuildLayout(cell);
  // Rows without height would never fill the view, and every one of them would need a cell.
  _heights[index] = rect.SizeDelta.y = std::max(PreferredSizeOf(cell, kVertical), 1.f);
  RebuildLayout(cell);
}

void RecyclingList::PlaceCells(float offset) {
  for (const auto& [index, cell] : _cells) RectOf(*cell).AnchoredPosition = {0, -TopOf(index)};
  Content->SizeDelta.y = TopOf(TotalCount());
  Content->AnchoredPosition.y = _filledOffset = offset;
  _filledSize = View().Size();
}

}  // namespace quillmoor::ui
