// Renders small scenes offscreen and checks colours sampled where things must be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/installed.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/outline.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_system.hpp"

using namespace engine;

namespace {

// Holds one 160 x 320 engine, its GL render system and a camera over black for each test. A test
// adds objects with Box or by hand, then calls Shot, which runs a frame and hands back the picture
// to sample. The member order matters: the engine is built from Config() first, then
// InstallSystems(e) runs on it while the assets reference is bound, and SetUp fills the two
// pointers last.
struct RenderFixture : ::testing::Test {
  EngineConfig Config() {
    EngineConfig c;
    c.screenWidth = 160;
    c.screenHeight = 320;
    return c;
  }
  Engine e{Config()};
  engine::AssetsSystem& assets = rendertest::InstallSystems(e);
  RenderSystem* rs = nullptr;
  Camera* cam = nullptr;

  // RenderSettings is reached through static calls, so its values outlive a test. It is reset both
  // here and in TearDown, which keeps one test's ambient colours out of the next. White ambient
  // from sky, equator and ground lets a box show its plain material colour with no light in the
  // scene; tests about lighting override it.
  void SetUp() override {
    RenderSettings::ResetInternal();
    RenderSettings::SetAmbientSkyColor({1, 1, 1, 1});
    RenderSettings::SetAmbientEquatorColor({1, 1, 1, 1});
    RenderSettings::SetAmbientGroundColor({1, 1, 1, 1});
    e.CreateScene("Test");
    rs = &RenderSystem::Install(e, {RenderBackendKind::Gl});
    GameObject* c = e.CreateObject("Camera");
    c->tag = "MainCamera";
    cam = c->AddComponent<Camera>();
    cam->backgroundColor = {0, 0, 0, 1};
  }
  void TearDown() override { RenderSettings::ResetInternal(); }

