/*
 * Sizes and places the objects of a UI tree, one axis at a time. RebuildLayout walks the whole
 * branch for widths and then again for heights, as a height may hang on a width that must be
 * settled first. At each object LayOut lets the controllers set the object's own size, has its
 * group place the children, and only then goes down to them, so sizes given travel from parent to
 * child. Sizes wanted travel the other way: a group's PreferredSize asks its children through
 * WishOf, which may ask their groups in turn.
 */
#include "quillmoor/platform/ui/layout.h"

#include <algorithm>

#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::ui {
namespace {

// Measuring and placing both go through this filter, so an inactive or ignored child takes no
// room, no gap and no grid cell. `reversed` changes only the order of the visits.
template <class F>
void ForEachPlaced(const SceneObject& group, bool reversed, F visit) {
  const auto& children = group.Children();
  for (std::size_t index = 0; index < children.size(); ++index) {
    SceneObject& child = *children[reversed ? children.size() - 1 - index : index];
    const auto* element = child.GetComponent<LayoutElement>();
    if (child.ActiveSelf() && !(element && element->IgnoreLayout)) visit(child);
  }
}

// `offset` counts from the parent's left or top edge.
void Place(SceneObject& child, Axis axis, float offset, float size) {
  RectTransform& rect = RectOf(child);
  const bool horizontal = axis == kHorizontal;
  rect.AnchorMin[axis] = rect.AnchorMax[axis] = horizontal ? 0 : 1;
  rect.SizeDelta[axis] = size;
  // The position is that of the pivot, and y grows upward from the top anchor: offset 10, size 40
  // and a pivot of 0.5 give -10 - 20 = -30, which puts the top edge at -10.
  rect.AnchoredPosition[axis] = horizontal ? offset + size * rect.Pivot.x : -offset - size * (1 - rect.Pivot.y);
}

struct Wish {
  float Size = 0;
  float Flex = 0;
  // Set only where the size comes from a SizeSource; a size asked for or merely held is not cut
  // when room runs out.
  bool Shrinks = false;
};

Wish WishOf(SceneObject& object, Axis axis) {
  const auto* element = object.GetComponent<LayoutElement>();
  const float flex = element ? element->Flex : 0;
  if (element) {
    const auto& asked = axis == kHorizontal ? element->PreferredWidth : element->PreferredHeight;
    if (asked) return {*asked, flex};
  }
  if (auto* source = object.GetComponent<SizeSource>()) return {source->PreferredSize(axis), flex, true};
  return {RectOf(object).SizeDelta[axis], flex};
}

// The size that a flexible object has is what it was last given, and so says nothing of what it needs.
Wish WishAlongLine(SceneObject& object, Axis axis) {
  Wish wish = WishOf(object, axis);
  if (wish.Flex > 0) wish.Size = wish.Shrinks ? wish.Size : 0;
  return wish;
}

void LayOut(SceneObject& object, Axis axis) {
  LayoutGroup* group = nullptr;
  // By index, because a controller may add a rectangle or a child.
  for (std::size_t index = 0; index < object.Components().size(); ++index) {
    Component* component = object.Components()[index].get();
    if (!component->Enabled()) continue;
    if (auto* controller = dynamic_cast<LayoutController*>(component)) {
      axis == kHorizontal ? controller->SetLayoutHorizontal() : controller->SetLayoutVertical();
    } else if (!group) {
      // The first enabled group wins. It arranges after the loop, since a controller further on
      // may still change the size that the children are placed in.
      group = dynamic_cast<LayoutGroup*>(component);
    }
  }
  if (group) group->Arrange(axis);
  for (std::size_t index = 0; index < object.Children().size(); ++index) {
    if (SceneObject* child = object.Children()[index]; child->ActiveSelf()) LayOut(*child, axis);
  }
}

}  // namespace

void LayoutElement::Expose(Properties& properties) {
  properties.Add("width", PreferredWidth).Add("height", PreferredHeight);
  properties.Add("flex", Flex).Add("ignoreLayout", IgnoreLayout);
}

