// The packaged demo room, rendered offscreen: colours sampled where its parts must show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/installed.hpp"
#include "engine/render/outline.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_system.hpp"

using namespace engine;

namespace {

// Draws two frames of the Demo scene with the GL backend into a 312 by 672 picture, then checks
// colours at chosen pixels and the frame's statistics. SetUp runs anew for each test and leaves
// the picture in img, so the helpers just project a scene path, world point or UI name to a pixel
// and read it. Colour checks use ranges and the order of the channels, not exact values, which
// leaves room for shading.
struct DemoFixture : ::testing::Test {
  static EngineConfig Config() {
    EngineConfig c;
    c.screenWidth = 312;  // a quarter of the reference size: same picture, quicker
    c.screenHeight = 672;
    c.resourcesDir = PEEKABOO_RESOURCES_DIR;
    return c;
  }
  Engine e{Config()};
  // This initialiser has a side effect: it installs the systems on e. It must stay below e, since
  // members are initialised in the order they are declared.
  engine::AssetsSystem& assets = rendertest::InstallSystems(e);
  RenderSystem* rs = nullptr;
  Image img;
  void SetUp() override {
    RenderSettings::ResetInternal();
    rs = &RenderSystem::Install(e, {RenderBackendKind::Gl});
    ASSERT_NE(e.LoadScene("Demo"), nullptr);
    e.RunFrames(2, 1.0f / 60);
    ASSERT_TRUE(rs->ReadPixels(img));
    // With the variable set, the picture is also written out before the colour checks, so a
    // failing sample can be looked at by eye.
    if (const char* dir = std::getenv("PEEKABOO_SHOT_DIR")) WritePng(std::string(dir) + "/demo.png", img);
  }
  void TearDown() override { RenderSettings::ResetInternal(); }

  Vec3 WorldOf(const char* path) {
    // Engine::Find gets the first path segment alone: "Kid1/Head" gives "Kid1", and "Head" is
    // looked up below that root. Without a slash, substr gets npos and keeps the whole string.
    GameObject* root = e.Find(std::string(path).substr(0, std::string(path).find('/')).c_str());
    EXPECT_NE(root, nullptr) << path;
    std::string rest = std::string(path).find('/') == std::string::npos
                           ? ""
                           : std::string(path).substr(std::string(path).find('/') + 1);
    Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest);
    EXPECT_NE(t, nullptr) << path;
    return t ? t->position() : Vec3(0);
  }
  Color At(const Vec3& world) {
    Vec3 s = Camera::main()->WorldToScreenPoint(world);
    // A point behind the camera can project to a pixel too, so the depth is checked along with the
    // sample.
    EXPECT_GT(s.z, 0);
    return img.AtScreen(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  Color AtUi(const char* name) {
    GameObject* g = e.Find(name);
    EXPECT_NE(g, nullptr) << name;
    Vec2 c = g->GetComponent<ui::RectTransform>()->screenRect().center();
    return img.AtScreen(static_cast<int>(c.x), static_cast<int>(c.y));
  }
};

std::string Str(const Color& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

TEST_F(DemoFixture, ShowsTheRoomTheFurnitureTheKidsAndTheUi) {
  ASSERT_TRUE(rs->isGl());
  ASSERT_EQ(img.width, 312);
  // The visible kid: skin-coloured face, blue shirt.
  Color face = At(WorldOf("Kid1/Head") + Vec3(0, -0.05f, -0.15f));
  EXPECT_TRUE(face.r > 0.5f && face.r > face.g && face.g > face.b) << "face " << Str(face);
  Color shirt = At(WorldOf("Kid1/Body") + Vec3(0, 0, -0.18f));
  EXPECT_TRUE(shirt.b > shirt.r + 0.2f) << "shirt " << Str(shirt);

  // The table top and the lamp's glowing shade.
  Color top = At(WorldOf("Table/Top") + Vec3(0.4f, 0.04f, 0));
  EXPECT_TRUE(top.r > top.g && top.g > top.b && top.r > 0.3f) << "wooden table " << Str(top);
  Color shade = At(WorldOf("Lamp/Shade") + Vec3(0, 0, -0.17f));
  EXPECT_TRUE(shade.r > 0.8f && shade.g > 0.7f) << "lit shade " << Str(shade);

  // The partition hides the second kid; its outline glows green beside where it stands.
  Color wall = At(WorldOf("Room/Partition") + Vec3(0.8f, 0.8f, -0.08f));
  // Grey is taken as red and blue within 0.15 of each other. The limit on green keeps a spot
  // tinted by the outline from passing as wall.
  EXPECT_TRUE(std::abs(wall.r - wall.b) < 0.15f && wall.r > 0.3f && wall.g < wall.r + 0.1f)
      << "grey partition " << Str(wall);
  Vec3 head = WorldOf("Kid2/Head");
  Vec3 s = Camera::main()->WorldToScreenPoint(head);
  Vec3 side = Camera::main()->WorldToScreenPoint(head + Vec3(0.15f, 0, 0));
  Color hidden = img.AtScreen(int(s.x), int(s.y));
  EXPECT_TRUE(hidden.r < 0.8f) << "the red-shirted kid is not seen: " << Str(hidden);
  bool glow = false;
  // Tries up to eight pixels to the right, from 0.15 units beside the head's centre, because the
  // glow's edge may fall a few pixels off the projected point.
  for (int dx = 0; dx < 8 && !glow; ++dx) {
    Color c = img.AtScreen(int(side.x) + dx, int(side.y));
    // The margins rule out plain wall: a grey of 0.5 in each channel would need green above 0.65
    // to count.
    glow = c.g > c.r + 0.15f && c.g > c.b + 0.1f;
  }
  EXPECT_TRUE(glow) << "green glow beside the hidden kid's head";

  // The floor and the UI over it.
  Color floor = At(Vec3(-0.8f, 0, 1.2f));
  EXPECT_TRUE(floor.r > floor.b) << "wooden floor " << Str(floor);
  Color button = AtUi("PlayButton");
  EXPECT_TRUE(button.r > 0.8f && button.g > 0.6f && button.b < 0.4f) << "yellow button " << Str(button);
  ui::Rect title = e.Find("Title")->GetComponent<ui::RectTransform>()->screenRect();
  // Near-white pixels are counted over the title's whole rectangle, since its centre may fall
  // between two letters.
  int white = 0;
  for (int y = int(title.min.y); y < int(title.max.y); ++y)
    for (int x = int(title.min.x); x < int(title.max.x); ++x) {
      Color c = img.AtScreen(x, y);
      if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++white;
    }
  EXPECT_GT(white, 150) << "white title letters";
  Color fill = AtUi("Fill");
  EXPECT_TRUE(fill.b > 0.8f && fill.r < 0.4f) << "X-ray bar fill " << Str(fill);
}

TEST_F(DemoFixture, StaysFarBelowTheDrawCallBudget) {
  // These are the statistics of SetUp's second frame; the test draws none of its own.
  EXPECT_LT(rs->lastStats().drawCalls, 30);
  EXPECT_EQ(rs->lastStats().outlinedObjects, 1);
}

}  // namespace