  // Scale is the full size, centred on pos, so a box at z 5 with depth 1 has its front face at 5 -
  // 0.5 = 4.5, the depth several tests project from. The returned renderer stays with its game
  // object; tests use it to change the material before the first Shot.
  MeshRenderer* Box(const char* name, Vec3 pos, Vec3 scale, Color color) {
    GameObject* g = e.CreateObject(name);
    g->transform()->SetPosition(pos);
    g->transform()->SetLocalScale(scale);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = PrimitiveMesh::Box;
    r->material.color = color;
    return r;
  }
  // Advances the engine by one 1/60 s frame before reading, so changes made since the last call
  // are in the picture, and every call also moves time on. The read is checked with EXPECT because
  // gtest's ASSERT macros need a function returning void; after a failed read the test goes on
  // with whatever img holds.
  Image Shot() {
    e.Frame(1.0f / 60);
    Image img;
    EXPECT_TRUE(rs->ReadPixels(img));
    // With the variable set, the picture is also saved for a person to look at. The file is named
    // after the test alone, so in a test with several shots the last one overwrites the others.
    if (const char* dir = std::getenv("PEEKABOO_SHOT_DIR")) {
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      WritePng(std::string(dir) + "/" + name + ".png", img);
    }
    return img;
  }
};

// Compares red, green and blue, each within tol; alpha is not compared, whatever want.a says.
void ExpectNear(const Color& got, const Color& want, float tol, const char* where) {
  EXPECT_NEAR(got.r, want.r, tol) << where;
  EXPECT_NEAR(got.g, want.g, tol) << where;
  EXPECT_NEAR(got.b, want.b, tol) << where;
}

TEST_F(RenderFixture, BoxInFrontOfCameraShowsItsColourOverTheBackground) {
  // GL was asked for in SetUp, but the render system may still report another backend; the test
  // stops here then, since the pixel checks below need real drawing.
  ASSERT_TRUE(rs->isGl()) << "offscreen GL is needed (SDL_VIDEODRIVER=offscreen)";
  cam->backgroundColor = {0, 0, 1, 1};
  Box("Red", {0, 0, 5}, {1, 1, 1}, {1, 0, 0, 1});
  Image img = Shot();
  ASSERT_EQ(img.width, 160);
  ASSERT_EQ(img.height, 320);
  ExpectNear(img.AtScreen(80, 160), {1, 0, 0, 1}, 0.05f, "centre: the box");
  ExpectNear(img.AtScreen(5, 5), {0, 0, 1, 1}, 0.05f, "corner: the background");
}

// Colour helpers for tolerant checks.
float Green(const Color& c) {
  // How far green stands above the stronger of the other two channels. Greys give 0 whatever their
  // brightness, so {0.5, 0.5, 0.5} counts as no green, {0.2, 0.9, 0.3} gives 0.6, and red or blue
  // give a negative value.
  return c.g - std::max(c.r, c.b);
}

TEST_F(RenderFixture, SavedScreenshotIsAPngOfTheFrame) {
  ASSERT_TRUE(rs->isGl());
  cam->backgroundColor = {0, 1, 0, 1};
  // Calls Frame directly rather than Shot, because the path under test is SaveScreenshot and the
  // read back from disk.
  e.Frame(1.0f / 60);
  std::string path = ::testing::TempDir() + "shot_roundtrip.png";
  ASSERT_TRUE(rs->SaveScreenshot(path));
  Image back;
  ASSERT_TRUE(ReadImage(path, back));
  EXPECT_EQ(back.width, 160);
  EXPECT_EQ(back.height, 320);
  // At counts rows from the top and AtScreen from the bottom, so row 0 is the top edge here and
  // the bottom edge in the next check. AtScreen's upward y matches what WorldToScreenPoint gives.
  ExpectNear(back.At(0, 0), {0, 1, 0, 1}, 0.01f, "top-left");
  ExpectNear(back.AtScreen(159, 0), {0, 1, 0, 1}, 0.01f, "bottom-right");
  EXPECT_EQ(back.At(-1, 0), Color::Clear()) << "outside the picture";
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", back));
  Image none;
  EXPECT_FALSE(ReadImage("/nonexistent-dir/x.png", none));
}

TEST_F(RenderFixture, LightsAndAmbientShadeSurfaces) {
  ASSERT_TRUE(rs->isGl());
  RenderSettings::SetAmbientSkyColor({0.2f, 0.2f, 0.2f, 1});
  RenderSettings::SetAmbientEquatorColor({0.2f, 0.2f, 0.2f, 1});
  RenderSettings::SetAmbientGroundColor({0.2f, 0.2f, 0.2f, 1});
  Box("White", {0, 0, 5}, {2, 2, 1}, Color::White());
  GameObject* sun = e.CreateObject("Sun");
  sun->transform()->SetEulerAngles({0, 0, 0});  // shines along +z, straight onto the box's front
  auto* light = sun->AddComponent<Light>();
  light->intensity = 0.6f;
  Color lit = Shot().AtScreen(80, 160);
  EXPECT_NEAR(lit.r, 0.8f, 0.05f) << "ambient 0.2 + light 0.6";
  // With the light off, ambient is all that remains: white times 0.2. Turning ambient to black
  // next must then leave the box black, which shows there is no hidden base light.
  light->SetEnabled(false);
  Color dark = Shot().AtScreen(80, 160);
  EXPECT_NEAR(dark.r, 0.2f, 0.05f) << "a switched-off light gives nothing";
  RenderSettings::SetAmbientSkyColor({0, 0, 0, 1});
  RenderSettings::SetAmbientEquatorColor({0, 0, 0, 1});
  RenderSettings::SetAmbientGroundColor({0, 0, 0, 1});
  EXPECT_LT(Shot().AtScreen(80, 160).r, 0.02f) << "dark house";

  // A point light out of range lights nothing; in range it does.
  GameObject* lamp = e.CreateObject("Lamp");
  lamp->transform()->SetPosition({0, 0, 2});
  auto* point = lamp->AddComponent<Light>();
  point->type = LightType::Point;
  // The lamp at z 2 is 2.5 away from the box's front face at 4.5, so a range of 1 falls short and
  // the later range of 10 reaches it.
  point->range = 1;
  EXPECT_LT(Shot().AtScreen(80, 160).r, 0.02f);
  point->range = 10;
  EXPECT_GT(Shot().AtScreen(80, 160).r, 0.2f);
}

// Tells a choice by distance from a choice by creation order. The green lamp is made ninth, so a
// renderer that took the first eight would leave the wall black. The three shots cover green as
// the nearest among useless lamps, green sharing the wall with red ones, and green as the
// farthest.
TEST_F(RenderFixture, TheEightPointLightsNearestTheCameraAreTheOnesDrawn) {
  ASSERT_TRUE(rs->isGl());
  RenderSettings::SetAmbientSkyColor({0, 0, 0, 1});
  RenderSettings::SetAmbientEquatorColor({0, 0, 0, 1});
  RenderSettings::SetAmbientGroundColor({0, 0, 0, 1});
  Box("Wall", {0, 0, 5}, {2, 2, 1}, Color::White());
  // Eight lamps far behind the camera come first in the engine's order; none reaches the wall.
  std::vector<Light*> far;
  for (int i = 0; i < 8; ++i) {
    GameObject* g = e.CreateObject("FarLamp");
    g->transform()->SetPosition({static_cast<float>(i), 0, -40});
    auto* l = g->AddComponent<Light>();
    l->type = LightType::Point;
    l->color = {1, 0, 0, 1};
    l->range = 3;
    far.push_back(l);
  }
  GameObject* g = e.CreateObject("NearLamp");
  g->transform()->SetPosition({0, 0, 3});
  auto* near = g->AddComponent<Light>();
  near->type = LightType::Point;
  near->color = {0, 1, 0, 1};
  near->range = 10;
  Color c = Shot().AtScreen(80, 160);
  EXPECT_GT(c.g, 0.2f) << "the ninth lamp in order but the nearest lights the wall";
  EXPECT_LT(c.r, 0.02f);
  // Brought next to the wall, the red lamps light it too; the green one stays the nearest.
  for (int i = 0; i < 8; ++i) far[i]->transform()->SetPosition({0.1f * static_cast<float>(i) - 0.4f, 0, 3.5f});
  // From z 0.5 the green lamp at z 3 is 2.5 away and the red ones at z 3.5 are at least 3, so
  // green ranks first and seven of the eight red lamps fill the remaining places. The red lamps
  // now stand 1 in front of the wall's face, within their range of 3.
  cam->transform()->SetPosition({0, 0, 0.5f});
  c = Shot().AtScreen(80, 160);
  EXPECT_GT(c.r, 0.2f);
  EXPECT_GT(c.g, 0.2f) << "still among the eight nearest";
  near->transform()->SetPosition({0, 0, -20});
  // Range 100 easily covers the 24.5 from z -20 to the wall's face, so missing green can't be
  // blamed on range. At 20.5 from the camera against about 3 for the red lamps, it is the ninth.
  near->range = 100;
  c = Shot().AtScreen(80, 160);
  EXPECT_LT(c.g, 0.02f) << "the ninth by distance is left out even when its light would reach";
}

TEST_F(RenderFixture, EmissionGlowsInTheDarkAndTransparencyBlends) {
  ASSERT_TRUE(rs->isGl());
  RenderSettings::SetAmbientSkyColor({0, 0, 0, 1});
  RenderSettings::SetAmbientEquatorColor({0, 0, 0, 1});
  RenderSettings::SetAmbientGroundColor({0, 0, 0, 1});
  cam->backgroundColor = {0, 0, 1, 1};
  MeshRenderer* glow = Box("Glow", {0, 1, 5}, {1, 1, 1}, Color::Black());
  glow->material.emission = {1, 1, 0, 1};
  MeshRenderer* glass = Box("Glass", {0, -1, 5}, {1, 1, 1}, {1, 0, 0, 0.5f});
  // Ambient is black and there are no lights, so a lit material would lose its red. Unlit keeps
  // it, and alpha 0.5 blends to 0.5 x red + 0.5 x blue = {0.5, 0, 0.5}.
  glass->material.SetUnlit(true);
  glass->material.SetTransparent(true);
  Image img = Shot();
  // Projected from the centres of the front faces at z 4.5, so the samples follow the camera's
  // projection instead of fixed pixel numbers.
  Vec3 top = cam->WorldToScreenPoint({0, 1, 4.5f});
  Vec3 bottom = cam->WorldToScreenPoint({0, -1, 4.5f});
  ExpectNear(img.AtScreen(int(top.x), int(top.y)), {1, 1, 0, 1}, 0.05f, "emission");
  ExpectNear(img.AtScreen(int(bottom.x), int(bottom.y)), {0.5f, 0, 0.5f, 1}, 0.06f, "half red over blue");
}

// Takes one rim pixel through four states: overlay behind the wall, depth-tested behind the wall,
// depth-tested with the wall gone, and outline destroyed. Green expected, none, green, none. The
// wall is grey and the background black, which both give Green 0, so green found at the rim comes
// from the outline.
TEST_F(RenderFixture, OverlayOutlineShowsThroughAWallAndGoesWithItsComponent) {
  ASSERT_TRUE(rs->isGl());
  cam->gameObject()->AddComponent<OutlineRenderer>();  // fill 0.1, 4 passes, spreads 0.5/0.2, intensity 0.4
  const Color wallColor{0.5f, 0.5f, 0.5f, 1};
  Box("Wall", {0, 0, 4}, {3, 4, 0.2f}, wallColor);
  MeshRenderer* kid = Box("Kid", {0, 0, 6}, {0.6f, 1.2f, 0.6f}, {1, 0, 0, 1});
  auto* outline = kid->gameObject()->AddComponent<Outline>();
  outline->ConstantOn({0, 1, 0, 1});
  outline->SetOverlay(true);

  // Just right of the kid's silhouette, on the wall in front of it.
  Vec3 edge = cam->WorldToScreenPoint({0.3f, 0, 6});
  Vec3 centre = cam->WorldToScreenPoint({0, 0, 6});
  // Two pixels right of the projected side of the kid, whose half width is 0.3: outside the
  // silhouette but close enough for the glow.
  const int rimX = int(edge.x) + 2, y = int(edge.y);
  Image img = Shot();
  Color rim = img.AtScreen(rimX, y);
  Color inside = img.AtScreen(int(centre.x), int(centre.y));
  Color far = img.AtScreen(5, 160);
  EXPECT_GT(Green(rim), 0.15f) << "glow beside the hidden kid: " << rim.r << "," << rim.g << "," << rim.b;
  EXPECT_GT(Green(inside), 0.02f) << "faint fill over the wall where the kid is";
  EXPECT_LT(inside.r, 0.6f) << "the kid itself stays hidden";
  EXPECT_NEAR(Green(far), 0, 0.02f) << "no glow far from the kid";

  // Not overlay: the hidden kid has no outline at all.
  outline->SetOverlay(false);
  EXPECT_NEAR(Green(Shot().AtScreen(rimX, y)), 0, 0.02f);

  // Visible kid with a plain (depth-tested) outline: glow around it.
  e.Find("Wall")->SetActive(false);
  EXPECT_GT(Green(Shot().AtScreen(rimX, y)), 0.15f);

  // A separate frame runs before Shot runs its own, so the check looks at the second frame after
  // the Destroy call.
  e.Destroy(outline);
  e.Frame(1.0f / 60);
  EXPECT_NEAR(Green(Shot().AtScreen(rimX, y)), 0, 0.02f) << "destroyed at run time: gone";
}

// Needs a second engine because the resources folder is part of the configuration an engine is
// built with. The fixture's own render system serves just to confirm that GL is available; the
// picture is read from rs2, which is why Shot is not used.
TEST_F(RenderFixture, TexturedQuadShowsThePictureTheRightWayUp) {
  ASSERT_TRUE(rs->isGl());
  // A 2 x 2 picture written into a resources folder of our own: red top row, blue bottom row.
  std::string dir = ::testing::TempDir() + "render_tex";
  // With -p, mkdir also succeeds when the folder is left from an earlier run.
  std::string mk = "mkdir -p " + dir + "/Pics";
  ASSERT_EQ(std::system(mk.c_str()), 0);
  Image pic;
  pic.width = pic.height = 2;
  // Four bytes per pixel, top row first: the first 8 bytes are two red pixels, the last 8 two blue
  // ones.
  pic.rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  ASSERT_TRUE(WritePng(dir + "/Pics/rb.png", pic));
  EngineConfig c = Config();
  c.resourcesDir = dir;
  Engine e2(c);
  rendertest::InstallSystems(e2);
  e2.CreateScene("T");
  auto* rs2 = &RenderSystem::Install(e2, {RenderBackendKind::Gl});
  auto* cam2 = e2.CreateObject("Cam")->AddComponent<Camera>();
  GameObject* q = e2.CreateObject("Quad");
  q->transform()->SetPosition({0, 0, 2});
  q->transform()->SetLocalScale({3, 3, 1});
  auto* r = q->AddComponent<MeshRenderer>();
  r->mesh = PrimitiveMesh::Quad;
  // The name is relative to resourcesDir and has no extension; it finds Pics/rb.png.
  r->material.SetTexture("Pics/rb");
  r->material.SetUnlit(true);
  e2.Frame(1.0f / 60);
  Image img;
  ASSERT_TRUE(rs2->ReadPixels(img));
  if (const char* d = std::getenv("PEEKABOO_SHOT_DIR")) WritePng(std::string(d) + "/tex.png", img);
  // The quad is 3 high, from -1.5 to 1.5, so 0.75 and -0.75 are the middles of its two halves,
  // well away from the seam where filtering can mix the rows.
  Vec3 up = cam2->WorldToScreenPoint({0, 0.75f, 2});
  Vec3 down = cam2->WorldToScreenPoint({0, -0.75f, 2});
  ExpectNear(img.AtScreen(int(up.x), int(up.y)), {1, 0, 0, 1}, 0.1f, "top of the quad: top row");
  ExpectNear(img.AtScreen(int(down.x), int(down.y)), {0, 0, 1, 1}, 0.1f, "bottom of the quad: bottom row");
}

TEST_F(RenderFixture, UiImagesTextsAndButtonStatesAreDrawnOverTheScene) {
  ASSERT_TRUE(rs->isGl());
  GameObject* canvasGo = e.CreateObject("Canvas");
  canvasGo->AddComponent<ui::Canvas>();
  // Anchors at the parent's middle make pos an offset from the canvas centre in reference units,
  // with positive y upwards: the panel sits above the text and the button below it.
  auto makeRect = [&](const char* name, Transform* parent, Vec2 pos, Vec2 size) {
    GameObject* g = e.CreateObject(name, parent);
    auto* rt = g->AddComponent<ui::RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return g;
  };
  // Reference 1248 x 2688 scaled onto 160 x 320.
  GameObject* panel = makeRect("Panel", canvasGo->transform(), {0, 800}, {1000, 400});
  panel->AddComponent<ui::Image>()->color = {0, 1, 0, 1};
  GameObject* label = makeRect("Label", canvasGo->transform(), {0, 0}, {1200, 600});
  auto* text = label->AddComponent<ui::Text>();
  text->text = "HELLO";
  text->fontSize = 300;
  text->alignment = ui::TextAnchor::MiddleCenter;
  GameObject* buttonGo = makeRect("Button", canvasGo->transform(), {0, -900}, {800, 400});
  auto* img = buttonGo->AddComponent<ui::Image>();
  img->color = {1, 1, 0, 1};
  auto* button = buttonGo->AddComponent<ui::Button>();
  // With no fade a tint applies at once; a fade could leave the shots a frame or two later with a
  // colour between two states.
  button->fadeDuration = 0;

  Image shot = Shot();
  Vec2 panelC = panel->GetComponent<ui::RectTransform>()->screenRect().center();
  ExpectNear(shot.AtScreen(int(panelC.x), int(panelC.y)), {0, 1, 0, 1}, 0.05f, "image");
  ui::Rect tr = label->GetComponent<ui::RectTransform>()->screenRect();
  // Counts by the red channel, which the yellow button also has. The button covers y -1100 to -700
  // and the label -300 to 300, so scanning the label's rectangle alone keeps it out of the count.
  int bright = 0;
  for (int y = int(tr.min.y); y < int(tr.max.y); ++y)
    for (int x = int(tr.min.x); x < int(tr.max.x); ++x)
      if (shot.AtScreen(x, y).r > 0.8f) ++bright;
  EXPECT_GT(bright, 40) << "white glyphs of the text";
  Vec2 bc = buttonGo->GetComponent<ui::RectTransform>()->screenRect().center();
  Color normal = shot.AtScreen(int(bc.x), int(bc.y));
  ExpectNear(normal, {1, 1, 0, 1}, 0.05f, "button, normal");

  // Press and release use the same pointer id and the same point on the button. After each one a
  // frame runs before Shot adds another, so the picture is from the second frame after the input.
  Input::Of(e).Down(1, bc);
  e.Frame(1.0f / 60);
  Color pressed = Shot().AtScreen(int(bc.x), int(bc.y));
  EXPECT_LT(pressed.r, 0.85f) << "pressed tint darkens";
  EXPECT_GT(pressed.r, 0.6f);
  Input::Of(e).Up(1, bc);
  e.Frame(1.0f / 60);
  ExpectNear(Shot().AtScreen(int(bc.x), int(bc.y)), {1, 1, 0, 1}, 0.05f, "released");

  button->interactable = false;
  e.Frame(1.0f / 60);
  Color disabled = Shot().AtScreen(int(bc.x), int(bc.y));
  EXPECT_LT(disabled.r, 0.6f) << "disabled: dimmed and half transparent over the black background";
}

TEST_F(RenderFixture, TextsScaleWithTheirTransform) {
  ASSERT_TRUE(rs->isGl());
  GameObject* canvasGo = e.CreateObject("Canvas");
  canvasGo->AddComponent<ui::Canvas>();
  GameObject* label = e.CreateObject("Label", canvasGo->transform());
  auto* rt = label->AddComponent<ui::RectTransform>();
  rt->SetSizeDelta({1200, 1200});
  auto* text = label->AddComponent<ui::Text>();
  text->text = "WWW";
  text->fontSize = 300;
  text->alignment = ui::TextAnchor::MiddleCenter;
  // The text is the one thing drawn over black, so bright pixels anywhere in the picture measure
  // its ink.
  auto bright = [&]() {
    Image img = Shot();
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.AtScreen(x, y).r > 0.5f) ++n;
    return n;
  };
  int full = bright();
  label->transform()->SetLocalScale({0.5f, 0.5f, 1});
  int half = bright();
  label->transform()->SetLocalScale({0, 0, 1});
  int none = bright();
  EXPECT_GT(full, 200);
  // Halving both axes leaves 0.5 x 0.5 = 0.25 of the area. The bounds of 0.1 and 0.5 leave room
  // for thin strokes and soft edges: a full count of 400 accepts 41 to 199.
  EXPECT_LT(half, full * 0.5f) << "half the size: about a quarter of the ink";
  EXPECT_GT(half, full * 0.1f);
  EXPECT_EQ(none, 0) << "scaled to nothing: not drawn";
}

}  // namespace

