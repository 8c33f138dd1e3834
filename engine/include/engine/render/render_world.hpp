#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace engine {

class MeshRenderer;
class Camera;
class Light;
class Outline;
class OutlineRenderer;
class Transform;
struct ComponentType;

/// One engine's lighting state (see RenderSettings for the game-facing calls).
struct AmbientState {
  Color sky{0.55f, 0.6f, 0.7f, 1};
  Color equator{0.4f, 0.4f, 0.4f, 1};
  Color ground{0.2f, 0.18f, 0.16f, 1};
  float intensity = 1;
  Color fog = Color::Clear();
};

namespace internal {

/// What every frame reads of one mesh renderer: kept small, since frames walk all of them.
struct DrawEntry {
  MeshRenderer* renderer = nullptr;
  Transform* transform = nullptr;
  std::uint64_t version = ~std::uint64_t{0};  ///< the transform's when the pose was worked out
  int key = -1;                               ///< batch key id (mesh, texture, shading), -1: nothing to draw
  std::uint32_t materialChanges = 0;          ///< the material's change count when the key was worked out
  PrimitiveMesh mesh = PrimitiveMesh::None;   ///< the renderer's mesh then (a plain field: compared)
  bool transparent = false;                   ///< the material's then
};

/// The cached pose of an entry, worked out again only when its transform's version moves.
struct DrawPose {
  float model[16];
  float normal[9];  ///< inverse transpose of the model's upper 3x3
};

/// A batch key: everything that needs a separate draw call.
struct BatchKeyData {
  PrimitiveMesh mesh = PrimitiveMesh::None;
  std::string texture;
  bool unlit = false;
  Vec2 textureScale{1, 1};
};

}  // namespace internal

/// One engine's render state: its ambient settings and the lists of enabled renderers, cameras,
/// lights and outlines. Components join the lists when enabled and active and leave them when
/// disabled, deactivated or destroyed, so a frame never walks the scene.
class RenderWorld final : public EngineSystem {
 public:
  explicit RenderWorld(Engine& engine);
  ~RenderWorld() override;
  /// Installs the render lists once (they exist whether or not anything draws).
  static RenderWorld& Install(Engine& engine);
  static RenderWorld& Of(Engine& engine);  ///< the installed one (a missing one is an error)
  static RenderWorld& Get();               ///< of the current engine

  AmbientState ambient;  ///< lighting of this engine's scenes

  /// Enabled, active mesh renderers (any order).
  const std::vector<internal::DrawEntry>& drawEntriesInternal() const { return entries_; }
  const internal::DrawPose& poseInternal(size_t i) const { return poses_[i]; }
  /// World bounds of each entry, refreshed with the pose: centre and half size, one array per
  /// axis (x, y, z of the centre, then of the half size), so culling runs over packed floats.
  const std::vector<float>& boundsInternal(int axis) const { return bounds_[axis]; }
  Vec3 centreInternal(size_t i) const { return {bounds_[0][i], bounds_[1][i], bounds_[2][i]}; }
  Vec3 extentInternal(size_t i) const { return {bounds_[3][i], bounds_[4][i], bounds_[5][i]}; }
  /// Entries in runs of this many by place in the list, each run with bounds (packed like the
  /// entries') holding all of its entries' and a little more, so culling drops a run at once.
  /// Runs mostly hold furniture loaded together, which stands close and never moves.
  static constexpr size_t kClusterSize = 64;
  size_t clusterCountInternal() const { return clusterDirty_.size(); }
  const std::vector<float>& clusterBoundsInternal(int axis) const { return clusterBounds_[axis]; }
  /// Enabled, active cameras in draw order (ascending depth, ties in the engine's order).
  const std::vector<Camera*>& camerasInternal();
  const std::vector<Camera*>& camerasInEngineOrderInternal();
  /// Enabled, active lights in the engine's order.
  const std::vector<Light*>& lightsInternal();
  const std::vector<Outline*>& outlinesInternal() const { return outlines_; }
  const std::vector<OutlineRenderer*>& outlineRenderersInternal() const { return outlineRenderers_; }
  const internal::BatchKeyData& batchKeyInternal(int id) const { return keys_[static_cast<size_t>(id)]; }
  size_t keyCountInternal() const { return keys_.size(); }
  const ComponentType* meshRendererTypeInternal() const { return meshRendererType_; }

  /// Brings every entry's pose (matrices, bounds) up to date: once per frame, before culling. Reads
  /// only the entries whose transforms moved since the last call.
  void RefreshPosesInternal();
  /// Brings the runs' bounds up to date with their entries': before each culling.
  void RefreshClustersInternal();
  /// Brings one entry's batch key up to date with its renderer's mesh and material: for what is
  /// drawn. Cheap when nothing changed (a count and the mesh compared).
  void RefreshMaterialInternal(size_t index) {
    const internal::DrawEntry& e = entries_[index];
    if (e.materialChanges != e.renderer->material.changesInternal() || e.mesh != e.renderer->mesh) RefreshKey(index);
  }

  void AddInternal(MeshRenderer* r);
  void RemoveInternal(MeshRenderer* r);
  void AddInternal(Camera* c);
  void RemoveInternal(Camera* c);
  void AddInternal(Light* l);
  void RemoveInternal(Light* l);
  void AddInternal(Outline* o);
  void RemoveInternal(Outline* o);
  void AddInternal(OutlineRenderer* o);
  void RemoveInternal(OutlineRenderer* o);

 private:
  void RefreshPose(size_t i);
  void ResizeClusters();
  void RefreshCluster(size_t c);
  void RefreshKey(size_t i);
  int KeyId(const internal::BatchKeyData& k);

  Engine& engine_;
  std::vector<internal::DrawEntry> entries_;
  std::vector<internal::DrawPose> poses_;
  std::vector<float> bounds_[6];
  std::vector<float> clusterBounds_[6];
  std::vector<std::uint8_t> clusterDirty_;
  std::vector<Transform*> moved_;  ///< drawn transforms moved since the last frame (null: since left)
  std::vector<Camera*> cameras_;   // engine order
  std::vector<Camera*> drawOrder_;
  std::vector<Light*> lights_;
  std::vector<Outline*> outlines_;
  std::vector<OutlineRenderer*> outlineRenderers_;
  std::vector<internal::BatchKeyData> keys_;
  const ComponentType* meshRendererType_ = nullptr;
  bool camerasDirty_ = false;
  bool lightsDirty_ = false;
};

}  // namespace engine
