#pragma once

#include <optional>

#include "quillmoor/platform/ui/widget.h"

// Automatic sizes and positions. Everything active on a canvas is laid out late in every frame, widths first, so a
// change never has to be announced.

namespace quillmoor::ui {

// A component whose content has a natural size.
class SizeSource {
 public:
  virtual float PreferredSize(Axis axis) = 0;

 protected:
  ~SizeSource() = default;
};

// A component that sizes its own object during a layout, before a group on that object places the children.
class LayoutController {
 public:
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;

 protected:
  ~LayoutController() = default;
};

// What an object asks of the group that it is in.
class LayoutElement final : public Widget {
 public:
  std::optional<float> PreferredWidth;
  std::optional<float> PreferredHeight;
  float Flex = 0;  // its share of the room that a row or a column has left over
  bool IgnoreLayout = false;

  void Expose(Properties& properties) override;
};

// What the object's LayoutElement asks for, else what its content needs, else the size that it has.
float PreferredSizeOf(SceneObject& object, Axis axis);

// Gives its object its preferred size.
class SizeFitter final : public Widget, public LayoutController {
 public:
  bool FitWidth = false;
  bool FitHeight = false;

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  void Expose(Properties& properties) override;
};

// Places the active children of its object.
class LayoutGroup : public Widget, public SizeSource {
 public:
  ui::Padding Padding;
  Alignment ChildAlignment = Alignment::UpperLeft;

  virtual void Arrange(Axis axis) = 0;
  void Expose(Properties& properties) override;

 protected:
  float InnerSize(Axis axis) const;
};

// Children one after another, each at its preferred size. Texts and groups shrink when there is too little room.
class LineLayout : public LayoutGroup {
 public:
  float Spacing = 0;
  bool ReverseArrangement = false;
  bool Stretch = false;  // children span the line's whole breadth

  float PreferredSize(Axis axis) override;
  void Arrange(Axis axis) override;
  void Expose(Properties& properties) override;

 protected:
  explicit LineLayout(Axis direction) : _direction(direction) {}

 private:
  struct Demand;
  Demand DemandAlong() const;
  void ArrangeAlong();
  void ArrangeAcross(Axis axis);

  Axis _direction;
};

class RowLayout final : public LineLayout {
 public:
  RowLayout() : LineLayout(kHorizontal) {}
};

class ColumnLayout final : public LineLayout {
 public:
  ColumnLayout() : LineLayout(kVertical) {}
};

BOOST_DEFINE_ENUM_CLASS(GridCorner, UpperLeft, UpperRight, LowerLeft, LowerRight)
BOOST_DEFINE_ENUM_CLASS(GridAxis, Horizontal, Vertical)
BOOST_DEFINE_ENUM_CLASS(GridConstraint, Flexible, FixedColumnCount, FixedRowCount)

// Children in cells of one size.
class GridLayout final : public LayoutGroup {
 public:
  glm::vec2 CellSize{100, 100};
  glm::vec2 Spacing{0, 0};
  GridCorner StartCorner = GridCorner::UpperLeft;
  GridAxis StartAxis = GridAxis::Horizontal;
  GridConstraint Constraint = GridConstraint::Flexible;
  int ConstraintCount = 2;

  float PreferredSize(Axis axis) override;
  void Arrange(Axis axis) override;
  void Expose(Properties& properties) override;

 private:
  glm::ivec2 CellCounts() const;
};

// Lays a branch out now.
void RebuildLayout(SceneObject& root);

}  // namespace quillmoor::ui