namespace {

// Columns where a row of the picture is neither of two colours: the blurred steps of an edge.
int MixedColumns(const Image& img, int y, const Color& a, const Color& b) {
  // A pixel matches a colour when red, green and blue all differ by less than 0.02. Between red
  // and blue, {0.99, 0, 0.01} counts as red, while {0.5, 0, 0.5} is mixed. A hard edge gives 0.
  int mixed = 0;
  for (int x = 0; x < img.width; ++x) {
    const Color c = img.AtScreen(x, y);
    auto near = [&](const Color& k) {
      return std::abs(c.r - k.r) < 0.02f && std::abs(c.g - k.g) < 0.02f && std::abs(c.b - k.b) < 0.02f;
    };
    if (!near(a) && !near(b)) ++mixed;
  }
  return mixed;
}

TEST_F(RenderFixture, RenderScaleDrawsTheViewSmallerAndTheUiSharp) {
  ASSERT_TRUE(rs->isGl());
  // A red box's edge in the 3D view and a green UI bar's edge over it.
  cam->backgroundColor = {0, 0, 1, 1};
  // Spans x -0.05 to 0.95, which puts its left edge near the middle of the picture, and it is tall
  // enough to cross the sampled row.
  MeshRenderer* box = Box("Red", {0.45f, 0, 5}, {1, 8, 1}, {1, 0, 0, 1});
  box->material.SetUnlit(true);
  GameObject* canvasGo = e.CreateObject("Canvas");
  canvasGo->AddComponent<ui::Canvas>();
  GameObject* bar = e.CreateObject("Bar", canvasGo->transform());
  auto* rt = bar->AddComponent<ui::RectTransform>();
  rt->SetAnchors({0, 0.5f}, {0, 0.5f});
  // Anchored and pivoted at the left, the bar starts at the screen's left side and grows
  // rightwards, so its right end is the one edge across the row.
  rt->SetPivot({0, 0.5f});
  rt->SetSizeDelta({613, 200});
  rt->SetAnchoredPosition({0, -800});
  bar->AddComponent<ui::Image>()->color = {0, 1, 0, 1};
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};

