/*
 * Limits graphics to the rects of the masks above them. MaskRectOf intersects those rects into one
 * axis-aligned rect, which ClipToMasks uses to cut a mesh and InsideMasks uses to test a point, so
 * drawing and tapping follow the same bounds. A process-wide count of enabled masks lets the
 * common case without masks skip the walk up the parents.
 */
#include "engine/ui/rect_mask.hpp"

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/core/game_object.hpp"
#include "kinds.hpp"

namespace engine::ui {

namespace {
std::atomic<int> g_enabledRectMasks{0};
}  // namespace

void RectMask::OnEnable() {
  ++g_enabledRectMasks;
}
void RectMask::OnDisable() {
  --g_enabledRectMasks;
}
int RectMask::EnabledCountInternal() {
  // Relaxed order is enough to read the number itself; it does not make other data written by
  // another thread visible.
  return g_enabledRectMasks.load(std::memory_order_relaxed);
}

namespace internal {

// Returns false and leaves out untouched when no mask applies. The walk starts at the parent, so a
// mask on the graphic's own object does not limit that graphic. A rotated mask counts by its
// bounding box, as screenRect returns that.
bool MaskRectOf(const Graphic& g, Rect& out) {
  bool any = false;
  const GameObject* go = g.gameObject();
  // Above an active object every object is active: its enabled masks would be counted.
  if (RectMask::EnabledCountInternal() == 0 && go && go->activeInHierarchy()) return false;
  for (const GameObject* a = go ? go->parentObjectInternal() : nullptr; a; a = a->parentObjectInternal()) {
    const RectMask* m = Find<RectMask>(a);
    if (!m || !m->enabled()) continue;
    const RectTransform* rt = Find<RectTransform>(a);
    if (!rt) continue;
    const Rect r = rt->screenRect();
    if (!any) {
      out = r;
      any = true;
      continue;
    }
    out.min = glm::max(out.min, r.min);
    out.max = glm::min(out.max, r.max);
  }
  // Masks spanning 0 to 10 and 20 to 30 give min 20 and max 10; raising max to 20 makes the width
  // zero instead of negative.
  if (any) out.max = glm::max(out.max, out.min);  // disjoint masks leave an empty rect
  return any;
}

namespace {

UiVertex Lerp(const UiVertex& a, const UiVertex& b, float t) {
  return {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t, Color::Lerp(a.color, b.color, t)};
}

// One edge of the rect: keeps the side where `inside` holds, cutting edges where they cross it.
template <class Dist>
void ClipEdge(std::vector<UiVertex>& poly, std::vector<UiVertex>& scratch, Dist dist) {
  // Walks the polygon's edges, with a distance of zero or more meaning inside. The result is built
  // in scratch and swapped in, so both buffers are reused from call to call.
  scratch.clear();
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const UiVertex& a = poly[i];
    const UiVertex& b = poly[(i + 1) % n];
    const float da = dist(a.position), db = dist(b.position);
    if (da >= 0) scratch.push_back(a);
    // The signs differ here, so the divisor cannot be zero. Distances 3 and -1 cut the edge at 3 /
    // 4 of the way from a to b, and position, texture coordinate and colour are blended alike.
    if ((da >= 0) != (db >= 0)) scratch.push_back(Lerp(a, b, da / (da - db)));
  }
  poly.swap(scratch);
}

}  // namespace

void ClipToMasks(const Graphic& g, UiMesh& mesh) {
  Rect r;
  if (!MaskRectOf(g, r) || mesh.indices.empty()) return;
  UiMesh out;
  std::vector<UiVertex> poly, scratch;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    // These references point into the old mesh, which stays unchanged until the end, so growing
    // the output cannot invalidate them.
    const UiVertex& a = mesh.vertices[mesh.indices[i]];
    const UiVertex& b = mesh.vertices[mesh.indices[i + 1]];
    const UiVertex& c = mesh.vertices[mesh.indices[i + 2]];
    const auto inside = [&r](Vec2 p) { return r.Contains(p); };
    if (inside(a.position) && inside(b.position) && inside(c.position)) {
      const auto base = static_cast<std::uint32_t>(out.vertices.size());
      out.vertices.insert(out.vertices.end(), {a, b, c});
      out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
      continue;
    }
    poly.assign({a, b, c});
    // Each pass trims what the previous one left. Once fewer than three points remain there is no
    // area, so the other edges are skipped and the triangle is dropped.
    ClipEdge(poly, scratch, [&r](Vec2 p) { return p.x - r.min.x; });
    if (poly.size() >= 3) ClipEdge(poly, scratch, [&r](Vec2 p) { return r.max.x - p.x; });
    if (poly.size() >= 3) ClipEdge(poly, scratch, [&r](Vec2 p) { return p.y - r.min.y; });
    if (poly.size() >= 3) ClipEdge(poly, scratch, [&r](Vec2 p) { return r.max.y - p.y; });
    if (poly.size() < 3) continue;
    // A convex polygon, in the triangle's winding: a fan keeps it.
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), poly.begin(), poly.end());
    for (std::uint32_t k = 1; k + 1 < poly.size(); ++k)
      out.indices.insert(out.indices.end(), {base, base + k, base + k + 1});
  }
  mesh = std::move(out);
}

bool InsideMasks(const Graphic& g, Vec2 screenPoint) {
  Rect r;
  return !MaskRectOf(g, r) || r.Contains(screenPoint);
}

}  // namespace internal
}  // namespace engine::ui
