/*
 * Generates the built-in primitive meshes and maps their kinds to and from names. Each generator
 * emits vertices with outward normals and indices in whatever winding is handy; Build then runs
 * FixWindingAndBounds over the result, which turns triangles to agree with their normals and
 * measures the extents. GetPrimitiveMeshData builds the whole set on first use and afterwards
 * hands out references into it. The enum value is the index into both the mesh table and the name
 * table, so the two must stay in step with the enum.
 */
#include "engine/render/mesh.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <mutex>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

void AddVertex(MeshData& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
  m.vertices.push_back({p, n, uv});
}

// Every triangle is wound so that the plain cross product (b - a) x (c - a) points out of the
// surface; the backend picks the matching front face. Fixing the winding here keeps the generators
// simple.
void FixWindingAndBounds(MeshData& m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const MeshVertex& a = m.vertices[m.indices[i]];
    const MeshVertex& b = m.vertices[m.indices[i + 1]];
    const MeshVertex& c = m.vertices[m.indices[i + 2]];
    Vec3 cr = glm::cross(b.position - a.position, c.position - a.position);
    // The summed vertex normals stand for the outward side. Take a = (0,0,0), b = (1,0,0), c =
    // (0,1,0) with normals (0,0,-1): the cross product is (0,0,1), the dot product is -3, so b and
    // c change places.
    if (glm::dot(cr, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
  // A mesh without vertices keeps its default bounds, as there is no first position to start from.
  if (m.vertices.empty()) return;
  m.boundsMin = m.boundsMax = m.vertices[0].position;
  for (auto& v : m.vertices) {
    m.boundsMin = glm::min(m.boundsMin, v.position);
    m.boundsMax = glm::max(m.boundsMax, v.position);
  }
}

// Each face has four vertices of its own, 24 in all, because a shared corner could carry only one
// normal and one uv.
MeshData MakeBox() {
  MeshData m;
  const std::array<Vec3, 6> normals = {Vec3(1, 0, 0),  Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                       Vec3(0, -1, 0), Vec3(0, 0, 1),  Vec3(0, 0, -1)};
  for (const Vec3& n : normals) {
    // For the top and bottom faces the cross product with the Y axis would be zero and could not
    // be normalized, so X is used. For n = +Z this gives u = +X and v = +Y.
    Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::normalize(glm::cross(Vec3(0, 1, 0), n));
    Vec3 v = glm::cross(n, u);
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    Vec3 c = n * 0.5f;
    AddVertex(m, c - u * 0.5f - v * 0.5f, n, {0, 0});
    AddVertex(m, c + u * 0.5f - v * 0.5f, n, {1, 0});
    AddVertex(m, c + u * 0.5f + v * 0.5f, n, {1, 1});
    AddVertex(m, c - u * 0.5f + v * 0.5f, n, {0, 1});
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + k);
  }
  return m;
}

// A latitude/longitude sphere of radius 0.5; `stretch` pushes the upper half up and the lower half
// down by that much (a capsule).
MeshData MakeSphere(int rings, int segments, float stretch) {
  MeshData m;
  const int half = rings / 2;
  // With a stretch the equator ring is doubled so each half keeps its own positions.
  std::vector<int> ringRows;
  // With 16 rings and a stretch there are 18 rows: rows 0 to 8 are rings 0 to 8, row 9 is ring 8
  // again, and row 17 is ring 16.
  for (int r = 0; r <= rings; ++r) {
    ringRows.push_back(r);
    if (stretch > 0 && r == half) ringRows.push_back(r);
  }
  const int rowCount = static_cast<int>(ringRows.size());
  for (int row = 0; row < rowCount; ++row) {
    int r = ringRows[static_cast<size_t>(row)];
    // The first copy of the equator moves up and the second down. With stretch 0.5 rows 8 and 9
    // sit at y = 0.5 and -0.5, and the band between them becomes the capsule's straight side.
    bool upper = stretch > 0 ? (row <= half) : true;
    float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
    float y = std::cos(phi) * 0.5f;
    float ringR = std::sin(phi) * 0.5f;
    float offset = stretch > 0 ? (upper ? stretch : -stretch) : 0.0f;
    // The last column repeats the first position with u = 1; sharing column 0 would squeeze the
    // whole picture backwards into the final segment.
    for (int s = 0; s <= segments; ++s) {
      float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 n(std::cos(theta) * std::sin(phi), std::cos(phi), std::sin(theta) * std::sin(phi));
      Vec3 p(std::cos(theta) * ringR, y + offset, std::sin(theta) * ringR);
      AddVertex(m, p, n,
                {static_cast<float>(s) / static_cast<float>(segments),
                 1 - static_cast<float>(row) / static_cast<float>(rowCount - 1)});
    }
  }
  const int stride = segments + 1;
  for (int row = 0; row + 1 < rowCount; ++row)
    for (int s = 0; s < segments; ++s) {
      // a and b lie on the upper row, d and c below them.
      auto a = static_cast<std::uint32_t>(row * stride + s);
      auto b = static_cast<std::uint32_t>(row * stride + s + 1);
      auto c = static_cast<std::uint32_t>((row + 1) * stride + s + 1);
      auto d = static_cast<std::uint32_t>((row + 1) * stride + s);
      // Skip the degenerate triangles at the poles (zero area breaks the winding check).
      if (ringRows[static_cast<size_t>(row)] != 0) m.indices.insert(m.indices.end(), {a, b, c});
      // On the last ring c and d coincide, just as a and b do on the first. A sphere of 16 rings
      // and 24 segments thus has 768 - 48 = 720 triangles.
      if (ringRows[static_cast<size_t>(row + 1)] != rings) m.indices.insert(m.indices.end(), {a, c, d});
    }
  return m;
}

// Radius 0.5 and y from -1 to 1, so the height is 2. The side and the caps do not share rim
// vertices, because their normals differ.
MeshData MakeCylinder(int segments) {
  MeshData m;
  for (int s = 0; s <= segments; ++s) {
    float t = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    Vec3 n(std::cos(t), 0, std::sin(t));
    float u = static_cast<float>(s) / static_cast<float>(segments);
    AddVertex(m, Vec3(n.x * 0.5f, -1, n.z * 0.5f), n, {u, 0});
    AddVertex(m, Vec3(n.x * 0.5f, 1, n.z * 0.5f), n, {u, 1});
  }
  // Side vertices alternate bottom and top, so even indices are at the bottom. Segment 1 uses 2,
  // 4, 5 and 2, 5, 3.
  for (int s = 0; s < segments; ++s) {
    auto a = static_cast<std::uint32_t>(s * 2);
    m.indices.insert(m.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
  }
  // Each cap is a fan around its own centre vertex. Both fans turn the same way, so the top one
  // comes out facing down and relies on FixWindingAndBounds to flip it.
  for (float y : {-1.0f, 1.0f}) {
    Vec3 n(0, y, 0);
    auto centre = static_cast<std::uint32_t>(m.vertices.size());
    AddVertex(m, Vec3(0, y, 0), n, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      float t = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      AddVertex(m, Vec3(std::cos(t) * 0.5f, y, std::sin(t) * 0.5f), n,
                {0.5f + std::cos(t) * 0.5f, 0.5f + std::sin(t) * 0.5f});
    }
    for (int s = 0; s < segments; ++s)
      m.indices.insert(m.indices.end(), {centre, centre + 1 + static_cast<std::uint32_t>(s),
                                         centre + 2 + static_cast<std::uint32_t>(s)});
  }
  return m;
}

// A square centred on the origin, spanned by u and v. Only n decides which side is the front: for
// both calls in Build, u x v points against n and the triangles get flipped.
MeshData MakeFlat(const Vec3& n, const Vec3& u, const Vec3& v, float size) {
  MeshData m;
  float h = size * 0.5f;
  AddVertex(m, -u * h - v * h, n, {0, 0});
  AddVertex(m, u * h - v * h, n, {1, 0});
  AddVertex(m, u * h + v * h, n, {1, 1});
  AddVertex(m, -u * h + v * h, n, {0, 1});
  m.indices = {0, 1, 2, 0, 2, 3};
  return m;
}

MeshData Build(PrimitiveMesh k) {
  MeshData m;
  switch (k) {
    case PrimitiveMesh::Box: m = MakeBox(); break;
    case PrimitiveMesh::Sphere: m = MakeSphere(16, 24, 0); break;
    // A stretch of 0.5 added to the radius of 0.5 makes the capsule reach from y = -1 to 1, as
    // tall as the cylinder.
    case PrimitiveMesh::Capsule: m = MakeSphere(16, 24, 0.5f); break;
    case PrimitiveMesh::Cylinder: m = MakeCylinder(24); break;
    case PrimitiveMesh::Plane: m = MakeFlat(Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1), 10); break;
    case PrimitiveMesh::Quad: m = MakeFlat(Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0), 1); break;
    // None ends here and yields an empty mesh.
    default: break;
  }
  FixWindingAndBounds(m);
  return m;
}