float PreferredSizeOf(SceneObject& object, Axis axis) {
  return WishOf(object, axis).Size;
}

void SizeFitter::SetLayoutHorizontal() {
  // The size may come from a group on this same object, which measures its children here and
  // places them in the fitted size afterwards.
  if (FitWidth) Transform().SetSize(kHorizontal, PreferredSizeOf(Object(), kHorizontal));
}

void SizeFitter::SetLayoutVertical() {
  if (FitHeight) Transform().SetSize(kVertical, PreferredSizeOf(Object(), kVertical));
}

void SizeFitter::Expose(Properties& properties) {
  properties.Add("fitWidth", FitWidth).Add("fitHeight", FitHeight);
}

void LayoutGroup::Expose(Properties& properties) {
  properties.Add("padding", Padding).Add("align", ChildAlignment);
}

float LayoutGroup::InnerSize(Axis axis) const {
  return Transform().Size()[axis] - Padding.Total()[axis];
}

struct LineLayout::Demand {
  float Size = 0;
  float Shrinkable = 0;
  float Flex = 0;
};

LineLayout::Demand LineLayout::DemandAlong() const {
  Demand demand;
  float gap = 0;
  ForEachPlaced(Object(), false, [&](SceneObject& child) {
    const Wish wish = WishAlongLine(child, _direction);
    // The gap is 0 before the first child and Spacing before the others: three children of 10 with
    // a spacing of 5 come to 10 + 15 + 15 = 40.
    demand.Size += std::exchange(gap, Spacing) + wish.Size;
    demand.Shrinkable += wish.Shrinks ? wish.Size : 0;
    demand.Flex += wish.Flex;
  });
  return demand;
}

float LineLayout::PreferredSize(Axis axis) {
  if (axis == _direction) return DemandAlong().Size + Padding.Total()[axis];
  float breadth = 0;
  ForEachPlaced(Object(), false,
                [&](SceneObject& child) { breadth = std::max(breadth, PreferredSizeOf(child, axis)); });
  return breadth + Padding.Total()[axis];
}

void LineLayout::Arrange(Axis axis) {
  axis == _direction ? ArrangeAlong() : ArrangeAcross(axis);
}

void LineLayout::ArrangeAlong() {
  const Demand demand = DemandAlong();
  const float spare = InnerSize(_direction) - demand.Size;
  // Room for each unit of flex: 40 to spare with flexes of 1 and 3 adds 10 and 30.
  const float growth = spare > 0 && demand.Flex > 0 ? spare / demand.Flex : 0;
  // The fraction cut from each child that shrinks, at most 1 so that no size turns negative. With
  // 100 of room and a demand of 120, 80 of it shrinkable, it is 20 / 80 = 0.25.
  const float shrinkage = spare < 0 && demand.Shrinkable > 0 ? std::min(-spare / demand.Shrinkable, 1.f) : 0;
  // What neither growing nor shrinking took up. It is negative where the line still overflows, and
  // the alignment then shares out the overflow.
  const float unused = spare - growth * demand.Flex + shrinkage * demand.Shrinkable;

  float offset = Padding.Leading()[_direction] + unused * ShareBefore(ChildAlignment)[_direction];
  ForEachPlaced(Object(), ReverseArrangement, [&](SceneObject& child) {
    // This has to be the wish that DemandAlong summed, or the sizes would not add up to the room.
    const Wish wish = WishAlongLine(child, _direction);
    const float size = wish.Size * (wish.Shrinks ? 1 - shrinkage : 1) + wish.Flex * growth;
    Place(child, _direction, offset, size);
    offset += size + Spacing;
  });
}

