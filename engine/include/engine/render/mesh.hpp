#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

/// The shared built-in meshes. Every renderer of one kind draws the same geometry.
enum class PrimitiveMesh : std::uint8_t {
  None = 0,
  Box,       ///< unit cube centred on the origin
  Sphere,    ///< diameter 1
  Capsule,   ///< diameter 1, height 2, along y
  Cylinder,  ///< diameter 1, height 2, along y
  Plane,     ///< 10 x 10 in x/z, facing +y
  Quad,      ///< 1 x 1 in x/y, facing -z (towards a camera looking along +z)
  Count
};

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

/// Geometry of one mesh: triangle list, counter-clockwise seen from outside in a left-handed frame.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  Vec3 boundsMin{0, 0, 0};
  Vec3 boundsMax{0, 0, 0};
};

/// The mesh of a kind, built once on first use and shared.
const MeshData& GetPrimitiveMeshData(PrimitiveMesh kind);
const char* PrimitiveMeshName(PrimitiveMesh kind);
/// "Box", "box", "Cube" ... → the kind; None for an unknown name.
PrimitiveMesh PrimitiveMeshFromName(const std::string& name);

}  // namespace engine
