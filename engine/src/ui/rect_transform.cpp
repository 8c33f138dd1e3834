/*
 * Places UI rects by anchors, pivot and size, and keeps the result in step with the object's
 * Transform. Setters go through Modify, which first takes in a move made directly on the
 * Transform, then changes the fields, then writes the new position back.
 * ApplyLayoutUpChainInternal does this for a whole chain of parents from the root down, and the
 * matrix and corner queries call it first so they read current positions. While a drawing pass is
 * running, rects stamped with that pass are returned from their stored copy.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/ui_system.hpp"
#include "kinds.hpp"

namespace engine::ui {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_);
}

namespace {

using internal::Find;

Canvas* RootCanvasOn(const GameObject* go) {
  if (!go) return nullptr;
  Canvas* c = Find<Canvas>(go);
  return c && c->isRootCanvas() ? c : nullptr;
}

Rect CenteredRect(Vec2 size) {
  return {-size * 0.5f, size * 0.5f};
}

// The rect an object offers its children, in its own space.
bool RectOfObject(const GameObject* go, Rect* out) {
  if (!go) return false;
  if (Canvas* c = RootCanvasOn(go)) {
    *out = CenteredRect(c->size());
    return true;
  }
  if (auto* rt = Find<RectTransform>(go)) {
    *out = rt->rect();
    return true;
  }
  return false;
}

}  // namespace

void RectTransform::Awake() {
  ApplyLayoutUpChainInternal();
}

bool RectTransform::OnRootCanvas() const {
  return RootCanvasOn(gameObject()) != nullptr;
}

RectTransform* RectTransform::parentRectTransform() const {
  Transform* p = transform() ? transform()->parent() : nullptr;
  return p ? Find<RectTransform>(p->gameObject()) : nullptr;
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (const GameObject* g = gameObject(); g; g = g->parentObjectInternal())
    if (auto* c = Find<Canvas>(g)) found = c;
  return found;
}

// An empty rect stands for no parent, or a parent with neither a root canvas nor a RectTransform.
Rect RectTransform::parentRect() const {
  Transform* p = transform() ? transform()->parent() : nullptr;
  Rect r;
  if (p && RectOfObject(p->gameObject(), &r)) return r;
  return {};
}

Rect RectTransform::RectInParentInternal(const Rect& parent) const {
  // The anchors claim a share of the parent and sizeDelta is added on top. With a parent 800 wide,
  // an anchor span of 0.5 and sizeDelta.x of -300, the width is 100; at pivot 0.5 it runs from -50
  // to 50, because the pivot is the local origin.
  const Vec2 size = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  Rect r;
  r.min = -pivot_ * size;
  r.max = r.min + size;
  return r;
}

// Computes the size through the parents without writing to a Transform, unlike
// ApplyLayoutUpChainInternal.
Rect RectTransform::rect() const {
  if (internal::InDrawingPass(laidOutPassInternal)) return laidOutRectInternal;
  if (Canvas* c = RootCanvasOn(gameObject())) return CenteredRect(c->size());
  return RectInParentInternal(parentRect());
}

// The point anchoredPosition is measured from: the pivot picks a place between the two anchors. In
// a parent from -400 to 400 with anchors at 0.25 and 0.75, pivot 0.5 gives 0.
Vec2 RectTransform::AnchorReference(const Rect& parent) const {
  const Vec2 lo = parent.min + parent.size() * anchorMin_;
  const Vec2 hi = parent.min + parent.size() * anchorMax_;
  return lo + (hi - lo) * pivot_;
}

void RectTransform::SyncFromTransform(const Rect* parentRect) const {
  // Until the first Write the stored fields rule, and the Transform's position is not read back.
  if (!synced_ || !transform()) return;
  const Vec2 local(transform()->localPosition());
  const void* parent = transform()->parent();
  if (parent != lastParent_) {
    // Re-parented: the Transform says where it is now; express that in the new parent.
    lastAnchorRef_ = AnchorReference(parentRect ? *parentRect : this->parentRect());
    anchoredPosition_ = local - lastAnchorRef_;
    lastParent_ = parent;
  } else if (local != lastWritten_) {
    // Uses the reference from the last write, because the position was set against that one even
    // if the parent has been resized since. With reference 100 and a position moved from 130 to
    // 150, the anchored position goes from 30 to 50.
    anchoredPosition_ = local - lastAnchorRef_;  // moved directly (a tween, SetPosition)
  }
  lastWritten_ = local;
}

void RectTransform::Write(const Rect& parentRect) {
  if (!transform()) return;
  const Vec2 ref = AnchorReference(parentRect);
  const Vec2 target = ref + anchoredPosition_;
  const Vec3 current = transform()->localPosition();
  // Only x and y belong to the layout; z is kept as it was.
  if (current.x != target.x || current.y != target.y) transform()->SetLocalPosition(Vec3(target, current.z));
  // These remembered values are what SyncFromTransform compares with later, so they must be stored
  // together after each write.
  lastWritten_ = target;
  lastAnchorRef_ = ref;
  lastParent_ = transform()->parent();
  synced_ = true;
}

void RectTransform::ApplyLayoutInternal(const Rect& parentRect) {
  SyncFromTransform(&parentRect);
  Write(parentRect);
}

void RectTransform::ApplyLayoutInternal() {
  if (OnRootCanvas()) return;  // the canvas places itself
  ApplyLayoutInternal(parentRect());
}

template <class F>
void RectTransform::Modify(F&& change) {
  if (OnRootCanvas()) {
    change();
    return;
  }
  const Rect parent = parentRect();
  // This must come before the change: run afterwards, it could replace a newly set anchored
  // position with one derived from the old Transform.
  SyncFromTransform(&parent);
  change();
  Write(parent);
}

Rect RectTransform::ApplyLayoutUpChainInternal() const {
  if (internal::InDrawingPass(laidOutPassInternal)) return laidOutRectInternal;
  // Top-down from the root, each level laid out in its parent's freshly computed rect.
  GameObject* fixed[32];
  std::vector<GameObject*> more;
  int depth = 0;
  for (GameObject* g = gameObject(); g; g = g->parentObjectInternal()) {
    // Chains of up to 32 objects fit in the fixed array, so only deeper ones need the vector.
    if (depth < 32)
      fixed[depth] = g;
    else
      more.push_back(g);
    ++depth;
  }
  auto at = [&](int i) { return i < 32 ? fixed[i] : more[i - 32]; };
  Rect parent;
  bool seenCanvas = false;
  for (int i = depth - 1; i >= 0; --i) {
    GameObject* g = at(i);
    // Only the topmost canvas sets the starting rect; a nested one is laid out through its
    // RectTransform like other objects.
    if (!seenCanvas) {
      if (auto* c = Find<Canvas>(g)) {  // the topmost canvas is the root one
        seenCanvas = true;
        c->ApplyTransformInternal();
        parent = CenteredRect(c->size());
        if (i == 0) return parent;  // this is the canvas itself
        continue;
      }
    }
    auto* rt = Find<RectTransform>(g);
    if (!rt) {
      // Children of an object without a RectTransform see an empty parent rect, the same answer
      // parentRect gives.
      parent = Rect{};
      continue;
    }
    // The group on the parent may change this object's anchors, size and position, so it runs
    // before they are used. The parent itself was laid out in the previous round.
    ApplyParentLayoutInternal(g);
    rt->ApplyLayoutInternal(parent);
    // Works from the parent rect already at hand, which saves rect() another walk upwards. After
    // the last round this is the object's own rect.
    parent = rt->RectInParentInternal(parent);
  }
  return parent;
}

Vec2 RectTransform::anchoredPosition() const {
  // No parent rect is passed, so one is computed only if the object turns out to have a new
  // parent.
  SyncFromTransform(nullptr);
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  Modify([&] { anchoredPosition_ = v; });
}

void RectTransform::SetAnchoredPositionX(float x) {
  SetAnchoredPosition({x, anchoredPosition().y});
}
void RectTransform::SetAnchoredPositionY(float y) {
  SetAnchoredPosition({anchoredPosition().x, y});
}

void RectTransform::SetAnchorMin(Vec2 v) {
  Modify([&] { anchorMin_ = v; });
}

void RectTransform::SetAnchorMax(Vec2 v) {
  Modify([&] { anchorMax_ = v; });
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  // Both anchors change inside one Modify, so the Transform is not written with a half-changed
  // pair.
  Modify([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}

void RectTransform::SetPivot(Vec2 v) {
  Modify([&] { pivot_ = v; });
}

void RectTransform::SetSizeDelta(Vec2 v) {
  Modify([&] { sizeDelta_ = v; });
}

Vec2 RectTransform::offsetMin() const {
  // Distance from the lower anchor to the rect's lower corner. With sizeDelta 100, pivot 0.5 and
  // anchored position 0 it is -50, and offsetMax is 50.
  return anchoredPosition() - sizeDelta_ * pivot_;
}
Vec2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (Vec2(1, 1) - pivot_);
}

void RectTransform::SetOffsetMin(Vec2 v) {
  const Vec2 offset = v - offsetMin();
  // Moves the lower corner and keeps the upper one. Going from -50 to -30 in the case above makes
  // sizeDelta 80 and the anchored position 10, so offsetMax is still 10 + 40 = 50.
  Modify([&] {
    sizeDelta_ -= offset;
    anchoredPosition_ += offset * (Vec2(1, 1) - pivot_);
  });
}

void RectTransform::SetOffsetMax(Vec2 v) {
  const Vec2 offset = v - offsetMax();
  // The mirror case: the position shifts by the pivot's share of the growth, which leaves
  // offsetMin unchanged.
  Modify([&] {
    sizeDelta_ += offset;
    anchoredPosition_ += offset * pivot_;
  });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  const Rect parent = parentRect();
  Vec2 d = sizeDelta_;
  // Solves the size formula of RectInParentInternal for sizeDelta: a width of 500 in a parent of
  // 600 with full stretch gives -100.
  d[i] = size - parent.size()[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(d);
}

Mat4 RectTransform::localToScreen() const {
  ApplyLayoutUpChainInternal();
  return transform()->localToWorldMatrix();
}

Mat4 RectTransform::localToPlaneInternal() const {
  ApplyLayoutUpChainInternal();
  const Mat4& m = transform()->localToWorldMatrix();
  // During a drawing pass the canvas stored with the layout is used, which avoids the walk up the
  // parents.
  Canvas* c = internal::InDrawingPass(laidOutPassInternal) ? laidOutCanvasInternal : canvas();
  if (!c || !c->isWorldSpace() || !c->transform()) return m;
  return c->WorldToPlaneInternal() * m;
}

Rect RectTransform::planeRectInternal() const {
  const Rect r = ApplyLayoutUpChainInternal();
  const Mat4 m = localToPlaneInternal();
  const Vec2 local[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
  // Starts from a real corner and not from zero, so the box does not stretch to the origin.
  Rect out{Vec2(m * Vec4(local[0], 0, 1)), Vec2(m * Vec4(local[0], 0, 1))};
  for (const Vec2& p : local) {
    const Vec2 q(m * Vec4(p, 0, 1));
    out.min = glm::min(out.min, q);
    out.max = glm::max(out.max, q);
  }
  return out;
}

// Corners come out as bottom-left, top-left, top-right, bottom-right, before rotation or mirroring
// by the matrix.
void RectTransform::GetWorldCorners(Vec2 out[4]) const {
  const Rect r = ApplyLayoutUpChainInternal();
  const Mat4& m = transform()->localToWorldMatrix();
  const Vec2 local[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
  for (int i = 0; i < 4; ++i) out[i] = Vec2(m * Vec4(local[i], 0, 1));
}

// The smallest upright box around the four corners, so for a rotated rect it is larger than the
// rect itself.
Rect RectTransform::screenRect() const {
  Vec2 c[4];
  GetWorldCorners(c);
  Rect r{c[0], c[0]};
  for (auto& p : c) {
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
  }
  return r;
}

Vec2 RectTransform::ScreenToLocal(Vec2 screenPoint) const {
  const Mat4 inv = glm::inverse(localToScreen());
  return Vec2(inv * Vec4(screenPoint, 0, 1));
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
  // Degenerate (zero-scale) rects contain nothing.
  const Rect r = ApplyLayoutUpChainInternal();
  const Mat4& m = transform()->localToWorldMatrix();
  if (glm::determinant(glm::mat2(Vec2(m[0]), Vec2(m[1]))) == 0) return false;
  // Tests in local space, so a rotated rect is hit by its true shape and not by its bounding box.
  return r.Contains(Vec2(glm::inverse(m) * Vec4(screenPoint, 0, 1)));
}

}  // namespace engine::ui