  // Above the middle row 160, while the bar lies below it, so the UI never covers the row used to
  // judge the view.
  const int viewRow = 200;
  Image full = Shot();
  const int uiRow = int(rt->screenRect().center().y);
  // The view shrinks to about 64 x 128 and is stretched 2.5 times to fill 160 x 320, which is what
  // softens the box's edge.
  rs->SetRenderScale(0.4f);
  EXPECT_FLOAT_EQ(rs->renderScale(), 0.4f);
  Image scaled = Shot();
  ASSERT_EQ(scaled.width, 160) << "the picture keeps the screen's size";
  ASSERT_EQ(scaled.height, 320);

  // The box is where it was; its edge comes out of the scaling up soft, while the UI's edge stays
  // as sharp as at full scale.
  Vec3 c = cam->WorldToScreenPoint({0.45f, 0, 5});
  ExpectNear(scaled.AtScreen(int(c.x), viewRow), red, 0.05f, "box at scale 0.4");
  ExpectNear(scaled.AtScreen(5, viewRow), blue, 0.05f, "background at scale 0.4");
  EXPECT_EQ(MixedColumns(full, viewRow, red, blue), 0) << "a hard edge at full scale";
  EXPECT_GT(MixedColumns(scaled, viewRow, red, blue), 0) << "the view was drawn smaller";
  const float barEnd = rt->screenRect().max.x;
  int soft = 0;
  // Visits the pixels whose centres lie inside the bar. If it ended at 73.2, x would stop at 72,
  // since 72.5 is inside and 73.5 is not. All of them must be pure green, up to the last.
  for (int x = 0; x + 0.5f < barEnd; ++x) {
    const Color px = scaled.AtScreen(x, uiRow);
    if (px.g < 0.98f || px.r > 0.02f || px.b > 0.02f) ++soft;
  }
  EXPECT_EQ(soft, 0) << "the UI is drawn at full resolution, its edge as sharp as before";

