/*
 * Positions the children of a layout group by writing their anchors, size and anchored position.
 * ApplyParentLayoutInternal is the way in from a child: it runs the first enabled group on the
 * parent. A group collects its active children, measures the space they use, turns the leftover
 * space into an offset by alignment, and hands each child to Place. Offsets count rightwards and
 * down from the padded top-left corner, and Place flips them into the upward y of the rects.
 */
#include "engine/ui/layout_group.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"
#include "kinds.hpp"

namespace engine::ui {

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
  t.Field("padding", &LayoutGroup::padding)
      .Field("childAlignment", &LayoutGroup::childAlignment)
      .Field("spacing", &LayoutGroup::spacing);
}
void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
  t.Base<LayoutGroup>()
      .Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
}
void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& t) {
  t.Base<LayoutGroup>();
}
void VerticalLayoutGroup::Reflect(TypeBuilder<VerticalLayoutGroup>& t) {
  t.Base<LayoutGroup>();
}

void ApplyParentLayoutInternal(const GameObject* go) {
  const GameObject* parent = go ? go->parentObjectInternal() : nullptr;
  if (!parent || !parent->activeInHierarchy()) return;
  for (auto& c : parent->components())
    if (auto* g = internal::As<LayoutGroup>(c.get()); g && !g->destroyed() && g->enabled()) {
      g->ApplyInternal();
      return;
    }
}

// Keeps child order, which decides placement. Inactive children, those about to be destroyed and
// those without a RectTransform take up no slot.
std::vector<RectTransform*> LayoutGroup::Children() const {
  std::vector<RectTransform*> out;
  for (auto& child : gameObject()->childrenInternal())
    if (child->activeSelf() && !child->pendingDestroy())
      if (auto* rt = internal::Find<RectTransform>(child.get())) out.push_back(rt);
  return out;
}

Vec2 LayoutGroup::PaddedSize() const {
  auto* own = internal::Find<RectTransform>(gameObject());
  const Vec2 size = own ? own->rect().size() : Vec2(0, 0);
  // Padding is ordered left, right, top, bottom, as Place also reads it.
  return {size.x - padding.x - padding.y, size.y - padding.z - padding.w};
}

Vec2 LayoutGroup::AlignmentOffset(Vec2 used) const {
  const int i = static_cast<int>(childAlignment);
  const Vec2 free = PaddedSize() - used;
  // The alignment value counts row by row through a three by three grid: 5 gives column 2 and row
  // 1, so all the free width and half the free height go before the children. Free space is
  // negative when they overflow, which then moves them back past the padded edge.
  return {free.x * (i % 3) * 0.5f, free.y * (i / 3) * 0.5f};
}

void LayoutGroup::Place(RectTransform* child, Vec2 topLeft, Vec2 size) const {
  const Vec2 pivot = child->pivot();
  // Each setter runs only on a real change, so a settled layout causes no writes through them.
  // Anchors come first because the position below is measured from the parent's top-left corner.
  if (child->anchorMin() != Vec2(0, 1) || child->anchorMax() != Vec2(0, 1)) child->SetAnchors({0, 1}, {0, 1});
  if (child->sizeDelta() != size) child->SetSizeDelta(size);
  // Finds the pivot's place, not the corner's. With left padding 10, width 100 and pivot.x 0.5, a
  // child at the start gets x = 60.
  const Vec2 pos(padding.x + topLeft.x + pivot.x * size.x, -(padding.z + topLeft.y + (1 - pivot.y) * size.y));
  if (child->anchoredPosition() != pos) child->SetAnchoredPosition(pos);
}

int GridLayoutGroup::ColumnCount(int n) const {
  if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
  if (constraint == Constraint::FixedRowCount) {
    const int rows = std::max(1, constraintCount);
    // Rounds up so no child is left over: 7 children in 3 rows need 3 columns.
    return std::max(1, (n + rows - 1) / rows);
  }
  const float step = cellSize.x + spacing.x;
  if (step <= 0) return std::max(1, n);
  // The last column needs no spacing after it, so one spacing is added to the width first: (320 +
  // 10) / (100 + 10) gives 3. The small addend stops rounding from turning an exact fit into one
  // column fewer.
  return std::max(1, static_cast<int>(std::floor((PaddedSize().x + spacing.x) / step + 1e-4f)));
}

void GridLayoutGroup::ApplyInternal() {
  const auto children = Children();
  if (children.empty()) return;
  const int n = static_cast<int>(children.size());
  // Capping at the child count keeps alignment based on columns that are really filled.
  const int cols = std::min(ColumnCount(n), n);
  const int rows = (n + cols - 1) / cols;
  const Vec2 used(cols * cellSize.x + (cols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y);
  const Vec2 offset = AlignmentOffset(used);
  for (int k = 0; k < n; ++k) {
    const int col = k % cols;
    const int row = k / cols;
    Place(children[k], offset + Vec2(col * (cellSize.x + spacing.x), row * (cellSize.y + spacing.y)), cellSize);
  }
}

void LayoutGroup::PlaceInLineInternal(int axis) const {
  const auto children = Children();
  if (children.empty()) return;
  const int across = 1 - axis;
  Vec2 used(0, 0);
  for (auto* c : children) {
    const Vec2 size = c->rect().size();
    used[axis] += size[axis];
    // Sizes add up along the line, while across it the largest child sets the width of the band.
    used[across] = std::max(used[across], size[across]);
  }
  used[axis] += spacing[axis] * static_cast<float>(children.size() - 1);
  const Vec2 offset = AlignmentOffset(used);
  // Anchors run row by row: the column of one picks the place across x, its row the place across y.
  const int anchor = static_cast<int>(childAlignment);
  const float align = (across == 0 ? anchor % 3 : anchor / 3) * 0.5f;
  float along = 0;
  for (auto* c : children) {
    // The size is read before Place collapses the anchors to one corner, so a stretched child
    // keeps the size it had.
    const Vec2 size = c->rect().size();
    Vec2 at = offset;
    at[axis] += along;
    at[across] += (used[across] - size[across]) * align;
    Place(c, at, size);
    along += size[axis] + spacing[axis];
  }
}

void HorizontalLayoutGroup::ApplyInternal() {
  PlaceInLineInternal(0);
}

void VerticalLayoutGroup::ApplyInternal() {
  PlaceInLineInternal(1);
}

}  // namespace engine::ui
