/*
 * Turns a sprite's rect into triangles: a plain quad, a grid of up to nine quads, a cropped quad,
 * or a fan around a centre point. BuildMesh drives it: it lays out the chain of parents, fits the
 * rect to the sprite's proportions, picks the shape from the image type, and falls through to the
 * plain quad when no special shape applies. Shapes are worked out in the rect's local space, and
 * Mapper turns those points into drawn positions.
 */
#include "engine/ui/image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine::ui {

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Base<Graphic>()
      .Field("sprite", &Image::sprite)
      .Field("type", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("border", &Image::border)
      .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

// Gives zero when there is no sprite or no engine to ask, so callers treat a non-positive size as
// unknown.
Vec2 Image::spritePixelSize() const {
  const std::string& path = activeSprite();
  if (path.empty()) return {0, 0};
  Engine* e = engine() ? engine() : Engine::Current();
  if (!e) return {0, 0};
  return Ui::Of(*e).SpritePixelSizeInternal(path);
}

void Image::SetNativeSize() {
  const Vec2 s = spritePixelSize();
  RectTransform* rt = rectTransform();
  if (!rt || s.x <= 0 || s.y <= 0) return;
  const Vec2 anchorSpan = rt->anchorMax() - rt->anchorMin();
  const Vec2 parent = rt->parentRect().size();
  // The rect's size is the parent's size times the anchor span plus sizeDelta, so the anchored
  // share is taken off. With a parent 800 wide, anchors at 0.25 and 0.75 and a sprite 100 wide,
  // sizeDelta.x becomes 100 - 400 = -300.
  rt->SetSizeDelta(s - parent * anchorSpan);
}

Rect Image::DrawRect() const {
  RectTransform* rt = rectTransform();
  return rt ? FitAspect(rt->rect()) : Rect{};
}

// Shrinks one side of the rect, never grows it, and shares out the spare room by the pivot. A 200
// by 100 sprite in a 100 by 100 rect gets height 50, and with pivot.y at 0.5 the bottom edge rises
// by 25.
Rect Image::FitAspect(Rect r) const {
  if (!preserveAspect || type == ImageType::Sliced) return r;
  RectTransform* rt = rectTransform();
  if (!rt) return r;
  const Vec2 s = spritePixelSize();
  if (s.x <= 0 || s.y <= 0 || r.width() <= 0 || r.height() <= 0) return r;
  const float spriteRatio = s.x / s.y;
  const float rectRatio = r.width() / r.height();
  const Vec2 pivot = rt->pivot();
  if (spriteRatio > rectRatio) {
    const float h = r.width() / spriteRatio;
    r.min.y += (r.height() - h) * pivot.y;
    r.max.y = r.min.y + h;
  } else {
    const float w = r.height() * spriteRatio;
    r.min.x += (r.width() - w) * pivot.x;
    r.max.x = r.min.x + w;
  }
  return r;
}

namespace {

struct Mapper {
  Mat4 m;
  Rect r;
  Vec2 Screen(Vec2 local) const { return Vec2(m * Vec4(local, 0, 1)); }
  Vec2 Uv(Vec2 local) const {
    const Vec2 size = r.size();
    return {size.x != 0 ? (local.x - r.min.x) / size.x : 0, size.y != 0 ? (local.y - r.min.y) / size.y : 0};
  }
};

void AddLocalQuad(UiMesh& out, const Mapper& map, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, const Color& c) {
  // The corner order must be the one AddQuad expects: bottom-left, top-left, top-right,
  // bottom-right.
  const Vec2 pos[4] = {map.Screen(lo), map.Screen({lo.x, hi.y}), map.Screen(hi), map.Screen({hi.x, lo.y})};
  const Vec2 uv[4] = {uvLo, {uvLo.x, uvHi.y}, uvHi, {uvHi.x, uvLo.y}};
  out.AddQuad(pos, uv, c);
}

// Where a ray from `c` (inside or on the border of r) at `deg` leaves the rect.
Vec2 Exit(const Rect& r, Vec2 c, float deg) {
  const float a = glm::radians(deg);
  const Vec2 d(std::cos(a), std::sin(a));
  float t = 1e30f;
  // The nearest edge ahead wins. The small thresholds matter for rays along an axis: the cosine of
  // 90 degrees comes out as a tiny non-zero number, and from a centre on the border that would
  // give a distance of zero and stop the ray at once.
  if (d.x > 1e-6f) t = std::min(t, (r.max.x - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.min.x - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.max.y - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.min.y - c.y) / d.y);
  return c + d * std::max(t, 0.0f);
}

void RadialFill(UiMesh& out, const Mapper& map, FillMethod method, int origin, float amount, bool clockwise,
                const Color& col) {
  const Rect& r = map.r;
  // Wraps any origin into 0 to 3 so it can index the tables; -1 becomes 3.
  origin = ((origin % 4) + 4) % 4;
  Vec2 centre;
  float lo = 0;
  float span = 90;
  const Vec2 corners[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};  // bl tl tr br
  // Lowest angle of the range facing into the rect, in degrees counter-clockwise from +x. From the
  // bottom-left corner the range is 0 to 90, from the top-left one -90 to 0.
  static const float kLow[4] = {0, -90, 180, 90};
  if (method == FillMethod::Radial90) {
    centre = corners[origin];
    lo = kLow[origin];
  } else if (method == FillMethod::Radial180) {
    const Vec2 mids[4] = {
        {r.center().x, r.min.y}, {r.min.x, r.center().y}, {r.center().x, r.max.y}, {r.max.x, r.center().y}};
    centre = mids[origin];
    lo = kLow[origin];
    span = 180;
  } else {
    // A full circle has its own order of origins: bottom, right, top, left, while the half circle
    // goes bottom, left, top, right.
    static const float kStart[4] = {-90, 0, 90, 180};
    centre = r.center();
    lo = kStart[origin];
    span = 360;
  }
  const float sweep = span * amount;
  // A clockwise fill starts at the high end of the range and grows downwards. For a quarter circle
  // from the bottom-left at amount 0.25 the sweep is 22.5, so it covers 67.5 to 90 clockwise and 0
  // to 22.5 otherwise.
  const float a = clockwise ? lo + span - sweep : lo;
  const float b = a + sweep;
  std::vector<std::pair<float, Vec2>> boundary;
  boundary.push_back({a, Exit(r, centre, a)});
  for (const Vec2& k : corners) {
    const Vec2 d = k - centre;
    if (glm::length(d) < 1e-4f) continue;
    float ang = glm::degrees(std::atan2(d.y, d.x));
    // Brings the corner's angle into the full turn that starts at a, so one comparison with b
    // decides. With a = 67.5 and b = 90, a corner at 45 becomes 405 and is left out.
    ang = a + std::fmod(std::fmod(ang - a, 360.0f) + 360.0f, 360.0f);
    // A corner lying at either end of the sweep is skipped, as Exit already supplies that point.
    if (ang > a + 1e-3f && ang < b - 1e-3f) boundary.push_back({ang, k});
  }
  // The first point stays put and the end point is added after sorting, so the outline runs from a
  // to b in rising angle, which keeps the fan counter-clockwise.
  std::sort(boundary.begin() + 1, boundary.end(), [](auto& x, auto& y) { return x.first < y.first; });
  boundary.push_back({b, Exit(r, centre, b)});
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  out.vertices.push_back({map.Screen(centre), map.Uv(centre), col});
  for (auto& [ang, p] : boundary) out.vertices.push_back({map.Screen(p), map.Uv(p), col});
  for (std::uint32_t i = 1; i + 1 < boundary.size() + 1; ++i) {
    out.indices.push_back(base);
    out.indices.push_back(base + i);
    out.indices.push_back(base + i + 1);
  }
}

}  // namespace

void Image::BuildMesh(UiMesh& out) const {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect local = rt->ApplyLayoutUpChainInternal();
  Mapper map{rt->localToPlaneInternal(), FitAspect(local)};
  const Rect& r = map.r;
  if (r.width() <= 0 || r.height() <= 0) return;
  const Color c = finalColor();

  if (type == ImageType::Sliced) {
    const Vec2 s = spritePixelSize();
    const float k = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f;
    Vec4 b = border / k;  // left, bottom, right, top in reference pixels
    if (s.x > 0 && s.y > 0 && (b.x + b.z > 0 || b.y + b.w > 0)) {
      // Rects smaller than their borders shrink the borders proportionally.
      if (b.x + b.z > r.width()) {
        // Borders of 20 and 40 in a rect 30 wide shrink by 0.5 to 10 and 20, which leaves the
        // middle column with no width, and the loop below skips it.
        const float shrink = r.width() / (b.x + b.z);
        b.x *= shrink;
        b.z *= shrink;
      }
      if (b.y + b.w > r.height()) {
        const float shrink = r.height() / (b.y + b.w);
        b.y *= shrink;
        b.w *= shrink;
      }
      const float xs[4] = {r.min.x, r.min.x + b.x, r.max.x - b.z, r.max.x};
      const float ys[4] = {r.min.y, r.min.y + b.y, r.max.y - b.w, r.max.y};
      // Texture cuts use the unscaled border, since they are measured in sprite pixels: a border
      // of 10 on a sprite 100 wide cuts at 0.1 however large it is drawn.
      const float us[4] = {0, border.x / s.x, 1 - border.z / s.x, 1};
      const float vs[4] = {0, border.y / s.y, 1 - border.w / s.y, 1};
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
          if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
          AddLocalQuad(out, map, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
        }
      return;
    }
  }

  if (type == ImageType::Filled) {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
      const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
      Vec2 lo = r.min, hi = r.max, uvLo(0, 0), uvHi(1, 1);
      if (fillOrigin == 1) {
        // Position and texture are cut by the same share, so the sprite is cropped and not
        // squeezed. At 0.25 of a width of 200, the last 50 units are drawn with u from 0.75 to 1.
        lo[axis] = r.max[axis] - r.size()[axis] * f;
        uvLo[axis] = 1 - f;
      } else {
        hi[axis] = r.min[axis] + r.size()[axis] * f;
        uvHi[axis] = f;
      }
      AddLocalQuad(out, map, lo, hi, uvLo, uvHi, c);
      return;
    }
    // A completely filled radial image is just the whole rect, so it uses the plain quad below.
    if (f < 1) {
      RadialFill(out, map, fillMethod, fillOrigin, f, fillClockwise, c);
      return;
    }
  }
  AddLocalQuad(out, map, r.min, r.max, {0, 0}, {1, 1}, c);
}

}  // namespace engine::ui
