#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/enum_field.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace engine::ui {

/// Base of the components that place their active children (tiles added at run time included).
/// Children are anchored at the group's top-left corner and positioned from there; the layout is
/// applied whenever the UI is laid out (before drawing and hit-testing) or a child's rect is read.
class LayoutGroup : public Component {
 public:
  Vec4 padding{0, 0, 0, 0};                           ///< left, right, top, bottom (reference pixels)
  TextAnchor childAlignment = TextAnchor::UpperLeft;  ///< where the block of children sits in the rect
  Vec2 spacing{0, 0};

  /// Positions the children now.
  virtual void ApplyInternal() = 0;
  static void Reflect(TypeBuilder<LayoutGroup>& t);

 protected:
  std::vector<RectTransform*> Children() const;  ///< active children with a rect, in sibling order
  /// Puts `child` with its (already set) size at `topLeft` (x right, y down from the padded
  /// top-left corner of this rect, in reference pixels).
  void Place(RectTransform* child, Vec2 topLeft, Vec2 size) const;
  /// Offset of a block of `used` size inside the padded area, by childAlignment.
  Vec2 AlignmentOffset(Vec2 used) const;
  /// Children one after another along `axis` (0: x, 1: y) at their own sizes, aligned across it.
  void PlaceInLineInternal(int axis) const;
  Vec2 PaddedSize() const;
};

/// Cells of one size in rows (filled left to right, top to bottom); children take the cell size.
class GridLayoutGroup final : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vec2 cellSize{100, 100};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  int ColumnCount(int childCount) const;
  void ApplyInternal() override;
  static void Reflect(TypeBuilder<GridLayoutGroup>& t);
};

/// Children side by side (Horizontal) or stacked from the top (Vertical) with their own sizes.
class HorizontalLayoutGroup final : public LayoutGroup {
 public:
  void ApplyInternal() override;
  static void Reflect(TypeBuilder<HorizontalLayoutGroup>& t);
};
class VerticalLayoutGroup final : public LayoutGroup {
 public:
  void ApplyInternal() override;
  static void Reflect(TypeBuilder<VerticalLayoutGroup>& t);
};

/// Applies the enabled layout group on `go`'s parent, if any (engine internal).
void ApplyParentLayoutInternal(const GameObject* go);

}  // namespace engine::ui

ENGINE_UI_ENUM_FIELD(engine::ui::GridLayoutGroup::Constraint, "Flexible", "FixedColumnCount", "FixedRowCount");
