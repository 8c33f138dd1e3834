/*
 * Keeps the lists of what can be drawn, so that a frame need not search the scene. Mesh renderers
 * live in parallel arrays (entries_, poses_, bounds_) indexed by the slot stored in each renderer,
 * and runs of kClusterSize slots share a coarser box. Moved transforms queue themselves in moved_;
 * RefreshPosesInternal updates their slots and marks the runs dirty, and RefreshClustersInternal
 * must follow to rebuild those boxes. Cameras and lights are re-sorted only when asked for after
 * an addition.
 */
#include "engine/render/render_world.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/outline.hpp"

namespace engine {

namespace {

// Sorts a short list of components into the engine's order (lists change rarely; frames reuse the order).
template <class T>
void SortInEngineOrder(Engine& engine, std::vector<T*>& list) {
  if (list.size() < 2) return;
  std::vector<std::pair<std::vector<int>, T*>> keyed;
  keyed.reserve(list.size());
  for (T* c : list) {
    keyed.emplace_back();
    engine.OrderKeyInternal(c->gameObject(), keyed.back().first);
    keyed.back().second = c;
  }
  // Keys compare element by element, so {0, 2} comes before {0, 10}, and {1} before {1, 0}. They
  // are gathered beforehand so the comparison need not ask the engine again.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
}

// The remaining items keep their order, which is why removing a camera or light does not mark its
// list dirty. An absent item changes nothing.
template <class T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

RenderWorld::RenderWorld(Engine& engine)
    : engine_(engine), meshRendererType_(ComponentRegistry::Find<MeshRenderer>()) {}

RenderWorld::~RenderWorld() {
  // Components outliving the world (shutdown order) must not point into it.
  for (auto& e : entries_) {
    e.renderer->drawSlotInternal = -1;
    // The transform was given the address of moved_ when its renderer joined, and that queue goes
    // away with this object.
    e.transform->LeaveDrawQueueInternal();
  }
}

RenderWorld& RenderWorld::Install(Engine& engine) {
  return *engine.AddSystem<RenderWorld>(engine);
}

RenderWorld& RenderWorld::Of(Engine& engine) {
  return engine.InstalledSystem<RenderWorld>("the render world",
                                             "engine::InstallSystems(engine) or engine::RenderWorld::Install(engine)");
}

RenderWorld& RenderWorld::Get() {
  return Of(Engine::Get());
}

const std::vector<Camera*>& RenderWorld::camerasInEngineOrderInternal() {
  if (camerasDirty_) {
    SortInEngineOrder(engine_, cameras_);
    camerasDirty_ = false;
  }
  return cameras_;
}

// Sorts a copy, so cameras_ itself stays in engine order and its dirty flag keeps its meaning. The
// next call overwrites the returned list.
const std::vector<Camera*>& RenderWorld::camerasInternal() {
  drawOrder_ = camerasInEngineOrderInternal();
  // Depth is a plain field: sorted every time, ties kept in the engine's order. Insertion sort:
  // there are only ever a few cameras.
  for (size_t i = 1; i < drawOrder_.size(); ++i)
    for (size_t j = i; j > 0 && drawOrder_[j]->depth < drawOrder_[j - 1]->depth; --j)
      std::swap(drawOrder_[j], drawOrder_[j - 1]);
  return drawOrder_;
}

const std::vector<Light*>& RenderWorld::lightsInternal() {
  if (lightsDirty_) {
    SortInEngineOrder(engine_, lights_);
    lightsDirty_ = false;
  }
  return lights_;
}

// ---------------------------------------------------------------- mesh renderers

void RenderWorld::AddInternal(MeshRenderer* r) {
  // A slot of 0 or more means the renderer is already listed; a second entry would leave one of
  // them without an owner.
  if (r->drawSlotInternal >= 0) return;
  r->drawSlotInternal = static_cast<int>(entries_.size());
  internal::DrawEntry e;
  e.renderer = r;
  e.transform = r->transform();
  e.transform->JoinDrawQueueInternal(&moved_);
  entries_.push_back(e);
  poses_.emplace_back();
  for (auto& b : bounds_) b.push_back(0);
  // Must come before RefreshPose, which marks the run of the new slot and would otherwise index
  // past the end when that slot opens a new run.
  ResizeClusters();
  const size_t i = entries_.size() - 1;
  RefreshPose(i);
  RefreshKey(i);
}

void RenderWorld::RemoveInternal(MeshRenderer* r) {
  const int slot = r->drawSlotInternal;
  // Checks that the slot really holds this renderer, so a stale number cannot remove another one's
  // entry.
  if (slot < 0 || static_cast<size_t>(slot) >= entries_.size() || entries_[static_cast<size_t>(slot)].renderer != r)
    return;
  const size_t i = static_cast<size_t>(slot), last = entries_.size() - 1;
  entries_[i].transform->LeaveDrawQueueInternal();
  // The last entry fills the gap, which keeps the arrays dense without shifting: removing slot 1
  // of 5 moves slot 4 to slot 1. All parallel arrays must move together, and slot order is
  // therefore not the order of addition.
  if (i != last) {
    entries_[i] = entries_[last];
    poses_[i] = poses_[last];
    for (auto& b : bounds_) b[i] = b[last];
    // The moved renderer has to learn its new slot, or later updates would reach the wrong entry.
    entries_[i].renderer->drawSlotInternal = slot;
  }
  entries_.pop_back();
  poses_.pop_back();
  for (auto& b : bounds_) b.pop_back();
  r->drawSlotInternal = -1;
  ResizeClusters();
  // The run that received the moved entry needs a new box. ResizeClusters has already run, so both
  // indices are checked against the shortened list.
  if (i < entries_.size()) clusterDirty_[i / kClusterSize] = 1;
  if (!entries_.empty()) clusterDirty_[(entries_.size() - 1) / kClusterSize] = 1;  // the run that lost one
}

// Recomputes everything that depends on the transform: model matrix, normal matrix and world box.
// Storing the version lets RefreshPosesInternal skip an entry that is already up to date.
void RenderWorld::RefreshPose(size_t i) {
  internal::DrawEntry& e = entries_[i];
  e.version = e.transform->versionInternal();
  clusterDirty_[i / kClusterSize] = 1;
  const Mat4& m = e.transform->localToWorldMatrix();
  internal::DrawPose& pose = poses_[i];
  std::memcpy(pose.model, &m[0][0], sizeof(pose.model));
  // The normal matrix is the inverse transpose of the upper 3x3: worked out here, once per move.
  const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
  std::memcpy(pose.normal, &n[0][0], sizeof(pose.normal));
  // A renderer without a mesh borrows the box's bounds, so its slot still holds usable numbers.
  const MeshData& mesh =
      GetPrimitiveMeshData(e.renderer->mesh == PrimitiveMesh::None ? PrimitiveMesh::Box : e.renderer->mesh);
  const Vec3 c = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
  const Vec3 h = (mesh.boundsMax - mesh.boundsMin) * 0.5f;
  const Vec3 wc = Vec3(m * Vec4(c, 1));
  for (int k = 0; k < 3; ++k) {
    bounds_[k][i] = wc[k];
    // Half the size of the axis-aligned box around the turned mesh box; absolute values make every
    // axis add to it. A half size of 0.5 turned 45 degrees about Y gives 0.707 * 0.5 + 0.707 * 0.5
    // = 0.707 along x. Arrays 0 to 2 hold centres, 3 to 5 half sizes.
    bounds_[3 + k][i] = std::abs(m[0][k]) * h.x + std::abs(m[1][k]) * h.y + std::abs(m[2][k]) * h.z;
  }
}

void RenderWorld::ResizeClusters() {
  // Rounds up so a partly filled run counts: with runs of 64, 65 entries would need 2. Added runs
  // start dirty, since their boxes are still zero.
  const size_t count = (entries_.size() + kClusterSize - 1) / kClusterSize;
  if (count == clusterDirty_.size()) return;
  clusterDirty_.resize(count, 1);
  for (auto& b : clusterBounds_) b.resize(count, 0);
}

// Merges the boxes of one run. The run count is rounded up from the entry count, so each run has
// at least one entry and the starting values of lo and hi get replaced.
void RenderWorld::RefreshCluster(size_t c) {
  const size_t begin = c * kClusterSize, end = std::min(entries_.size(), begin + kClusterSize);
  for (int k = 0; k < 3; ++k) {
    float lo = 1e30f, hi = -1e30f;
    const float* centre = bounds_[k].data();
    const float* half = bounds_[3 + k].data();
    for (size_t i = begin; i < end; ++i) {
      lo = std::min(lo, centre[i] - half[i]);
      hi = std::max(hi, centre[i] + half[i]);
    }
    const float mid = (lo + hi) * 0.5f, ext = (hi - lo) * 0.5f;
    // Grown well past rounding, so a run drops only entries each of which the exact test drops.
    clusterBounds_[k][c] = mid;
    // For mid = 100 and ext = 10 the margin is 0.001 * 110 + 0.01 = 0.12. The relative part
    // follows the size of float errors far from the origin; the constant covers boxes near zero.
    clusterBounds_[3 + k][c] = ext + 1e-3f * (std::abs(mid) + ext) + 1e-2f;
  }
  clusterDirty_[c] = 0;
}

void RenderWorld::RefreshKey(size_t i) {
  internal::DrawEntry& e = entries_[i];
  const MeshRenderer* r = e.renderer;
  const Material& m = r->material;
  const PrimitiveMesh oldMesh = e.mesh;
  // -1 marks an entry with no mesh, which belongs to no batch.
  e.key = r->mesh == PrimitiveMesh::None ? -1 : KeyId({r->mesh, m.texture(), m.unlit(), m.textureScale()});
  e.materialChanges = m.changesInternal();
  e.mesh = r->mesh;
  e.transparent = m.transparent();
  // RefreshPose reads the mesh from the renderer, so a changed mesh needs new bounds even if
  // nothing moved.
  if (r->mesh != oldMesh) RefreshPose(i);  // the bounds are the mesh's
}

// Equal data gives the same id, so entries that match in all four fields can be batched together.
// New keys go at the end, which leaves ids handed out earlier unchanged.
int RenderWorld::KeyId(const internal::BatchKeyData& k) {
  for (size_t i = 0; i < keys_.size(); ++i) {
    const internal::BatchKeyData& o = keys_[i];
    if (o.mesh == k.mesh && o.unlit == k.unlit && o.textureScale == k.textureScale && o.texture == k.texture)
      return static_cast<int>(i);
  }
  keys_.push_back(k);
  return static_cast<int>(keys_.size() - 1);
}

void RenderWorld::RefreshPosesInternal() {
  // Only what moved since the last frame: the transforms queued themselves, each with its renderers.
  for (size_t q = 0; q < moved_.size(); ++q) {
    Transform* t = moved_[q];
    if (!t) continue;  // its renderers left the list
    t->TakenFromDrawQueueInternal();
    for (const auto& c : t->gameObject()->components()) {
      if (c->type() != meshRendererType_) continue;
      const int slot = static_cast<const MeshRenderer*>(c.get())->drawSlotInternal;
      if (slot < 0) continue;
      const auto i = static_cast<size_t>(slot);
      // An object may hold several mesh renderers, each with its own slot. Those whose version
      // already matches, for instance because they were added after the move, are skipped.
      if (entries_[i].transform == t && entries_[i].version != t->versionInternal()) RefreshPose(i);
    }
  }
  moved_.clear();
}

void RenderWorld::RefreshClustersInternal() {
  for (size_t c = 0; c < clusterDirty_.size(); ++c)
    if (clusterDirty_[c]) RefreshCluster(c);
}

// ---------------------------------------------------------------- cameras, lights, outlines

void RenderWorld::AddInternal(Camera* c) {
  AddOnce(cameras_, c);
  camerasDirty_ = true;
}
void RenderWorld::RemoveInternal(Camera* c) {
  Erase(cameras_, c);
}
void RenderWorld::AddInternal(Light* l) {
  AddOnce(lights_, l);
  lightsDirty_ = true;
}
void RenderWorld::RemoveInternal(Light* l) {
  Erase(lights_, l);
}
void RenderWorld::AddInternal(Outline* o) {
  // Outlines and outline renderers have no dirty flag: they stay in the order in which they were
  // added.
  AddOnce(outlines_, o);
}
void RenderWorld::RemoveInternal(Outline* o) {
  Erase(outlines_, o);
}
void RenderWorld::AddInternal(OutlineRenderer* o) {
  AddOnce(outlineRenderers_, o);
}
void RenderWorld::RemoveInternal(OutlineRenderer* o) {
  Erase(outlineRenderers_, o);
}

}  // namespace engine
