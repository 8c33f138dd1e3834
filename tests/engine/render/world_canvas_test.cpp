// Canvases standing in the world: drawn by the camera with the scene's depth, facing their object
// or the camera, and hit by presses only when they ask for it.
#include <gtest/gtest.h>

#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/installed.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_system.hpp"

using namespace engine;

namespace {

// The engine is built first and the systems are installed into it while the members are
// initialised; SetUp then needs a scene and the render system before it can build the camera and
// the panel. The screen is 160 x 320, so its centre is pixel (80, 160), and the sample points in
// the tests are best read as offsets from it.
struct WorldCanvasTest : ::testing::Test {
  static EngineConfig Config() {
    EngineConfig c;
    c.screenWidth = 160;
    c.screenHeight = 320;
    return c;
  }
  Engine e{Config()};
  engine::AssetsSystem& assets = rendertest::InstallSystems(e);
  RenderSystem* rs = nullptr;
  ui::Canvas* canvas = nullptr;
  ui::Image* image = nullptr;

  // A camera at the origin looking along +z; a 2 m green panel 5 m ahead.
  void SetUp() override {
    // Render settings are reached without an engine, so what one test sets would carry into the
    // next; they are reset on both sides of a test.
    RenderSettings::ResetInternal();
    e.CreateScene("Test");
    rs = &RenderSystem::Install(e, {RenderBackendKind::Gl});
    GameObject* c = e.CreateObject("Camera");
    c->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
    GameObject* panel = e.CreateObject("Panel");
    panel->SetActive(false);  // set up before it wakes, as a loaded scene is
    panel->transform()->SetPosition({0, 0, 5});
    canvas = panel->AddComponent<ui::Canvas>();
    canvas->renderMode = ui::RenderMode::WorldSpace;
    canvas->worldSize = {2, 2};
    GameObject* pic = e.CreateObject("Picture", panel->transform());
    auto* rt = pic->AddComponent<ui::RectTransform>();
    // Anchors at opposite corners with no extra size stretch the picture over the whole canvas, so
    // the full 2 x 2 m panel is green.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    image = pic->AddComponent<ui::Image>();
    image->color = {0, 1, 0, 1};
    panel->SetActive(true);
  }
  void TearDown() override { RenderSettings::ResetInternal(); }

  Image Shot() {
    e.Frame(1.0f / 60);
    Image img;
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed read-back is
    // recorded and the image is returned as it is.
    EXPECT_TRUE(rs->ReadPixels(img));
    return img;
  }
};

bool IsGreen(const Color& c) {
  return c.g > 0.8f && c.r < 0.2f && c.b < 0.2f;
}

TEST_F(WorldCanvasTest, IsDrawnInTheSceneBehindWhatStandsInFrontOfIt) {
  ASSERT_TRUE(rs->isGl()) << "offscreen GL is needed (SDL_VIDEODRIVER=offscreen)";
  GameObject* wall = e.CreateObject("Wall");
  // Nearer than the panel at z 5 and shifted right, so it covers the right of the panel and leaves
  // pixel x 50 free.
  wall->transform()->SetPosition({0.6f, 0, 3});
  wall->transform()->SetLocalScale({1, 3, 0.2f});
  auto* r = wall->AddComponent<MeshRenderer>();
  r->mesh = PrimitiveMesh::Box;
  r->material.color = {1, 0, 0, 1};
  r->material.SetUnlit(true);
  Image img = Shot();
  EXPECT_TRUE(IsGreen(img.AtScreen(50, 160))) << "the panel, left of the wall";
  EXPECT_GT(img.AtScreen(120, 160).r, 0.8f) << "the nearer wall hides the panel";
  EXPECT_GT(img.AtScreen(50, 280).b, 0.8f) << "above the 2 m panel: the background";
  EXPECT_EQ(rs->lastStats().uiElements, 0) << "a world panel is not screen UI";
}

TEST_F(WorldCanvasTest, FacesItsObjectOrTheCamera) {
  ASSERT_TRUE(rs->isGl());
  canvas->transform()->SetEulerAngles({0, 90, 0});  // edge-on to the camera
  EXPECT_FALSE(IsGreen(Shot().AtScreen(60, 160))) << "facing its object: seen edge-on, nearly nothing";
  canvas->faceCamera = true;
  EXPECT_TRUE(IsGreen(Shot().AtScreen(60, 160))) << "turned to the camera";
  canvas->SetEnabled(false);
  EXPECT_FALSE(IsGreen(Shot().AtScreen(80, 160))) << "a disabled canvas draws nothing";
}

TEST_F(WorldCanvasTest, TakesPressesOnlyWhenAsked) {
  Shot();
  ui::Ui& u = ui::Ui::Of(e);
  EXPECT_EQ(u.Raycast({60, 160}), nullptr) << "taps go through a world panel by default";
  canvas->worldRaycast = true;
  EXPECT_EQ(u.Raycast({60, 160}), image) << "on the panel";
  EXPECT_EQ(u.Raycast({60, 300}), nullptr) << "above it";
  // Pixel (80, 160) is the screen centre, and the line through it still crosses the panel at z -5,
  // but backwards from the camera; such a crossing must not count as a hit.
  canvas->transform()->SetPosition({0, 0, -5});
  EXPECT_EQ(u.Raycast({80, 160}), nullptr) << "behind the camera";
}

}  // namespace