void LineLayout::ArrangeAcross(Axis axis) {
  const float room = InnerSize(axis);
  ForEachPlaced(Object(), false, [&](SceneObject& child) {
    float size = room;
    if (!Stretch) {
      // Flex plays no part across the line, so this takes WishOf and not WishAlongLine, which may
      // turn a size into 0.
      const Wish wish = WishOf(child, axis);
      size = wish.Shrinks ? std::min(wish.Size, room) : wish.Size;
    }
    Place(child, axis, Padding.Leading()[axis] + (room - size) * ShareBefore(ChildAlignment)[axis], size);
  });
}

void LineLayout::Expose(Properties& properties) {
  LayoutGroup::Expose(properties);
  properties.Add("spacing", Spacing).Add("reverse", ReverseArrangement).Add("stretch", Stretch);
}

// Columns and rows, at least one of each.
glm::ivec2 GridLayout::CellCounts() const {
  int cells = 0;
  ForEachPlaced(Object(), false, [&](SceneObject&) { ++cells; });
  // An empty grid counts as one cell, which keeps the bounds of the clamp below in order.
  cells = std::max(cells, 1);

  const bool flexible = Constraint == GridConstraint::Flexible;
  const bool byColumns = flexible ? StartAxis == GridAxis::Horizontal : Constraint == GridConstraint::FixedColumnCount;
  const Axis limited = byColumns ? kHorizontal : kVertical;
  // A line of n cells has n - 1 gaps, so one spacing is added to the room: 320 with cells of 100
  // and a spacing of 10 gives 330 / 110 = 3. The divisor is kept at 1 or more.
  const float fitting = (InnerSize(limited) + Spacing[limited]) / std::max(CellSize[limited] + Spacing[limited], 1.f);

  glm::ivec2 counts;
  // The 0.001 saves a cell where rounding left the quotient just under a whole number. A fixed
  // count is capped as well: 5 columns for 2 children become 2.
  counts[limited] = std::clamp(flexible ? static_cast<int>(fitting + 0.001f) : ConstraintCount, 1, cells);
  counts[1 - limited] = (cells + counts[limited] - 1) / counts[limited];
  return counts;
}

float GridLayout::PreferredSize(Axis axis) {
  return static_cast<float>(CellCounts()[axis]) * (CellSize[axis] + Spacing[axis]) - Spacing[axis] +
         Padding.Total()[axis];
}

void GridLayout::Arrange(Axis axis) {
  // The columns of a grid that fills downward depend on its height, so the vertical pass places both ways again.
  if (axis == kVertical) Arrange(kHorizontal);

  const glm::ivec2 counts = CellCounts();
  const Axis filled = StartAxis == GridAxis::Horizontal ? kHorizontal : kVertical;
  const int corner = static_cast<int>(StartCorner);
  // Rests on the order of GridCorner: the odd values are the right corners, 2 and 3 the lower
  // ones.
  const bool backward = (axis == kHorizontal ? corner % 2 : corner / 2) == 1;
  const float spare = Transform().Size()[axis] - PreferredSize(axis);
  const float start = Padding.Leading()[axis] + spare * ShareBefore(ChildAlignment)[axis];

  int index = 0;
  ForEachPlaced(Object(), false, [&](SceneObject& child) {
    // With 3 columns filled row by row, index 4 gets column 4 % 3 = 1 and row 4 / 3 = 1.
    const int step = axis == filled ? index % counts[filled] : index / counts[filled];
    const int cell = backward ? counts[axis] - 1 - step : step;
    Place(child, axis, start + static_cast<float>(cell) * (CellSize[axis] + Spacing[axis]), CellSize[axis]);
    ++index;
  });
}

void GridLayout::Expose(Properties& properties) {
  LayoutGroup::Expose(properties);
  properties.Add("cellSize", CellSize).Add("spacing", Spacing).Add("startCorner", StartCorner);
  properties.Add("startAxis", StartAxis).Add("constraint", Constraint).Add("constraintCount", ConstraintCount);
}

void RebuildLayout(SceneObject& root) {
  LayOut(root, kHorizontal);
  LayOut(root, kVertical);
}

}  // namespace quillmoor::ui
