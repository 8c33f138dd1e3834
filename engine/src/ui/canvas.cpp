/*
 * Works out how big a canvas is in reference pixels and places its transform to match the screen,
 * or scales it as a panel in the world. On screen, scaleFactor feeds both size and PlaceTransform,
 * so layout and placement agree on the same scale. ApplyTransformInternal skips the placement
 * while its cached key still matches, and WorldToPlaneInternal caches its matrix in a similar way.
 * The state of canvas groups is gathered separately, by walking up the parents of an object.
 */
#include "engine/ui/canvas.hpp"

#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "kinds.hpp"

namespace engine::ui {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("renderMode", &Canvas::renderMode)
      .Field("worldSize", &Canvas::worldSize)
      .Field("pixelsPerUnit", &Canvas::pixelsPerUnit)
      .Field("faceCamera", &Canvas::faceCamera)
      .Field("worldRaycast", &Canvas::worldRaycast)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("scaleMode", &Canvas::scaleMode)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("screenMatchMode", &Canvas::screenMatchMode)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("constantScaleFactor", &Canvas::constantScaleFactor);
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void Canvas::Awake() {
  if (Engine* e = engine()) Ui::Of(*e).RegisterCanvasInternal(this);
  if (isRootCanvas()) ApplyTransformInternal();
}

Vec2 Canvas::screenSize() const {
  Engine* e = engine() ? engine() : Engine::Current();
  if (!e) return referenceResolution;
  return Vec2(static_cast<float>(e->screenWidth()), static_cast<float>(e->screenHeight()));
}

float Canvas::scaleFactor() const {
  if (isWorldSpace()) return 1;
  if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  const Vec2 screen = screenSize();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const float sx = screen.x / referenceResolution.x;
  const float sy = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blend in log space so that matching halfway between width and height is symmetric.
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // With sx 2 and sy 0.5, a match of 0.5 gives 2^(0.5 - 0.5) = 1, where a plain average would give
  // 1.25.
  return std::exp2((1 - m) * std::log2(sx) + m * std::log2(sy));
}

Vec2 Canvas::size() const {
  if (isWorldSpace()) return worldSize * std::max(pixelsPerUnit, 1e-3f);
  // Dividing turns screen pixels into reference pixels: a screen 624 across, matched by width to a
  // reference of 1248, has a scale of 0.5 and a size of 1248 again.
  return screenSize() / scaleFactor();
}

bool Canvas::isRootCanvas() const {
  if (!gameObject()) return true;
  for (const GameObject* g = gameObject()->parentObjectInternal(); g; g = g->parentObjectInternal())
    if (internal::Find<Canvas>(g)) return false;
  return true;
}

// Goes on past the first canvas it meets, so with several nested canvases the outermost one is
// returned; a canvas with none above it returns itself.
Canvas* Canvas::rootCanvas() const {
  Canvas* found = const_cast<Canvas*>(this);
  if (!gameObject()) return found;
  for (const GameObject* g = gameObject()->parentObjectInternal(); g; g = g->parentObjectInternal())
    if (auto* c = internal::Find<Canvas>(g)) found = c;
  return found;
}

bool Canvas::PlacedKey::operator==(const PlacedKey&) const = default;

void Canvas::ApplyTransformInternal() const {
  Transform* t = transform();
  if (!t) return;
  // Every layout asks: when nothing it reads moved since the last time, the transform is still right.
  Engine* e = engine() ? engine() : Engine::Current();
  const PlacedKey key{t,
                      t->versionInternal(),
                      e ? e->screenWidth() : -1,
                      e ? e->screenHeight() : -1,
                      renderMode,
                      pixelsPerUnit,
                      scaleMode,
                      constantScaleFactor,
                      referenceResolution,
                      screenMatchMode,
                      matchWidthOrHeight};
  if (placedValid_ && key == placed_) return;
  PlaceTransform(t);
  placed_ = key;
  // PlaceTransform may move the version on; keeping the one from before would make the next call
  // place again.
  placed_.version = t->versionInternal();  // after our own writes
  placedValid_ = true;
}

void Canvas::PlaceTransform(Transform* t) const {
  if (isWorldSpace()) {
    // Reference pixels down to metres, whatever the parents' scale.
    const float k = 1.0f / std::max(pixelsPerUnit, 1e-3f);
    // Dividing by the parent's scale cancels it: at 100 pixels per unit under a parent scaled by
    // 2, k is 0.01 and the local scale 0.005. An axis whose parent scale is 0 keeps plain k, which
    // avoids dividing by zero.
    Vec3 parentScale(1, 1, 1);
    if (Transform* p = t->parent()) parentScale = p->lossyScale();
    Vec3 local(k, k, k);
    for (int i = 0; i < 3; ++i)
      if (parentScale[i] != 0) local[i] = k / parentScale[i];
    if (t->localScale() != local) t->SetLocalScale(local);
    return;
  }
  const float s = scaleFactor();
  const Vec3 centre(screenSize() * 0.5f, 0);
  // Each value is written only when it differs, so a transform already in place is left alone.
  if (t->position() != centre) t->SetPosition(centre);
  if (t->rotation() != Quat(1, 0, 0, 0)) t->SetRotation(Quat(1, 0, 0, 0));
  Vec3 parentScale(1, 1, 1);
  if (Transform* p = t->parent()) parentScale = p->lossyScale();
  Vec3 local(s, s, s);
  for (int i = 0; i < 3; ++i)
    if (parentScale[i] != 0) local[i] = s / parentScale[i];
  if (t->localScale() != local) t->SetLocalScale(local);
}

// While faceCamera is set, only the position is taken from the transform; its rotation and scale
// have no effect on the matrix.
Mat4 Canvas::PlaneToWorldInternal(const Quat& cameraRotation) const {
  Transform* t = transform();
  if (!t) return Mat4(1);
  if (!faceCamera) return t->localToWorldMatrix();
  // A billboard: the camera's own turn, so the panel stays square to the view; it faces back at the camera.
  const float k = 1.0f / std::max(pixelsPerUnit, 1e-3f);
  Mat4 m = glm::translate(Mat4(1), t->position()) * glm::mat4_cast(cameraRotation);
  return glm::scale(m, Vec3(k, k, k));
}

const Mat4& Canvas::WorldToPlaneInternal() const {
  const Transform* t = transform();
  // The version alone is not enough, because another transform could carry the same number.
  if (t != worldToPlaneOf_ || t->versionInternal() != worldToPlaneVersion_) {
    worldToPlane_ = glm::inverse(t->localToWorldMatrix());
    worldToPlaneOf_ = t;
    worldToPlaneVersion_ = t->versionInternal();
  }
  return worldToPlane_;
}

namespace {
// Counts the living groups, disabled ones included, so that EffectiveGroupState can skip its walk
// when there are none.
std::atomic<int> g_canvasGroups{0};
}  // namespace

CanvasGroup::CanvasGroup() {
  ++g_canvasGroups;
}
CanvasGroup::~CanvasGroup() {
  --g_canvasGroups;
}
int CanvasGroup::CountInternal() {
  return g_canvasGroups.load(std::memory_order_relaxed);
}

// Combines the enabled groups from the object upwards: alphas multiply, so 0.5 inside 0.5 gives
// 0.25, and a flag stays true only while each group met agrees.
GroupState EffectiveGroupState(const GameObject* go) {
  GroupState st;
  // Asked for every drawn graphic: without a group anywhere the walk up finds nothing.
  if (CanvasGroup::CountInternal() == 0) return st;
  for (const GameObject* g = go; g; g = g->parentObjectInternal()) {
    bool stop = false;
    for (auto& c : g->components()) {
      auto* group = internal::As<CanvasGroup>(c.get());
      if (!group || group->destroyed() || !group->enabled()) continue;
      st.alpha *= group->alpha;
      st.interactable = st.interactable && group->interactable;
      st.blocksRaycasts = st.blocksRaycasts && group->blocksRaycasts;
      // The object's remaining components still count; the walk ends only after them.
      if (group->ignoreParentGroups) stop = true;
    }
    if (stop) break;
  }
  return st;
}

}  // namespace engine::ui
