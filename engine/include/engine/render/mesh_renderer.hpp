#pragma once
#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

/// Draws one shared primitive mesh with the object's world transform and a material.
/// Scene files: {"type": "MeshRenderer", "fields": {"mesh": "Box", "material": {...}}}.
class MeshRenderer : public Component {
 public:
  PrimitiveMesh mesh = PrimitiveMesh::Box;  ///< which shared mesh
  Material material;                        ///< this renderer's own material
  bool castShadows = false;                 ///< kept for scene files; no shadows are drawn

  /// World-space bounds of the mesh under the object's transform.
  void GetWorldBounds(Vec3& min, Vec3& max) const;

  void OnEnable() override;   ///< joins the engine's draw list
  void OnDisable() override;  ///< leaves it (disable, deactivation, destruction)
  int drawSlotInternal = -1;  ///< place in the render world's draw list, -1 when not in it

  static void Reflect(TypeBuilder<MeshRenderer>& t);
};

/// Mesh kinds in scene files are names ("Box", "Sphere", ...) or integers.
template <>
struct FieldTraits<PrimitiveMesh> {
  static void Read(PrimitiveMesh& v, const Json& j, LoadContext&);
  static void Clone(PrimitiveMesh& d, const PrimitiveMesh& s, const CloneContext&) { d = s; }
};

}  // namespace engine