// Looked up by enum value, so the order must follow the enum. A kind without a name here would
// leave a null pointer, which PrimitiveMeshFromName would try to turn into a string.
const std::array<const char*, static_cast<size_t>(PrimitiveMesh::Count)> kNames = {
    "None", "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};

}  // namespace

// Threads that arrive during the first call wait until the set is complete. The returned reference
// stays valid as the table is static; a kind out of range gets entry 0.
const MeshData& GetPrimitiveMeshData(PrimitiveMesh kind) {
  static std::array<MeshData, static_cast<size_t>(PrimitiveMesh::Count)> meshes;
  static std::once_flag once;
  std::call_once(once, [] {
    for (size_t i = 0; i < meshes.size(); ++i) meshes[i] = Build(static_cast<PrimitiveMesh>(i));
  });
  auto i = static_cast<size_t>(kind);
  return meshes[i < meshes.size() ? i : 0];
}

const char* PrimitiveMeshName(PrimitiveMesh kind) {
  auto i = static_cast<size_t>(kind);
  return i < kNames.size() ? kNames[i] : "None";
}

// Ignores case, so "CAPSULE" matches entry 3, and accepts "cube" for the box. The search starts at
// 1 because "None" and unknown names both end in the fallback.
PrimitiveMesh PrimitiveMeshFromName(const std::string& name) {
  std::string l;
  // The cast matters: tolower is undefined for negative char values, which non-ASCII bytes can be.
  for (char c : name) l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (l == "cube") return PrimitiveMesh::Box;
  for (size_t i = 1; i < kNames.size(); ++i) {
    std::string n = kNames[i];
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == l) return static_cast<PrimitiveMesh>(i);
  }
  return PrimitiveMesh::None;
}

}  // namespace engine
