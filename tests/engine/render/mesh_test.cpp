// The shared primitive meshes.
#include "engine/render/mesh.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Checks the shared primitive meshes for size, winding and name lookup. For each shape, the first
// test compares the bounds with fixed corners, then walks the indices three at a time and counts
// triangles that face against their normals. The second test turns kinds into names and back.
TEST(Mesh, PrimitivesHaveTheirSizesAndOutwardWinding) {
  struct Case {
    PrimitiveMesh kind;
    Vec3 min, max;
  };
  const Case cases[] = {
      {PrimitiveMesh::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveMesh::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveMesh::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveMesh::Plane, {-5, 0, -5}, {5, 0, 5}},
      {PrimitiveMesh::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    const MeshData& m = GetPrimitiveMeshData(c.kind);
    const char* name = PrimitiveMeshName(c.kind);
    ASSERT_FALSE(m.indices.empty()) << name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(m.boundsMin[i], c.min[i], 1e-3f) << name << " axis " << i;
      EXPECT_NEAR(m.boundsMax[i], c.max[i], 1e-3f) << name << " axis " << i;
    }
    int inward = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      ASSERT_LT(m.indices[i + 2], m.vertices.size()) << name;
      const MeshVertex& a = m.vertices[m.indices[i]];
      const MeshVertex& b = m.vertices[m.indices[i + 1]];
      const MeshVertex& cc = m.vertices[m.indices[i + 2]];
      // The cross product follows the order of the corners: (0,0,0), (1,0,0), (0,1,0) gives +z.
      // Against a normal of +z the dot product is 1; with two corners swapped it is -1 and counts
      // as inward. A triangle with no area gives 0 and passes.
      Vec3 n = glm::cross(b.position - a.position, cc.position - a.position);
      if (glm::dot(n, a.normal) < 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << name << ": every triangle faces along its normals";
  }
}

TEST(Mesh, NamesMapBothWays) {
  // Starts at 1, so value 0 is not tried. Count ends the loop, so a shape added before it is
  // covered without a change here.
  for (int i = 1; i < static_cast<int>(PrimitiveMesh::Count); ++i) {
    auto k = static_cast<PrimitiveMesh>(i);
    EXPECT_EQ(PrimitiveMeshFromName(PrimitiveMeshName(k)), k);
  }
  EXPECT_EQ(PrimitiveMeshFromName("cube"), PrimitiveMesh::Box);
  EXPECT_EQ(PrimitiveMeshFromName("sphere"), PrimitiveMesh::Sphere);
  // An unknown name gives None and not an error, so callers have to check for it.
  EXPECT_EQ(PrimitiveMeshFromName("Teapot"), PrimitiveMesh::None);
  EXPECT_EQ(&GetPrimitiveMeshData(PrimitiveMesh::Box), &GetPrimitiveMeshData(PrimitiveMesh::Box))
      << "shared, built once";
}

}  // namespace
