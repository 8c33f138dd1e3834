/*
 * Works out what a UI graphic needs before it can be drawn or tapped: its outermost canvas, its
 * rect, and a colour that combines its own colour, a tint and the alpha of its groups. HitTest
 * builds on IsDrawn and then takes one of two routes. On a world-space canvas the screen point is
 * first turned into a point on the canvas plane; otherwise it is tested directly, and against the
 * masks above as well.
 */
#include "engine/ui/graphic.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/ui_system.hpp"
#include "kinds.hpp"

namespace engine::ui {

void UiMesh::AddQuad(const Vec2 pos[4], const Vec2 uv[4], const Color& c) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({pos[i], uv[i], c});
  // bl, tl, tr, br: two counter-clockwise triangles.
  const std::uint32_t idx[6] = {0, 2, 1, 0, 3, 2};
  for (auto k : idx) indices.push_back(base + k);
}

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
  return internal::Find<RectTransform>(gameObject());
}

Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  // Keeps overwriting the result on the way up, so with nested canvases the outermost one is
  // returned.
  for (const GameObject* g = gameObject(); g; g = g->parentObjectInternal())
    if (auto* c = internal::Find<Canvas>(g)) found = c;
  return found;
}

Color Graphic::finalColor() const {
  Color c(color.r * tintInternal.r, color.g * tintInternal.g, color.b * tintInternal.b, color.a * tintInternal.a);
  c.a *= EffectiveGroupState(gameObject()).alpha;
  return c;
}

bool Graphic::IsDrawn() const {
  if (!gameObject() || !isActiveAndEnabled()) return false;
  Canvas* c = canvas();
  return c && c->isActiveAndEnabled() && rectTransform();
}

bool Graphic::HitTest(Vec2 screenPoint) const {
  if (!raycastTarget || !IsDrawn()) return false;
  if (!EffectiveGroupState(gameObject()).blocksRaycasts) return false;
  // IsDrawn has already established that the canvas and the RectTransform exist, so neither is
  // checked for null below.
  Canvas* c = canvas();
  if (c->isWorldSpace()) {
    // Taps pass through world panels unless they ask for them.
    Engine* e = engine();
    Vec2 onPlane;
    if (!c->worldRaycast || !e || !Ui::Of(*e).ScreenToWorldCanvasInternal(c, screenPoint, onPlane)) return false;
    RectTransform* rt = rectTransform();
    const Rect r = rt->ApplyLayoutUpChainInternal();
    const Mat4 m = rt->localToPlaneInternal();
    // A matrix flattened by zero scale has no inverse, so such a graphic is not hit.
    if (glm::determinant(glm::mat2(Vec2(m[0]), Vec2(m[1]))) == 0) return false;
    return r.Contains(Vec2(glm::inverse(m) * Vec4(onPlane, 0, 1)));
  }
  return rectTransform()->ContainsScreenPoint(screenPoint) && internal::InsideMasks(*this, screenPoint);
}

}  // namespace engine::ui
