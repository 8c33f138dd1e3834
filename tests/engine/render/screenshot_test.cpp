// Renders small scenes offscreen and checks colours sampled where things must be.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/outline.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"

using namespace engine;

namespace {

struct RenderFixture : ::testing::Test {
  EngineConfig Config() {
    EngineConfig c;
    c.screenWidth = 160;
    c.screenHeight = 320;
    return c;
  }
  Engine e{Config()};
  RenderSystem* rs = nullptr;
  Camera* cam = nullptr;

  void SetUp() override {
    RenderSettings::ResetInternal();
    RenderSettings::SetAmbientSkyColor({1, 1, 1, 1});
    RenderSettings::SetAmbientEquatorColor({1, 1, 1, 1});
    RenderSettings::SetAmbientGroundColor({1, 1, 1, 1});
    e.CreateScene("Test");
    rs = RenderSystem::Install(e, {RenderBackendKind::Gl});
    GameObject* c = e.CreateObject("Camera");
    c->tag = "MainCamera";
    cam = c->AddComponent<Camera>();
    cam->backgroundColor = {0, 0, 0, 1};
  }
  void TearDown() override { RenderSettings::ResetInternal(); }

  MeshRenderer* Box(const char* name, Vec3 pos, Vec3 scale, Color color) {
    GameObject* g = e.CreateObject(name);
    g->transform()->SetPosition(pos);
    g->transform()->SetLocalScale(scale);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = PrimitiveMesh::Box;
    r->material.color = color;
    return r;
  }
  Image Shot() {
    e.Frame(1.0f / 60);
    Image img;
    EXPECT_TRUE(rs->ReadPixels(img));
    if (const char* dir = std::getenv("PEEKABOO_SHOT_DIR")) {
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      WritePng(std::string(dir) + "/" + name + ".png", img);
    }
    return img;
  }
};

void ExpectNear(const Color& got, const Color& want, float tol, const char* where) {
  EXPECT_NEAR(got.r, want.r, tol) << where;
  EXPECT_NEAR(got.g, want.g, tol) << where;
  EXPECT_NEAR(got.b, want.b, tol) << where;
}

TEST_F(RenderFixture, BoxInFrontOfCameraShowsItsColourOverTheBackground) {
  ASSERT_TRUE(rs->isGl()) << "offscreen GL is needed (SDL_VIDEODRIVER=offscreen)";
  cam->backgroundColor = {0, 0, 1, 1};
  Box("Red", {0, 0, 5}, {1, 1, 1}, {1, 0, 0, 1});
  Image img = Shot();
  ASSERT_EQ(img.width, 160);
  ASSERT_EQ(img.height, 320);
  ExpectNear(img.AtScreen(80, 160), {1, 0, 0, 1}, 0.05f, "centre: the box");
  ExpectNear(img.AtScreen(5, 5), {0, 0, 1, 1}, 0.05f, "corner: the background");
}

}  // namespace
