// The null backend: the frame is built and counted, no GL is touched.
#include <gtest/gtest.h>

#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/installed.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/outline.hpp"
#include "engine/render/render_system.hpp"

using namespace engine;

namespace {

// Runs the render system with the null backend and judges each frame by its statistics, since
// there are no pixels to read. SetUp makes a scene, the backend and one camera; Add places a
// renderer, by default five units in front of it. A test then calls Frame and compares the draw
// calls with a sum worked out from meshes, materials and outline passes.
struct NullFixture : ::testing::Test {
  Engine e{};
  engine::AssetsSystem& assets = rendertest::InstallSystems(e);
  RenderSystem* rs = nullptr;
  void SetUp() override {
    e.CreateScene("S");
    rs = &RenderSystem::Install(e, {RenderBackendKind::Null});
    e.CreateObject("Cam")->AddComponent<Camera>();
  }
  MeshRenderer* Add(PrimitiveMesh m, Color c, Vec3 pos = {0, 0, 5}) {
    GameObject* g = e.CreateObject("R");
    g->transform()->SetPosition(pos);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = m;
    r->material.color = c;
    return r;
  }
};

TEST_F(NullFixture, DrawsNothingButCountsLikeTheGlBackend) {
  EXPECT_EQ(rs->kind(), RenderBackendKind::Null);
  EXPECT_EQ(RenderSystem::Find(), rs);
  // A grid in front of the camera, all of it in view.
  for (int i = 0; i < 500; ++i)
    Add(PrimitiveMesh::Box, Color(i / 500.0f, 0, 0, 1), {float(i % 20) * 0.2f - 2, 0, 10 + float(i / 20)});
  // The boxes stand in 20 columns, x from -2 to 1.8, and 25 rows, z from 10 to 34. As culling
  // should drop none, the full 500 must be counted.
  e.Frame(1.0f / 60);
  EXPECT_EQ(rs->lastStats().meshInstances, 500);
  EXPECT_EQ(rs->lastStats().drawCalls, 1) << "one mesh, colours per instance: one batch";
  EXPECT_EQ(rs->lastStats().cameras, 1);

  Image img;
  EXPECT_FALSE(rs->ReadPixels(img));
  // Created before the call, so that the message SaveScreenshot logs is caught.
  LogCapture log;
  EXPECT_FALSE(rs->SaveScreenshot("/tmp/never-written.png"));
  EXPECT_TRUE(log.Contains("null backend"));
}

TEST_F(NullFixture, BatchesSplitByMeshTextureAndShadingOnly) {
  Add(PrimitiveMesh::Box, Color::White());
  Add(PrimitiveMesh::Box, Color::Red());
  Add(PrimitiveMesh::Sphere, Color::White());
  Add(PrimitiveMesh::Sphere, Color::Red())->material.SetTexture("Sprites/UI/star");
  Add(PrimitiveMesh::Capsule, Color::White())->material.SetUnlit(true);
  Add(PrimitiveMesh::Capsule, Color::White());
  // Five batches are due: the two boxes share one despite their colours, while the plain sphere,
  // the textured sphere, the unlit capsule and the lit capsule need one each.
  e.Frame(1.0f / 60);
  EXPECT_EQ(rs->lastStats().drawCalls, 5);
}

TEST_F(NullFixture, HiddenRenderersAndCulledLayersAreNotDrawn) {
  MeshRenderer* off = Add(PrimitiveMesh::Box, Color::White());
  off->SetEnabled(false);
  MeshRenderer* inactive = Add(PrimitiveMesh::Box, Color::White());
  inactive->gameObject()->SetActive(false);
  MeshRenderer* layered = Add(PrimitiveMesh::Box, Color::White());
  layered->gameObject()->layer = 5;
  // Clears bit 5 and keeps the other bits, so this camera skips layer 5 alone.
  Camera::main()->cullingMask = ~(1 << 5);
  // The one box that should be counted. It stands where the other three do, so position plays no
  // part in the result.
  Add(PrimitiveMesh::Box, Color::White());
  e.Frame(1.0f / 60);
  EXPECT_EQ(rs->lastStats().meshInstances, 1);
}

TEST_F(NullFixture, AnOutlineLeavesOutTheSeeThroughPartsOfItsObject) {
  MeshRenderer* kid = Add(PrimitiveMesh::Capsule, Color::White());
  // The kid's contact shadow: a see-through plane under it, which has no silhouette to outline.
  GameObject* shadow = e.CreateObject("Shadow");
  // Passing false keeps the local pose, so the shadow, created at the origin, ends up at the kid's
  // place, {0, 0, 5}.
  shadow->transform()->SetParent(kid->transform(), false);
  auto* blob = shadow->AddComponent<MeshRenderer>();
  blob->mesh = PrimitiveMesh::Plane;
  blob->material.color = Color(0, 0, 0, 0.5f);
  blob->material.SetTransparent(true);
  auto* outline = kid->gameObject()->AddComponent<Outline>();
  outline->ConstantOn(Color(0, 1, 0, 1));
  auto* setup = Camera::main()->gameObject()->AddComponent<OutlineRenderer>();
  // The scene takes two draws, as the blended plane cannot share the capsule's. The lone 1 in the
  // sum is the capsule's mask; the plane is another mesh and would add a draw if it were masked
  // too.
  e.Frame(1.0f / 60);
  EXPECT_EQ(rs->lastStats().drawCalls, 2 + 1 + 2 + setup->blurIterations)
      << "scene (opaque and blended), a mask of the capsule alone, downsample+composite, blur";
}

TEST_F(NullFixture, OutlinesCountOnlyWhileShownOnACameraWithTheSetUp) {
  MeshRenderer* kid = Add(PrimitiveMesh::Capsule, Color::White());
  auto* outline = kid->gameObject()->AddComponent<Outline>();
  outline->ConstantOn(Color(0, 1, 0, 1));
  outline->SetOverlay(true);
  e.Frame(1.0f / 60);
  EXPECT_EQ(rs->lastStats().drawCalls, 1) << "no OutlineRenderer on the camera: no outline passes";

  auto* setup = Camera::main()->gameObject()->AddComponent<OutlineRenderer>();
  e.Frame(1.0f / 60);
  EXPECT_EQ(rs->lastStats().outlinedObjects, 1);
  EXPECT_EQ(rs->lastStats().drawCalls, 1 + 1 + 2 + setup->blurIterations) << "scene, mask, downsample+composite, blur";

  outline->ConstantOff();
  e.Frame(1.0f / 60);
  EXPECT_EQ(rs->lastStats().outlinedObjects, 0);

  // Turned on again first, so the zero below comes from destroying the outline and not from the
  // earlier ConstantOff.
  outline->ConstantOn();
  e.Destroy(outline);
  e.Frame(1.0f / 60);  // destroyed at the end of this frame
  e.Frame(1.0f / 60);
  EXPECT_EQ(rs->lastStats().outlinedObjects, 0);
  EXPECT_EQ(rs->lastStats().drawCalls, 1);
}

TEST(NullBackend, RunsWithoutAnyCamera) {
  Engine e;
  rendertest::InstallSystems(e);
  e.CreateScene("S");
  auto* rs = &RenderSystem::Install(e, {RenderBackendKind::Null});
  // With a renderer in the scene, the zeros below come from the missing camera and not from an
  // empty list.
  e.CreateObject("Box")->AddComponent<MeshRenderer>();
  e.RunFrames(3, 1.0f / 60);
  EXPECT_EQ(rs->lastStats().drawCalls, 0);
  EXPECT_EQ(rs->lastStats().cameras, 0);
}

}  // namespace
