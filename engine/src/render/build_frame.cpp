// Turns the loaded scenes into instanced batches, light sets and outline batches per camera.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/outline.hpp"
#include "engine/render/render_settings.hpp"
#include "frame.hpp"

namespace engine::internal {
namespace {

constexpr size_t kMaxDirectional = 4;
constexpr size_t kMaxPoint = 8;

InstanceData MakeInstance(const Mat4& model, const Color& color, const Color& emission) {
  InstanceData d;
  std::memcpy(d.model, &model[0][0], sizeof(d.model));
  glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
  std::memcpy(d.normal, &n[0][0], sizeof(d.normal));
  d.color[0] = color.r;
  d.color[1] = color.g;
  d.color[2] = color.b;
  d.color[3] = color.a;
  d.emission[0] = emission.r;
  d.emission[1] = emission.g;
  d.emission[2] = emission.b;
  d.emission[3] = emission.a;
  return d;
}

struct Drawn {
  MeshRenderer* r;
  int layer;
};

// Key of a batch: everything that needs a separate draw call.
using BatchKey = std::tuple<int, std::string, bool, float, float>;
BatchKey KeyOf(const MeshRenderer* r) {
  return {static_cast<int>(r->mesh), r->material.texture, r->material.unlit, r->material.textureScale.x,
          r->material.textureScale.y};
}

void AppendGrouped(const std::vector<const MeshRenderer*>& list, const std::vector<Color>* colors,
                   std::vector<InstanceData>& instances, std::vector<Batch>& out, bool transparent) {
  // Group by key, keeping the first appearance order of keys (stable output frame to frame).
  std::map<BatchKey, std::vector<size_t>> groups;
  std::vector<BatchKey> order;
  for (size_t i = 0; i < list.size(); ++i) {
    BatchKey k = KeyOf(list[i]);
    auto [it, inserted] = groups.try_emplace(k);
    if (inserted) order.push_back(k);
    it->second.push_back(i);
  }
  for (const BatchKey& k : order) {
    Batch b;
    const MeshRenderer* first = list[groups[k].front()];
    b.mesh = first->mesh;
    b.texture = first->material.texture;
    b.textureScale = first->material.textureScale;
    b.unlit = first->material.unlit;
    b.transparent = transparent;
    b.first = instances.size();
    for (size_t i : groups[k]) {
      const MeshRenderer* r = list[i];
      Color c = colors ? (*colors)[i] : r->material.color;
      instances.push_back(MakeInstance(r->transform()->localToWorldMatrix(), c, r->material.emission));
    }
    b.count = instances.size() - b.first;
    out.push_back(b);
  }
}

void GatherLights(const std::vector<Light*>& lights, const Vec3& camPos, LightSet& set) {
  std::vector<std::pair<float, Light*>> points;
  for (Light* l : lights) {
    if (l->intensity <= 0) continue;
    Vec3 c = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
    if (l->type == LightType::Directional) {
      if (set.dirDirection.size() >= kMaxDirectional) continue;
      set.dirDirection.push_back(glm::normalize(l->transform()->forward()));
      set.dirColor.push_back(c);
    } else {
      Vec3 p = l->transform()->position();
      Vec3 d = p - camPos;
      points.emplace_back(glm::dot(d, d), l);
    }
  }
  // The nearest point lights win when there are more than the shader takes.
  std::stable_sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [dist, l] : points) {
    if (set.pointPosRange.size() >= kMaxPoint) break;
    set.pointPosRange.emplace_back(l->transform()->position(), std::max(l->range, 1e-3f));
    set.pointColor.push_back(Vec3(l->color.r, l->color.g, l->color.b) * l->intensity);
  }
}

}  // namespace

