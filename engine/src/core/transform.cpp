/*
 * Stores local position, rotation and scale, and derives the world matrix and rotation only when
 * they are read. Setters end in MarkDirty, which flags the whole subtree; UpdateWorld later
 * recomputes a flagged transform after bringing its parents up to date. World-space setters
 * convert their input into the parent's space and store the local result. The links between
 * parents and children live in GameObject, so hierarchy edits move owning pointers between child
 * lists and scene root lists.
 */
#include "engine/core/transform.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace engine {

void Transform::MarkDirty() {
  // Iterative: deep hierarchies must not blow the stack. One stack, kept in a short array and
  // spilling only for wide trees, so a move allocates nothing.
  constexpr size_t kLocal = 64;
  Transform* local[kLocal];
  size_t count = 0;
  std::vector<Transform*> spill;
  local[count++] = this;
  while (count > 0 || !spill.empty()) {
    Transform* t;
    // Spilled entries are drained before the local array is used again. The visiting order is
    // free, since marking one node does not depend on another.
    if (!spill.empty()) {
      t = spill.back();
      spill.pop_back();
    } else {
      t = local[--count];
    }
    t->dirty_ = true;
    ++t->version_;
    if (t->watched_ && !t->changeQueued_ && t->gameObject() && t->engine())
      t->engine()->QueueChangedTransformInternal(t);
    // The slot number is remembered so that LeaveDrawQueueInternal can find the entry without a
    // search; a negative value means not listed.
    if (t->drawQueue_ && t->drawQueuedAt_ < 0) {
      t->drawQueuedAt_ = static_cast<std::int64_t>(t->drawQueue_->size());
      t->drawQueue_->push_back(t);
    }
    for (auto& c : t->gameObject()->childrenInternal()) {
      if (spill.empty() && count < kLocal)
        local[count++] = c->transform();
      else
        spill.push_back(c->transform());
    }
  }
}

// Users are counted, and only the last one to leave unlinks the transform from the queue.
void Transform::JoinDrawQueueInternal(std::vector<Transform*>* queue) {
  ++drawUsers_;
  drawQueue_ = queue;
}

void Transform::LeaveDrawQueueInternal() {
  if (drawUsers_ == 0 || --drawUsers_ > 0) return;
  // Nothing of it is drawn any more: a transform about to go must not stay listed.
  if (drawQueue_ && drawQueuedAt_ >= 0) (*drawQueue_)[static_cast<size_t>(drawQueuedAt_)] = nullptr;
  drawQueuedAt_ = -1;
  drawQueue_ = nullptr;
}

void Transform::UpdateWorld() const {
  // A clean flag is trusted without looking at the parents. That holds only because MarkDirty
  // reaches every descendant; a change that skipped it would leave stale world values below.
  if (!dirty_) return;
  // Read from right to left: scale first, then rotate, then translate.
  Mat4 local =
      glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
  if (Transform* p = parent()) {
    // Reading the parent's matrix runs its own UpdateWorld, so the recursion climbs until it meets
    // a clean ancestor or the root.
    world_ = p->localToWorldMatrix() * local;
    // The rotation is combined from quaternions and not taken out of the matrix, which also
    // carries scale and possibly shear.
    worldRotation_ = glm::normalize(p->rotation() * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}
Vec3 Transform::localEulerAngles() const {
  return math::ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const Vec3& d) {
  SetLocalRotation(math::Euler(d));
}

const Mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}
Mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}
Vec3 Transform::position() const {
  return Vec3(localToWorldMatrix()[3]);
}
Quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
Vec3 Transform::eulerAngles() const {
  return math::ToEuler(rotation());
}
// Multiplies scales axis by axis and ignores rotations: parent (2,1,1) and child (3,1,1) give
// (6,1,1). With rotated children under uneven scale this is only an approximation.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
  return s;
}

