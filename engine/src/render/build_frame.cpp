// Turns the render world's lists into instanced batches, light sets and outline batches per camera.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/outline.hpp"
#include "engine/render/render_world.hpp"
#include "frame.hpp"

namespace engine::internal {
namespace {

constexpr size_t kMaxDirectional = 4;
constexpr size_t kMaxPoint = 8;
// Opaque instances go front to back in this many depth slices: near enough to a full sort for
// the depth test to skip hidden surfaces, at the cost of one counting pass.
constexpr int kDepthBins = 64;

Batch MakeBatch(const BatchKeyData& k, bool transparent, size_t first) {
  Batch b;
  b.mesh = k.mesh;
  b.texture = k.texture;
  b.textureScale = k.textureScale;
  b.unlit = k.unlit;
  b.transparent = transparent;
  b.first = first;
  return b;
}

// The six planes of a view-projection (clip z in -1..1), each as (normal, distance) with the
// inside where dot(n, p) + d >= 0.
void FrustumPlanes(const Mat4& m, Vec4 planes[6]) {
  const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes[0] = r3 + r0;
  planes[1] = r3 - r0;
  planes[2] = r3 + r1;
  planes[3] = r3 - r1;
  planes[4] = r3 + r2;
  planes[5] = r3 - r2;
}

// The six planes as packed coefficients, with the absolute normals a box's half size reaches by.
struct CullPlanes {
  float px[6], py[6], pz[6], pw[6], ax[6], ay[6], az[6];
  explicit CullPlanes(const Vec4 planes[6]) {
    for (int k = 0; k < 6; ++k) {
      px[k] = planes[k].x;
      py[k] = planes[k].y;
      pz[k] = planes[k].z;
      pw[k] = planes[k].w;
      ax[k] = std::abs(planes[k].x);
      ay[k] = std::abs(planes[k].y);
      az[k] = std::abs(planes[k].z);
    }
  }
  // Whether a box lies wholly outside one plane (never for a box of NaNs: its entries decide).
  bool Outside(float cx, float cy, float cz, float hx, float hy, float hz) const {
    for (int k = 0; k < 6; ++k)
      if (px[k] * cx + py[k] * cy + pz[k] * cz + pw[k] + ax[k] * hx + ay[k] * hy + az[k] * hz < 0) return true;
    return false;
  }
};

// Marks (1) each entry in [begin, end) whose bounds (packed centres and half sizes) reach inside all
// six planes. Branch-free over plain arrays, so the compiler runs it over several entries per
// instruction.
void CullBounds(const CullPlanes& p, const float* const b[6], size_t begin, size_t end,
                std::uint8_t* __restrict inside) {
  const float* __restrict cx = b[0];
  const float* __restrict cy = b[1];
  const float* __restrict cz = b[2];
  const float* __restrict hx = b[3];
  const float* __restrict hy = b[4];
  const float* __restrict hz = b[5];
  for (size_t i = begin; i < end; ++i) {
    int in = 1;
    for (int k = 0; k < 6; ++k)
      in &= p.px[k] * cx[i] + p.py[k] * cy[i] + p.pz[k] * cz[i] + p.pw[k] + p.ax[k] * hx[i] + p.ay[k] * hy[i] +
                p.az[k] * hz[i] >=
            0;
    inside[i] = static_cast<std::uint8_t>(in);
  }
}

void GatherLights(const std::vector<Light*>& lights, const Vec3& camPos, LightSet& set,
                  std::vector<std::pair<float, size_t>>& points) {
  points.clear();
  for (size_t i = 0; i < lights.size(); ++i) {
    const Light* l = lights[i];
    if (l->intensity <= 0) continue;
    Vec3 c = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
    if (l->type == LightType::Directional) {
      if (set.dirDirection.size() >= kMaxDirectional) continue;
      set.dirDirection.push_back(glm::normalize(l->transform()->forward()));
      set.dirColor.push_back(c);
    } else {
      Vec3 d = l->transform()->position() - camPos;
      points.emplace_back(glm::dot(d, d), i);
    }
  }
  // The nearest point lights win when there are more than the shader takes (ties: the engine's order).
  std::sort(points.begin(), points.end());
  for (auto& [dist, i] : points) {
    if (set.pointPosRange.size() >= kMaxPoint) break;
    const Light* l = lights[i];
    set.pointPosRange.emplace_back(l->transform()->position(), std::max(l->range, 1e-3f));
    set.pointColor.push_back(Vec3(l->color.r, l->color.g, l->color.b) * l->intensity);
  }
}

}  // namespace

void FrameData::ResolveInstances(InstanceData* out) const {
  for (size_t i = 0; i < instances.size(); ++i) {
    const DrawEntry& e = world->drawEntriesInternal()[instances[i].entry];
    const DrawPose& pose = world->poseInternal(instances[i].entry);
    const Color& c = *instances[i].color;
    const Color& m = e.renderer->material.emission;
    InstanceData& d = out[i];
    std::memcpy(d.model, pose.model, sizeof(d.model));
    std::memcpy(d.normal, pose.normal, sizeof(d.normal));
    d.color[0] = c.r;
    d.color[1] = c.g;
    d.color[2] = c.b;
    d.color[3] = c.a;
    d.emission[0] = m.r;
    d.emission[1] = m.g;
    d.emission[2] = m.b;
    d.emission[3] = m.a;
  }
}

void FrameBuilder::Build(Engine& e, FrameData& out) {
  out.ClearForReuse();
  out.width = e.screenWidth();
  out.height = e.screenHeight();
  RenderWorld* world = e.GetSystem<RenderWorld>();
  out.world = world;
  if (!world) {  // nothing was ever enabled
    out.cameras.clear();
    return;
  }
  const AmbientState& a = world->ambient;
  out.ambientSky = a.sky;
  out.ambientEquator = a.equator;
  out.ambientGround = a.ground;
  out.ambientIntensity = a.intensity;
  out.fog = a.fog;
  const std::vector<Camera*>& cameras = world->camerasInternal();
  out.cameras.resize(cameras.size());
  if (cameras.empty()) return;  // no view: nothing to work out

  world->RefreshPosesInternal();
  const std::vector<DrawEntry>& entries = world->drawEntriesInternal();

  shownOutlines_.clear();
  for (Outline* o : world->outlinesInternal())
    if (o->constant) shownOutlines_.push_back(o);

  for (size_t ci = 0; ci < cameras.size(); ++ci) {
    const Camera* cam = cameras[ci];
    CameraFrame& cf = out.cameras[ci];
    cf.view = cam->worldToCameraMatrix();
    cf.proj = cam->projectionMatrix();
    cf.position = cam->transform()->position();
    cf.pixelRect = cam->pixelRect();
    cf.clear = cam->clearFlags;
    cf.background = cam->backgroundColor;
    cf.cullingMask = cam->cullingMask;
    const Vec3 camForward = cam->transform()->forward();
    const int mask = cam->cullingMask;

    // 1. What the camera sees: world bounds against the view frustum, a run of entries dropped
    // at once when its bounds are out of view. The runs that stay are listed for step 2.
    Vec4 planes[6];
    FrustumPlanes(cf.proj * cf.view, planes);
    const CullPlanes cull(planes);
    const size_t n = entries.size();
    inside_.resize(n);
    const float* b[6];
    for (int k = 0; k < 6; ++k) b[k] = world->boundsInternal(k).data();
    world->RefreshClustersInternal();
    const float* cb[6];
    for (int k = 0; k < 6; ++k) cb[k] = world->clusterBoundsInternal(k).data();
    constexpr size_t kRun = RenderWorld::kClusterSize;
    seenRuns_.clear();
    for (size_t c = 0; c < world->clusterCountInternal(); ++c) {
      if (cull.Outside(cb[0][c], cb[1][c], cb[2][c], cb[3][c], cb[4][c], cb[5][c])) continue;
      seenRuns_.push_back(static_cast<std::uint32_t>(c));
      CullBounds(cull, b, c * kRun, std::min(n, (c + 1) * kRun), inside_.data());
    }

    // 2. Opaque and blended apart, each with its distance along the view axis; the renderers
    // themselves are only touched for what passed.
    opaque_.clear();
    transparent_.clear();
    float nearest = 1e30f, farthest = -1e30f;
    const float* cx = b[0];
    const float* cy = b[1];
    const float* cz = b[2];
    for (const std::uint32_t run : seenRuns_)
      for (size_t i = run * kRun, runEnd = std::min(n, (run + 1) * kRun); i < runEnd; ++i) {
        if (!inside_[i]) continue;
        world->RefreshMaterialInternal(i);
        const DrawEntry& d = entries[i];
        if (d.key < 0) continue;
        const MeshRenderer* r = d.renderer;
        if (mask != -1 && !(mask & (1 << (r->gameObject()->layer & 31)))) continue;
        const float depth = (cx[i] - cf.position.x) * camForward.x + (cy[i] - cf.position.y) * camForward.y +
                            (cz[i] - cf.position.z) * camForward.z;
        const auto index = static_cast<std::uint32_t>(i);
        if (d.transparent || r->material.color.a < 0.999f) {
          transparent_.push_back({depth, index, d.key});
        } else {
          opaque_.push_back({depth, index, d.key});
          nearest = std::min(nearest, depth);
          farthest = std::max(farthest, depth);
        }
      }

    // 3. Opaque: near slices first, then grouped by batch key in the order keys first appear.
    // Both at once: one counting sort over (key, slice), the keys ranked by the slice and place
    // of their first instance, which is where a key first appears in slice order.
    const float binScale = farthest > nearest ? (kDepthBins - 1) / (farthest - nearest) : 0.0f;
    keySlot_.assign(world->keyCountInternal(), -1);
    slotKey_.clear();
    slotFirst_.clear();
    slotCount_.clear();
    for (Keyed& k : opaque_) {
      k.bin = std::clamp(static_cast<int>((k.depth - nearest) * binScale), 0, kDepthBins - 1);
      int& slot = keySlot_[static_cast<size_t>(k.key)];
      if (slot < 0) {
        slot = static_cast<int>(slotKey_.size());
        slotKey_.push_back(k.key);
        slotFirst_.push_back(~std::uint64_t{0});
        slotCount_.resize(slotCount_.size() + kDepthBins, 0);
      }
      k.key = slot;  // from here on the key's slot
      // In index order: the first of a slice is its earliest.
      const std::uint64_t first = std::uint64_t(static_cast<std::uint32_t>(k.bin)) << 32 | k.index;
      std::uint64_t& f = slotFirst_[static_cast<size_t>(slot)];
      f = std::min(f, first);
      ++slotCount_[static_cast<size_t>(slot * kDepthBins + k.bin)];
    }
    slotOrder_.resize(slotKey_.size());
    for (size_t k = 0; k < slotOrder_.size(); ++k) slotOrder_[k] = static_cast<int>(k);
    std::sort(slotOrder_.begin(), slotOrder_.end(),
              [&](int x, int y) { return slotFirst_[static_cast<size_t>(x)] < slotFirst_[static_cast<size_t>(y)]; });
    size_t base = out.instances.size();
    out.instances.resize(base + opaque_.size());
    for (int slot : slotOrder_) {
      Batch b = MakeBatch(world->batchKeyInternal(slotKey_[static_cast<size_t>(slot)]), false, base);
      // The slot's counts become where each of its slices starts.
      int* counts = &slotCount_[static_cast<size_t>(slot * kDepthBins)];
      for (int bin = 0; bin < kDepthBins; ++bin) {
        const int c = counts[bin];
        counts[bin] = static_cast<int>(base);
        base += static_cast<size_t>(c);
      }
      b.count = base - b.first;
      cf.opaque.push_back(std::move(b));
    }
    for (const Keyed& k : opaque_) {
      int& at = slotCount_[static_cast<size_t>(k.key * kDepthBins + k.bin)];
      out.instances[static_cast<size_t>(at++)] = {k.index, &entries[k.index].renderer->material.color};
    }

    // 4. Blended: back to front; neighbours with the same key share a draw call.
    std::sort(transparent_.begin(), transparent_.end(), [](const Keyed& x, const Keyed& y) {
      return x.depth != y.depth ? x.depth > y.depth : x.index < y.index;
    });
    for (size_t i = 0; i < transparent_.size(); ++i) {
      const DrawEntry& d = entries[transparent_[i].index];
      if (i == 0 || entries[transparent_[i - 1].index].key != d.key)
        cf.transparent.push_back(MakeBatch(world->batchKeyInternal(d.key), true, out.instances.size()));
      out.instances.push_back({transparent_[i].index, &d.renderer->material.color});
      ++cf.transparent.back().count;
    }
    out.meshInstances += static_cast<int>(opaque_.size() + transparent_.size());

    // 5. Outlines, when this camera carries a set-up and something is highlighted.
    const OutlineRenderer* setup = nullptr;
    for (const OutlineRenderer* o : world->outlineRenderersInternal())
      if (o->gameObject() == cam->gameObject()) setup = o;
    if (setup && !shownOutlines_.empty()) BuildOutline(*world, *cam, *setup, out, cf);

    GatherLights(world->lightsInternal(), cf.position, cf.lights, points_);
  }
  out.outlinedObjects = static_cast<int>(shownOutlines_.size());
}

void FrameBuilder::BuildOutline(RenderWorld& world, const Camera& cam, const OutlineRenderer& setup, FrameData& out,
                                CameraFrame& cf) {
  cf.hasOutline = true;
  cf.outline.fillAlpha = setup.fillAlpha;
  cf.outline.blurIterations = std::clamp(setup.blurIterations, 0, 16);
  cf.outline.blurMinSpread = setup.blurMinSpread;
  cf.outline.blurSpread = setup.blurSpread;
  cf.outline.blurIntensity = setup.blurIntensity;
  const std::vector<DrawEntry>& entries = world.drawEntriesInternal();
  const ComponentType* rendererType = world.meshRendererTypeInternal();
  Vec2 lo(1e30f), hi(-1e30f);
  bool wholeView = false;
  for (int pass = 0; pass < 2; ++pass) {
    const bool overlayPass = pass == 1;
    outlineItems_.clear();
    for (const Outline* o : shownOutlines_) {
      if (o->overlay != overlayPass) continue;
      // The outlined object's own renderers and its descendants', drawn in the outline colour.
      o->gameObject()->VisitInternal(
          [&](GameObject* g) {
            for (auto& c : g->components()) {
              if (c->type() != rendererType) continue;
              const auto* renderer = static_cast<const MeshRenderer*>(c.get());
              // A see-through part (a contact shadow, glass) has no silhouette of its own to outline.
              if (renderer->material.transparent()) continue;
              const int slot = renderer->drawSlotInternal;
              if (slot < 0) continue;  // disabled: not in the draw list
              world.RefreshMaterialInternal(static_cast<size_t>(slot));
              const DrawEntry& d = entries[static_cast<size_t>(slot)];
              if (d.key < 0 || !(cam.cullingMask & (1 << (g->layer & 31)))) continue;
              outlineItems_.push_back({d.key, static_cast<std::uint32_t>(slot), &o->constantColor});
            }
            return true;
          },
          false);
    }
    for (const OutlineItem& item : outlineItems_) {
      const Vec3 bmin = world.centreInternal(item.slot) - world.extentInternal(item.slot);
      const Vec3 bmax = world.centreInternal(item.slot) + world.extentInternal(item.slot);
      for (int k = 0; k < 8 && !wholeView; ++k) {
        Vec3 p((k & 1) ? bmax.x : bmin.x, (k & 2) ? bmax.y : bmin.y, (k & 4) ? bmax.z : bmin.z);
        const Vec3 sp = cam.WorldToScreenPoint(p);  // the camera keeps its matrices
        if (sp.z <= cam.nearClipPlane) {
          wholeView = true;  // crosses the camera plane: no safe projection
          break;
        }
        lo = glm::min(lo, Vec2(sp));
        hi = glm::max(hi, Vec2(sp));
      }
    }
    // One batch per key, keys in the order they first appear (a handful of items).
    std::vector<Batch>& batches = overlayPass ? cf.outlineOverlay : cf.outlineHidden;
    for (size_t i = 0; i < outlineItems_.size(); ++i) {
      const int key = outlineItems_[i].key;
      bool seen = false;
      for (size_t j = 0; j < i && !seen; ++j) seen = outlineItems_[j].key == key;
      if (seen) continue;
      batches.push_back(MakeBatch(world.batchKeyInternal(key), false, out.instances.size()));
      for (size_t j = i; j < outlineItems_.size(); ++j) {
        if (outlineItems_[j].key != key) continue;
        out.instances.push_back({outlineItems_[j].slot, outlineItems_[j].color});
        ++batches.back().count;
      }
    }
  }
  if (cf.outlineHidden.empty() && cf.outlineOverlay.empty()) cf.hasOutline = false;
  // The passes only touch the outlined objects' screen bounds plus the glow's reach.
  const float margin = OutlineMargin(cf.outline);
  const Vec4 view = cf.pixelRect;
  if (wholeView) {
    cf.outlineRect = view;
  } else {
    Vec2 a = glm::max(lo - margin, Vec2(view.x, view.y));
    Vec2 b = glm::min(hi + margin, Vec2(view.x + view.z, view.y + view.w));
    cf.outlineRect = b.x > a.x && b.y > a.y
                         ? Vec4(std::floor(a.x), std::floor(a.y), std::ceil(b.x - a.x), std::ceil(b.y - a.y))
                         : Vec4(0, 0, 0, 0);
    if (cf.outlineRect.z <= 0) cf.hasOutline = false;  // entirely off screen
  }
}

}  // namespace engine::internal