  // Outlines follow the view's scale: the glow still rims the box.
  cam->gameObject()->AddComponent<OutlineRenderer>();
  box->gameObject()->AddComponent<Outline>()->ConstantOn(green);
  // Scale 0.4 is still set here. The point is 3 pixels past the box's right side at x 0.95. Raw
  // green is checked below, not Green(), because the blue background would make that difference
  // negative.
  const int rimX = int(cam->WorldToScreenPoint({0.95f, 0, 5}).x) + 3;
  Color rim = Shot().AtScreen(rimX, viewRow);
  EXPECT_GT(rim.g, 0.1f) << "glow beside the box: " << rim.r << "," << rim.g << "," << rim.b;

  // Out-of-range scales are clamped, and the null backend counts the scaling-up pass.
  rs->SetRenderScale(5);
  EXPECT_FLOAT_EQ(rs->renderScale(), 1);
  rs->SetRenderScale(0);
  EXPECT_FLOAT_EQ(rs->renderScale(), kMinRenderScale);
  Engine other;
  rendertest::InstallSystems(other);
  other.CreateScene("S");
  RenderOptions ro;
  // The scale can also be given at install time. The scene holds a camera and nothing to draw, so
  // the single call counted is the pass that enlarges the view.
  ro.renderScale = 0.5f;
  RenderSystem* nul = &RenderSystem::Install(other, ro);
  other.CreateObject("Cam")->AddComponent<Camera>();
  other.Frame(1.0f / 60);
  EXPECT_EQ(nul->lastStats().drawCalls, 1) << "no mesh: only the scaling up";
}

}  // namespace