// Undoes the parent's full matrix, scale included, to find the local point. This needs a parent
// matrix that can be inverted.
void Transform::SetPosition(const Vec3& p) {
  if (Transform* par = parent())
    localPosition_ = Vec3(glm::inverse(par->localToWorldMatrix()) * Vec4(p, 1));
  else
    localPosition_ = p;
  MarkDirty();
}
void Transform::SetRotation(const Quat& q) {
  if (Transform* par = parent())
    localRotation_ = glm::normalize(glm::inverse(par->rotation()) * q);
  else
    localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetEulerAngles(const Vec3& d) {
  SetRotation(math::Euler(d));
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetRotation(q);
  SetPosition(p);
}

Vec3 Transform::forward() const {
  return rotation() * Vec3(0, 0, 1);
}
Vec3 Transform::right() const {
  return rotation() * Vec3(1, 0, 0);
}
Vec3 Transform::up() const {
  return rotation() * Vec3(0, 1, 0);
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 d = target - position();
  // A target practically at the own position gives no direction, so the rotation is left as it is.
  if (glm::length(d) < 1e-6f) return;
  SetRotation(math::LookRotation(d, worldUp));
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so a length of 1 moves one world unit whatever the
  // scale.
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}
void Transform::Rotate(const Vec3& e, bool worldSpace) {
  Quat r = math::Euler(e);
  // Multiplying on the left turns about the world axes, on the right about the transform's own
  // axes.
  if (worldSpace)
    SetRotation(r * rotation());
  else
    SetLocalRotation(localRotation_ * r);
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  return Vec3(localToWorldMatrix() * Vec4(p, 1));
}
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(worldToLocalMatrix() * Vec4(p, 1));
}
// Uses rotation alone, so the length is kept. TransformVector applies scale as well, and its w of
// 0 drops the translation.
Vec3 Transform::TransformDirection(const Vec3& d) const {
  return rotation() * d;
}
Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
  return glm::inverse(rotation()) * d;
}
Vec3 Transform::TransformVector(const Vec3& v) const {
  return Vec3(localToWorldMatrix() * Vec4(v, 0));
}
Vec3 Transform::InverseTransformVector(const Vec3& v) const {
  return Vec3(worldToLocalMatrix() * Vec4(v, 0));
}

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parentObjectInternal();
  return p ? p->transform() : nullptr;
}
Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent()) t = t->parent();
  return const_cast<Transform*>(t);
}
int Transform::childCount() const {
  return static_cast<int>(gameObject()->childrenInternal().size());
}
Transform* Transform::GetChild(int index) const {
  auto& ch = gameObject()->childrenInternal();
  if (index < 0 || index >= static_cast<int>(ch.size())) {
    Log::Error("Transform::GetChild: index " + std::to_string(index) + " out of range on '" + name() + "'");
    return nullptr;
  }
  return ch[static_cast<size_t>(index)]->transform();
}
// Descends one path segment at a time: "a/b" takes the first child named a, then its first child
// named b. A segment without a match gives null. An empty path looks for a child with an empty
// name and does not return this transform.
Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (auto& c : cur->gameObject()->childrenInternal())
      if (c->name == part) {
        next = c->transform();
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  GameObject* go = gameObject();
  auto* list = go->parentObjectInternal() ? &go->parentObjectInternal()->children_
               : go->scene_               ? &go->scene_->rootsInternal()
                                          : nullptr;
  if (!list) return 0;
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == go) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  GameObject* go = gameObject();
  auto* list = go->parentObjectInternal() ? &go->parentObjectInternal()->children_
               : go->scene_               ? &go->scene_->rootsInternal()
                                          : nullptr;
  if (!list || list->empty()) return;
  int cur = GetSiblingIndex();
  // Clamping lets callers pass any index; SetAsLastSibling relies on it with a huge value.
  index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  auto item = std::move((*list)[static_cast<size_t>(cur)]);
  list->erase(list->begin() + cur);
  // The index refers to the list after removal: moving A to 2 in A, B, C leaves B, C, and the
  // insert gives B, C, A.
  list->insert(list->begin() + index, std::move(item));
  if (Engine* e = engine()) e->NoteStructureChangedInternal();
}
void Transform::SetAsLastSibling() {
  SetSiblingIndex(1 << 30);
}

// A transform counts as a child of itself, and SetParent relies on this to refuse an object as its
// own parent.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == other) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* go = gameObject();
  if (newParent == parent()) return;
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("Transform::SetParent: '" + name() + "' cannot become a child of its own descendant");
    return;
  }
  // A template object has no scene to be a root of, and live objects and templates never mix.
  if (newParent ? newParent->gameObject()->isTemplate() != go->isTemplate() : go->isTemplate()) {
    Log::Error("Transform::SetParent: '" + name() + "' cannot move between a template and a scene");
    return;
  }
  // The world pose and active state must be read before relinking, because they depend on the old
  // parents.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  bool wasActive = go->activeInHierarchy();
  Engine* e = engine();
  // Detach from the old owner list.
  std::unique_ptr<GameObject> self;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == go) {
        self = std::move(*it);
        list.erase(it);
        return;
      }
  };
  if (go->parent_)
    take(go->parent_->children_);
  else if (go->scene_)
    take(go->scene_->rootsInternal());
  if (!self) return;
  // Without a new parent the object stays in its scene and becomes the last root.
  Scene* scene = newParent ? newParent->gameObject()->scene_ : go->scene_;
  if (newParent) {
    go->parent_ = newParent->gameObject();
    newParent->gameObject()->children_.push_back(std::move(self));
  } else {
    go->parent_ = nullptr;
    if (scene) scene->rootsInternal().push_back(std::move(self));
  }
  // Scene membership follows the parent.
  if (scene != go->scene_)
    go->VisitInternal([&](GameObject* g) {
      g->scene_ = scene;
      return true;
    });
  if (worldPositionStays) {
    Transform* p = parent();
    if (p) {
      localRotation_ = glm::normalize(glm::inverse(p->rotation()) * wr);
      Vec3 ps = p->lossyScale();
      // Divides the old world scale by the new parent's, so world 6 under parent 2 becomes local
      // 3. On an axis where the parent's scale is 0, the world scale is taken over to avoid
      // dividing by zero.
      localScale_ =
          Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
      dirty_ = true;
      localPosition_ = Vec3(glm::inverse(p->localToWorldMatrix()) * Vec4(wp, 1));
    } else {
      localRotation_ = wr;
      localScale_ = ws;
      localPosition_ = wp;
    }
  }
  // Needed even when the local values are untouched, since they now give a different world pose.
  MarkDirty();
  if (e) e->NoteStructureChangedInternal();
  // Activation is handled last, once parent, scene and pose are final. Moving an active object
  // under an inactive parent deactivates its tree, and the reverse activates it.
  bool nowActive = go->activeInHierarchy();
  if (e && !go->isTemplate()) {
    if (!wasActive && nowActive) e->ActivateTreeInternal(go);
    if (wasActive && !nowActive) e->DeactivateTreeInternal(go, true);
  }
}

}  // namespace engine
