#include "engine/ui/rect_transform.hpp"

#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/layout_group.hpp"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(RectTransform, "RectTransform");

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_);
}

namespace {

Canvas* RootCanvasOn(const GameObject* go) {
  if (!go) return nullptr;
  Canvas* c = go->GetComponent<Canvas>();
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
  if (auto* rt = go->GetComponent<RectTransform>()) {
    *out = rt->rect();
    return true;
  }
  return false;
}

}  // namespace

void RectTransform::Awake() {
  ApplyLayoutUpChainInternal();
}

RectTransform* RectTransform::parentRectTransform() const {
  Transform* p = transform() ? transform()->parent() : nullptr;
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (const GameObject* g = gameObject(); g; g = g->parentObjectInternal())
    if (auto* c = g->GetComponent<Canvas>()) found = c;
  return found;
}

Rect RectTransform::parentRect() const {
  Transform* p = transform() ? transform()->parent() : nullptr;
  Rect r;
  if (p && RectOfObject(p->gameObject(), &r)) return r;
  return {};
}

Rect RectTransform::rect() const {
  if (Canvas* c = RootCanvasOn(gameObject())) return CenteredRect(c->size());
  const Rect parent = parentRect();
  const Vec2 size = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  Rect r;
  r.min = -pivot_ * size;
  r.max = r.min + size;
  return r;
}

Vec2 RectTransform::AnchorReference(const Rect& parent) const {
  const Vec2 lo = parent.min + parent.size() * anchorMin_;
  const Vec2 hi = parent.min + parent.size() * anchorMax_;
  return lo + (hi - lo) * pivot_;
}

void RectTransform::SyncFromTransform() const {
  if (!synced_ || !transform()) return;
  const Vec2 local(transform()->localPosition());
  const void* parent = transform()->parent();
  if (parent != lastParent_) {
    // Re-parented: the Transform says where it is now; express that in the new parent.
    lastAnchorRef_ = AnchorReference(parentRect());
    anchoredPosition_ = local - lastAnchorRef_;
    lastParent_ = parent;
  } else if (local != lastWritten_) {
    anchoredPosition_ = local - lastAnchorRef_;  // moved directly (a tween, SetPosition)
  }
  lastWritten_ = local;
}

void RectTransform::Write() {
  if (!transform() || RootCanvasOn(gameObject())) return;
  const Vec2 ref = AnchorReference(parentRect());
  const Vec2 target = ref + anchoredPosition_;
  const Vec3 current = transform()->localPosition();
  if (current.x != target.x || current.y != target.y) transform()->SetLocalPosition(Vec3(target, current.z));
  lastWritten_ = target;
  lastAnchorRef_ = ref;
  lastParent_ = transform()->parent();
  synced_ = true;
}

void RectTransform::ApplyLayoutInternal() {
  SyncFromTransform();
  Write();
}

void RectTransform::ApplyLayoutUpChainInternal() const {
  std::vector<GameObject*> chain;
  for (GameObject* g = gameObject(); g; g = g->parentObjectInternal()) chain.push_back(g);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (Canvas* c = RootCanvasOn(*it)) {
      c->ApplyTransformInternal();
      continue;
    }
    if (auto* rt = (*it)->GetComponent<RectTransform>()) {
      ApplyParentLayoutInternal(*it);
      rt->ApplyLayoutInternal();
    }
  }
}

Vec2 RectTransform::anchoredPosition() const {
  SyncFromTransform();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  SyncFromTransform();
  anchoredPosition_ = v;
  Write();
}

void RectTransform::SetAnchoredPositionX(float x) {
  SetAnchoredPosition({x, anchoredPosition().y});
}
void RectTransform::SetAnchoredPositionY(float y) {
  SetAnchoredPosition({anchoredPosition().x, y});
}

void RectTransform::SetAnchorMin(Vec2 v) {
  SyncFromTransform();
  anchorMin_ = v;
  Write();
}

void RectTransform::SetAnchorMax(Vec2 v) {
  SyncFromTransform();
  anchorMax_ = v;
  Write();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  SyncFromTransform();
  anchorMin_ = min;
  anchorMax_ = max;
  Write();
}

void RectTransform::SetPivot(Vec2 v) {
  SyncFromTransform();
  pivot_ = v;
  Write();
}

void RectTransform::SetSizeDelta(Vec2 v) {
  SyncFromTransform();
  sizeDelta_ = v;
  Write();
}

Vec2 RectTransform::offsetMin() const {
  return anchoredPosition() - sizeDelta_ * pivot_;
}
Vec2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (Vec2(1, 1) - pivot_);
}

void RectTransform::SetOffsetMin(Vec2 v) {
  const Vec2 offset = v - offsetMin();
  SyncFromTransform();
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (Vec2(1, 1) - pivot_);
  Write();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  const Vec2 offset = v - offsetMax();
  SyncFromTransform();
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
  Write();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  const Rect parent = parentRect();
  Vec2 d = sizeDelta_;
  d[i] = size - parent.size()[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(d);
}

Mat4 RectTransform::localToScreen() const {
  ApplyLayoutUpChainInternal();
  return transform()->localToWorldMatrix();
}

void RectTransform::GetWorldCorners(Vec2 out[4]) const {
  const Mat4 m = localToScreen();
  const Rect r = rect();
  const Vec2 local[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
  for (int i = 0; i < 4; ++i) out[i] = Vec2(m * Vec4(local[i], 0, 1));
}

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
  const Mat4 m = localToScreen();
  if (glm::determinant(glm::mat2(Vec2(m[0]), Vec2(m[1]))) == 0) return false;
  return rect().Contains(Vec2(glm::inverse(m) * Vec4(screenPoint, 0, 1)));
}

}  // namespace engine::ui