void BuildFrame(Engine& e, FrameData& out) {
  out = FrameData();
  out.width = e.screenWidth();
  out.height = e.screenHeight();
  out.ambientSky = RenderSettings::ambientSkyColor();
  out.ambientEquator = RenderSettings::ambientEquatorColor();
  out.ambientGround = RenderSettings::ambientGroundColor();
  out.ambientIntensity = RenderSettings::ambientIntensity();
  out.fog = RenderSettings::fogColor();

  // One walk over the active objects finds everything the frame needs.
  std::vector<Drawn> renderers;
  std::vector<Outline*> outlines;
  std::vector<Light*> lights;
  std::vector<Camera*> cameras;
  for (Scene* s : e.scenes())
    for (GameObject* root : s->GetRootGameObjects())
      root->VisitInternal(
          [&](GameObject* g) {
            for (auto& c : g->components()) {
              Component* comp = c.get();
              if (!comp->enabled() || comp->destroyed()) continue;
              if (auto* r = dynamic_cast<MeshRenderer*>(comp)) {
                if (r->mesh != PrimitiveMesh::None) renderers.push_back({r, g->layer});
              } else if (auto* o = dynamic_cast<Outline*>(comp)) {
                if (o->constant) outlines.push_back(o);
              } else if (auto* l = dynamic_cast<Light*>(comp)) {
                lights.push_back(l);
              } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
                cameras.push_back(cam);
              }
            }
            return true;
          },
          false);
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

  for (Camera* cam : cameras) {
    CameraFrame cf;
    cf.view = cam->worldToCameraMatrix();
    cf.proj = cam->projectionMatrix();
    cf.position = cam->transform()->position();
    cf.pixelRect = cam->pixelRect();
    cf.clear = cam->clearFlags;
    cf.background = cam->backgroundColor;
    Vec3 camForward = cam->transform()->forward();

    std::vector<const MeshRenderer*> opaque;
    std::vector<std::pair<float, const MeshRenderer*>> transparent;
    for (const Drawn& d : renderers) {
      if (!(cam->cullingMask & (1 << (d.layer & 31)))) continue;
      bool blended = d.r->material.transparent || d.r->material.color.a < 0.999f;
      if (blended) {
        float key = glm::dot(d.r->transform()->position() - cf.position, camForward);
        transparent.emplace_back(key, d.r);
      } else {
        opaque.push_back(d.r);
      }
    }
    // Near things first: the depth test then skips most of the hidden surfaces' shading.
    {
      std::vector<std::pair<float, const MeshRenderer*>> byDepth;
      byDepth.reserve(opaque.size());
      for (const MeshRenderer* r : opaque)
        byDepth.emplace_back(glm::dot(r->transform()->position() - cf.position, camForward), r);
      std::stable_sort(byDepth.begin(), byDepth.end(), [](auto& a, auto& b) { return a.first < b.first; });
      for (size_t i = 0; i < byDepth.size(); ++i) opaque[i] = byDepth[i].second;
    }
    AppendGrouped(opaque, nullptr, out.instances, cf.opaque, false);
    // Back to front; neighbours with the same key share a draw call.
    std::stable_sort(transparent.begin(), transparent.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < transparent.size();) {
      size_t j = i;
      std::vector<const MeshRenderer*> run;
      while (j < transparent.size() && KeyOf(transparent[j].second) == KeyOf(transparent[i].second))
        run.push_back(transparent[j++].second);
      AppendGrouped(run, nullptr, out.instances, cf.transparent, true);
      i = j;
    }
    out.meshInstances += static_cast<int>(opaque.size() + transparent.size());

    if (auto* setup = cam->gameObject()->GetComponent<OutlineRenderer>();
        setup && setup->isActiveAndEnabled() && !outlines.empty()) {
      cf.hasOutline = true;
      cf.outline.fillAlpha = setup->fillAlpha;
      cf.outline.blurIterations = std::clamp(setup->blurIterations, 0, 16);
      cf.outline.blurMinSpread = setup->blurMinSpread;
      cf.outline.blurSpread = setup->blurSpread;
      cf.outline.blurIntensity = setup->blurIntensity;
      std::vector<const MeshRenderer*> hidden, overlay;
      std::vector<Color> hiddenColors, overlayColors;
      Vec2 lo(1e30f), hi(-1e30f);
      bool wholeView = false;
      for (Outline* o : outlines) {
        for (MeshRenderer* r : o->gameObject()->GetComponentsInChildren<MeshRenderer>()) {
          if (!r->enabled() || r->mesh == PrimitiveMesh::None) continue;
          if (!(cam->cullingMask & (1 << (r->gameObject()->layer & 31)))) continue;
          (o->overlay ? overlay : hidden).push_back(r);
          (o->overlay ? overlayColors : hiddenColors).push_back(o->constantColor);
          Vec3 bmin, bmax;
          r->GetWorldBounds(bmin, bmax);
          for (int k = 0; k < 8 && !wholeView; ++k) {
            Vec3 p((k & 1) ? bmax.x : bmin.x, (k & 2) ? bmax.y : bmin.y, (k & 4) ? bmax.z : bmin.z);
            Vec3 sp = cam->WorldToScreenPoint(p);
            if (sp.z <= cam->nearClipPlane) {
              wholeView = true;  // crosses the camera plane: no safe projection
              break;
            }
            lo = glm::min(lo, Vec2(sp));
            hi = glm::max(hi, Vec2(sp));
          }
        }
      }
      AppendGrouped(hidden, &hiddenColors, out.instances, cf.outlineHidden, false);
      AppendGrouped(overlay, &overlayColors, out.instances, cf.outlineOverlay, false);
      if (cf.outlineHidden.empty() && cf.outlineOverlay.empty()) cf.hasOutline = false;
      // The passes only touch the outlined objects' screen bounds plus the glow's reach
      // (quarter-resolution texels, four per pixel).
      float reach = 2;
      for (int i = 0; i < cf.outline.blurIterations; ++i)
        reach += cf.outline.blurMinSpread + cf.outline.blurSpread * static_cast<float>(i) + 1.5f;
      float margin = 4 * reach + 8;
      Vec4 view = cf.pixelRect;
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
    GatherLights(lights, cf.position, cf.lights);
    out.cameras.push_back(std::move(cf));
  }
  out.outlinedObjects = static_cast<int>(outlines.size());
}

}  // namespace engine::internal
