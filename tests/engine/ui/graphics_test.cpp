/*
 * Checks the geometry and order in which the UI is drawn, mostly by asking for meshes and lists
 * directly instead of reading pixels. The image tests set fields, build a mesh and compare
 * vertices, texture coordinates and area with figures worked out for a 1248 x 2688 screen, whose
 * centre is (624, 1344). The order tests compare lists of canvases and graphics with what a
 * raycast hits. Two table-driven tests look for stale results: they run a frame so that the UI has
 * something to keep, make one change, and compare with expected names or with a scene that was
 * changed before it was first drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/assets/assets_system.hpp"
#include "temp_resources.hpp"
#include "ui_fixture.hpp"

using namespace uitest;

namespace {

// Adds half the cross product of two edges for each triangle: (0,0), (2,0), (2,1) gives 0.5 * (2 *
// 1 - 2 * 0) = 1. Triangles wound the wrong way subtract, so a matching total checks winding as
// well as cover. An empty mesh gives 0, which the fill of amount 0 relies on.
float Area(const UiMesh& m) {
  float a = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec2 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
               r = m.vertices[m.indices[i + 2]].position;
    a += 0.5f * ((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));  // signed: CCW positive
  }
  return a;
}

// A plain 400 x 200 rectangle in the middle of the reference screen (no picture needed).
struct MeshWorld : UiWorld {
  Canvas* canvas = nullptr;
  Image* image = nullptr;
  MeshWorld() {
    canvas = MakeCanvas("Canvas", 0, 0);
    image = MakeImage(canvas, "Image", {0, 0}, {400, 200});  // spans x 424..824, y 1244..1444
    image->color = Color(1, 0, 0, 1);
  }
  // Builds from the fields as they are now, without a frame, so a test can change the image and
  // ask again.
  UiMesh Mesh() const {
    UiMesh m;
    image->BuildMesh(m);
    return m;
  }
};

}  // namespace

TEST(ImageMesh, SimpleQuadCoversTheRectCounterClockwise) {
  MeshWorld w;
  UiMesh m = w.Mesh();
  ASSERT_EQ(m.vertices.size(), 4u);
  // Vertex 0 is the lower left corner and vertex 2 the one opposite: 624 - 200 = 424 and 1344 -
  // 100 = 1244, then plus 400 and 200.
  EXPECT_EQ(m.vertices[0].position, Vec2(424, 1244));
  EXPECT_EQ(m.vertices[2].position, Vec2(824, 1444));
  EXPECT_EQ(m.vertices[2].uv, Vec2(1, 1));
  EXPECT_EQ(m.vertices[0].color, Color(1, 0, 0, 1));
  EXPECT_NEAR(Area(m), 400 * 200, 1e-2f);
}

TEST(ImageMesh, FillsCoverTheirShare) {
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float share;  // of the rect's area
  };
  // The full-circle amounts are quarters because the axes through the centre cut any rectangle
  // into four equal parts, so the share of the area equals the amount. At other angles a 2:1 rect
  // would not give that. A share of -1 marks the case whose area is worked out separately.
  const Case cases[] = {
      {FillMethod::Horizontal, 0, true, 0.5f, 0.5f}, {FillMethod::Horizontal, 1, true, 0.25f, 0.25f},
      {FillMethod::Vertical, 0, true, 0.7f, 0.7f},   {FillMethod::Radial360, 0, true, 0.25f, 0.25f},
      {FillMethod::Radial360, 2, false, 0.5f, 0.5f}, {FillMethod::Radial360, 1, true, 0.75f, 0.75f},
      {FillMethod::Radial180, 0, true, 0.5f, 0.5f},  {FillMethod::Radial180, 3, false, 1.0f, 1.0f},
      {FillMethod::Radial90, 0, true, 0.5f, -1},     {FillMethod::Radial90, 2, false, 0.999f, 0.999f},
      {FillMethod::Horizontal, 0, true, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    MeshWorld w;
    w.image->type = ImageType::Filled;
    w.image->fillMethod = c.method;
    w.image->fillOrigin = c.origin;
    w.image->fillClockwise = c.clockwise;
    w.image->fillAmount = c.amount;
    UiMesh m = w.Mesh();
    const float full = 400 * 200;
    const std::string label = std::to_string(static_cast<int>(c.method)) + "/" + std::to_string(c.origin);
    if (c.share >= 0) {
      EXPECT_NEAR(Area(m) / full, c.share, 2e-3f) << label;
    } else {
      // A 45-degree sweep from a corner of a 2:1 rect cuts it on the diagonal of the square part.
      EXPECT_NEAR(Area(m), 0.5f * 200 * 200 + 0.0f, 1.0f) << label;
    }
    for (auto& v : m.vertices) {
      EXPECT_GE(v.position.x, 424 - 1e-3f) << label;
      EXPECT_LE(v.position.x, 824 + 1e-3f) << label;
      // A fill cuts the picture and does not squeeze it: a vertex at x 624 must keep u = (624 -
      // 424) / 400 = 0.5.
      EXPECT_NEAR(v.uv.x, (v.position.x - 424) / 400, 1e-4f) << "uvs follow the positions";
    }
  }
}

TEST(ImageMesh, RadialFillStartsAtItsOriginAndTurnsTheRightWay) {
  MeshWorld w;
  w.image->type = ImageType::Filled;
  w.image->fillMethod = FillMethod::Radial360;
  w.image->fillOrigin = 2;  // top
  w.image->fillAmount = 0.25f;
  w.image->fillClockwise = true;  // from the top towards the right
  UiMesh m = w.Mesh();
  // A quarter turn from the top to the right is the upper right quarter, so no vertex may lie left
  // of the centre or below it. The other direction gives the upper left quarter.
  for (auto& v : m.vertices) EXPECT_GE(v.position.x, 624 - 1e-3f);
  for (auto& v : m.vertices) EXPECT_GE(v.position.y, 1344 - 1e-3f);
  w.image->fillClockwise = false;  // towards the left
  m = w.Mesh();
  for (auto& v : m.vertices) EXPECT_LE(v.position.x, 624 + 1e-3f);
}

TEST(ImageMesh, SlicedKeepsCornersAndPreserveAspectFitsAtThePivot) {
  TempResources res;
  // The border and aspect sums need the picture's size, 64 x 32, which is read from this file. The
  // engine is built by hand here because the resource folder has to be in its configuration.
  res.WritePngHeader("Sprites/Panel.png", 64, 32);
  EngineConfig cfg = ScreenConfig(1248, 2688);
  cfg.resourcesDir = res.dir.string();
  Engine e(cfg);
  engine::AssetsSystem::Install(e);
  engine::ui::Ui::Install(e);
  e.CreateScene("Main");
  GameObject* cgo = e.CreateObject("Canvas");
  cgo->AddComponent<RectTransform>();
  cgo->AddComponent<Canvas>()->matchWidthOrHeight = 0;
  GameObject* go = e.CreateObject("Panel", cgo->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetSizeDelta({400, 200});
  auto* img = go->AddComponent<Image>();
  img->sprite = "Sprites/Panel";
  img->type = ImageType::Sliced;
  img->border = Vec4(16, 8, 16, 8);
  UiMesh m;
  img->BuildMesh(m);
  ASSERT_EQ(m.vertices.size(), 36u) << "nine quads";
  EXPECT_EQ(m.vertices[0].position, Vec2(424, 1244));
  // The border of 16 and 8 is in picture pixels, so the corner's texture coordinates are 16 / 64
  // and 8 / 32, both 0.25, whatever the size of the rect.
  EXPECT_EQ(m.vertices[2].position, Vec2(424 + 16, 1244 + 8)) << "the corner keeps its 16 x 8 pixels";
  EXPECT_EQ(m.vertices[2].uv, Vec2(0.25f, 0.25f));

  rt->SetSizeDelta({20, 200});  // narrower than both borders: they share the width
  m.Clear();
  img->BuildMesh(m);
  // The borders ask for 16 + 16 = 32 px but the rect has 20, so each is scaled down to 10 and they
  // meet without overlapping.
  EXPECT_NEAR(m.vertices[2].position.x - m.vertices[0].position.x, 10, 1e-3f);

  img->type = ImageType::Simple;
  img->preserveAspect = true;
  rt->SetSizeDelta({200, 200});
  rt->SetPivot({0, 0});
  // A 200 px square holds a 2:1 picture at 200 x 100. The spare 100 px go above it because the
  // pivot is at the bottom; without the aspect rule the picture would fill the square.
  EXPECT_EQ(img->DrawRect(), (Rect{{0, 0}, {200, 100}})) << "the 2:1 picture sits at the pivot";
  img->SetNativeSize();
  EXPECT_EQ(rt->sizeDelta(), Vec2(64, 32));
}

TEST(DrawOrder, CanvasesBySortingOrderThenEngineOrderAndGraphicsDepthFirst) {
  UiWorld w;
  Canvas* top = w.MakeCanvas("Top", 10);
  Canvas* a = w.MakeCanvas("A", 0);
  Canvas* b = w.MakeCanvas("B", 0);
  Canvas* nested = nullptr;
  {
    GameObject* go = w.engine.CreateObject("Nested", b->transform());
    go->AddComponent<RectTransform>();
    nested = go->AddComponent<Canvas>();
    nested->sortingOrder = 99;  // a nested canvas is a group of its parent
  }
  auto order = w.ui().CanvasesInDrawOrder();
  // Three and not four: the nested canvas is drawn as part of its parent, and its order of 99 does
  // not lift it above the others.
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], a);
  EXPECT_EQ(order[1], b);
  EXPECT_EQ(order[2], top);
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), b);

  // A parent is drawn before its children, and its whole branch before the next sibling, which
  // gives Back, Child, Front. The inactive object and the disabled image below are left out of the
  // list.
  Image* back = w.MakeImage(a, "Back", {0, 0}, {10, 10});
  Image* child = w.MakeImage(back, "Child", {0, 0}, {10, 10});
  Image* front = w.MakeImage(a, "Front", {0, 0}, {10, 10});
  Image* hidden = w.MakeImage(a, "Hidden", {0, 0}, {10, 10});
  hidden->gameObject()->SetActive(false);
  Image* off = w.MakeImage(a, "Off", {0, 0}, {10, 10});
  off->SetEnabled(false);
  auto g = w.ui().GraphicsInDrawOrder(a);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0], back);
  EXPECT_EQ(g[1], child);
  EXPECT_EQ(g[2], front);
  // All three overlap at the centre, so the hit is the one drawn last.
  EXPECT_EQ(w.ui().Raycast(Vec2(624, 1344)), front);
  front->transform()->SetAsFirstSibling();
  EXPECT_EQ(w.ui().Raycast(Vec2(624, 1344)), child) << "sibling order is draw order";
  auto hits = w.ui().RaycastAll(Vec2(624, 1344));
  ASSERT_EQ(hits.size(), 3u);
  // Hits run from the topmost down, the reverse of drawing. Front is now drawn first and so comes
  // last.
  EXPECT_EQ(hits[2], front);
}

// The UI keeps its canvas order and walks between frames: every kind of change made after a frame
// was drawn shows in the next queries, with or without a frame in between.
TEST(DrawOrder, ListsFollowChangesMadeBetweenFrames) {
  struct Scene {
    UiWorld w;
    Canvas* a = nullptr;
    Canvas* b = nullptr;
    Canvas* c = nullptr;
    Image* a1 = nullptr;
    Image* a2 = nullptr;
    // Orders 0, 3 and 5 give A, C, B, and C starts disabled so that a case can switch it on. B1
    // sits 300 px to the side and covers x 874 to 974, so a centre hit tells apart only the other
    // pictures.
    Scene() {
      a = w.MakeCanvas("A", 0);
      b = w.MakeCanvas("B", 5);
      c = w.MakeCanvas("C", 3);
      a1 = w.MakeImage(a, "A1", {0, 0}, {100, 100});
      a2 = w.MakeImage(a, "A2", {0, 0}, {100, 100});
      w.MakeImage(b, "B1", {300, 0}, {100, 100});
      w.MakeImage(c, "C1", {0, 0}, {100, 100});
      c->SetEnabled(false);
    }
  };
  struct Case {
    const char* change;
    std::function<void(Scene&)> apply;
    // Object names in draw order with a space between them; an empty hit means the raycast finds
    // nothing.
    std::string canvases, graphics, hitAtCentre;
  };
  const Case cases[] = {
      {"nothing", [](Scene&) {}, "A B", "A1 A2 B1", "A2"},
      {"a rect moved away",
       [](Scene& s) {
         s.a2->rectTransform()->SetAnchoredPosition({0, 400});
       },
       "A B", "A1 A2 B1", "A1"},
      {"a transform moved directly", [](Scene& s) { s.a2->transform()->SetLocalPosition(Vec3(0, 400, 0)); }, "A B",
       "A1 A2 B1", "A1"},
      {"a canvas enabled later", [](Scene& s) { s.c->SetEnabled(true); }, "A C B", "A1 A2 C1 B1", "C1"},
      {"a sorting order changed", [](Scene& s) { s.b->sortingOrder = -1; }, "B A", "B1 A1 A2", "A2"},
      {"a child re-parented", [](Scene& s) { s.a2->transform()->SetParent(s.b->transform(), false); }, "A B",
       "A1 B1 A2", "A2"},
      {"a sibling index changed", [](Scene& s) { s.a2->transform()->SetAsFirstSibling(); }, "A B", "A2 A1 B1", "A1"},
      {"a graphic disabled", [](Scene& s) { s.a2->SetEnabled(false); }, "A B", "A1 B1", "A1"},
      {"an object deactivated", [](Scene& s) { s.a2->gameObject()->SetActive(false); }, "A B", "A1 B1", "A1"},
      {"an object destroyed", [](Scene& s) { s.w.engine.DestroyImmediate(s.a2->gameObject()); }, "A B", "A1 B1", "A1"},
      {"a graphic added",
       [](Scene& s) {
         s.w.MakeImage(s.b, "B2", {0, 0}, {50, 50});
       },
       "A B", "A1 A2 B1 B2", "B2"},
      {"a canvas nested into another", [](Scene& s) { s.b->transform()->SetParent(s.a->transform(), false); }, "A",
       "A1 A2 B1", "A2"},
      {"a canvas destroyed", [](Scene& s) { s.w.engine.DestroyImmediate(s.a->gameObject()); }, "B", "B1", ""},
  };
  // Takes lists of canvases and of graphics alike, since both lead to a named object. A mismatch
  // then prints readable names and not addresses.
  auto names = [](const auto& list) {
    std::string out;
    for (const auto* x : list) out += (out.empty() ? "" : " ") + x->gameObject()->name;
    return out;
  };
  const Vec2 centre(624, 1344);
  for (const Case& c : cases) {
    for (bool frameBetween : {false, true}) {
      // Built again for each run, so a change is made once and on an untouched scene.
      Scene s;
      // The frame and the query make the UI work out its lists before the change; without them
      // there would be nothing out of date for the checks to catch.
      s.w.Frame();
      (void)s.w.ui().AllGraphicsInDrawOrder();
      c.apply(s);
      if (frameBetween) s.w.Frame();
      const std::string label = std::string(c.change) + (frameBetween ? ", then a frame" : "");
      EXPECT_EQ(names(s.w.ui().CanvasesInDrawOrder()), c.canvases) << label;
      EXPECT_EQ(names(s.w.ui().AllGraphicsInDrawOrder()), c.graphics) << label;
      Graphic* hit = s.w.ui().Raycast(centre);
      EXPECT_EQ(hit ? hit->gameObject()->name : "", c.hitAtCentre) << label;
    }
  }
}

TEST(RichText, TagsSplitRunsAndUnknownTagsStayText) {
  const Color white = Color::White();
  auto runs = ParseRichText("Level <b>12</b> <color=#ff0000>hot</color> <size=20>s</size><x>", white, 40, false, false);
  // The seven runs are "Level ", "12", a space, "hot", a space, "s" and the unknown tag. The
  // spaces between tags are runs of their own because the style changes on both sides of them.
  ASSERT_EQ(runs.size(), 7u);
  EXPECT_EQ(runs[0].text, "Level ");
  EXPECT_EQ(runs[1].text, "12");
  EXPECT_TRUE(runs[1].bold);
  EXPECT_EQ(runs[3].text, "hot");
  EXPECT_EQ(runs[3].color, Color(1, 0, 0, 1));
  EXPECT_EQ(runs[5].text, "s");
  EXPECT_EQ(runs[5].size, 20);
  EXPECT_EQ(runs[4].text, " ");
  EXPECT_EQ(runs[6].text, "<x>");
  EXPECT_EQ(runs[6].size, 40);

  // The opening b tag is known and disappears although nothing closes it. The closing i has no
  // opening and the colour has no valid value, so both stay in the text.
  runs = ParseRichText("a<b>b</i>c<color=nope>d", white, 40, false, false);
  std::string all;
  for (auto& r : runs) all += r.text;
  EXPECT_EQ(all, "ab</i>c<color=nope>d") << "unbalanced and unknown tags are plain text";

  UiWorld w;
  Canvas* canvas = w.MakeCanvas();
  Text* t = w.MakeBox(canvas, "t", {0, 0}, {100, 100})->gameObject()->AddComponent<Text>();
  t->text = "<b>x</b>";
  t->richText = false;
  ASSERT_EQ(t->Runs().size(), 1u);
  EXPECT_EQ(t->Runs()[0].text, "<b>x</b>");
  t->alignment = TextAnchor::LowerRight;
  // The factors give the place of the text in its box: 1 is fully right, 0 fully down.
  EXPECT_EQ(t->alignmentFactors(), Vec2(1, 0));
  t->SetBold(true);
  EXPECT_EQ(t->fontStyle, FontStyle::Bold);
}

namespace {

// Writes position, texture coordinates and alpha of each vertex and the number of indices, so two
// meshes can be compared as strings and a failure shows where they part. Numbers have six
// decimals, so smaller differences do not count; red, green and blue are not compared.
std::string MeshText(const UiMesh& m) {
  std::string out;
  for (const UiVertex& v : m.vertices)
    out += std::to_string(v.position.x) + "," + std::to_string(v.position.y) + " " + std::to_string(v.uv.x) + "," +
           std::to_string(v.uv.y) + " a" + std::to_string(v.color.a) + "; ";
  return out + std::to_string(m.indices.size());
}

}  // namespace

// What the draw reads is kept between frames (the canvas plane of world panels, the rects of the
// pass): a mesh built while drawing must match one worked out from scratch after every change.
TEST(DrawnMesh, BuiltWhileDrawingFollowsChangesMadeAfterAFrame) {
  // One image on a screen canvas and one on a world canvas, because the two get their place in
  // different ways and a change may affect just one of them.
  struct Scene {
    UiWorld w;
    Canvas* screen = nullptr;
    Canvas* panel = nullptr;
    Image* onScreen = nullptr;
    Image* onPanel = nullptr;
    Scene() {
      screen = w.MakeCanvas("Screen", 0);
      onScreen = w.MakeImage(screen, "OnScreen", {100, 50}, {400, 200});
      panel = w.MakeCanvas("Panel", 1);
      panel->renderMode = RenderMode::WorldSpace;
      panel->worldSize = {2, 1};
      panel->transform()->SetPosition({1, 2, 5});
      onPanel = w.MakeImage(panel, "OnPanel", {20, -10}, {80, 40});
    }
  };
  struct Case {
    const char* change;
    std::function<void(Scene&)> apply;
  };
  const Case cases[] = {
      {"nothing", [](Scene&) {}},
      {"a rect resized",
       [](Scene& s) {
         s.onScreen->rectTransform()->SetSizeDelta({300, 90});
       }},
      {"a transform moved directly", [](Scene& s) { s.onPanel->transform()->SetLocalPosition(Vec3(-30, 5, 0)); }},
      {"the world canvas moved",
       [](Scene& s) {
         s.panel->transform()->SetPosition({-3, 1, 8});
       }},
      {"the world canvas turned",
       [](Scene& s) {
         s.panel->transform()->SetEulerAngles({0, 40, 0});
       }},
      {"the screen resized", [](Scene& s) { s.w.engine.SetScreenSize(2000, 1000); }},
      {"the canvas scaler changed", [](Scene& s) { s.screen->matchWidthOrHeight = 1; }},
      {"a world canvas's pixels per metre changed", [](Scene& s) { s.panel->pixelsPerUnit = 40; }},
      {"the screen canvas moved by hand",
       [](Scene& s) {
         s.screen->transform()->SetPosition({5, 5, 0});
       }},
      {"a canvas group added",
       [](Scene& s) {
         s.screen->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
         s.panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.25f;
       }},
      {"a filled image",
       [](Scene& s) {
         s.onScreen->type = ImageType::Filled;
         s.onScreen->fillAmount = 0.3f;
       }},
  };
  // Builds a mesh as a draw does: the layout is brought up to date first, then the mesh is built
  // between the begin and end calls. The end call comes before the return, so no pass is left open
  // for the next change or frame.
  auto drawnMesh = [](Ui& ui, Image* img) {
    ui.UpdateLayout();
    ui.BeginDrawInternal();
    UiMesh m;
    img->BuildMesh(m);
    ui.EndDrawInternal();
    return m;
  };
  for (const Case& c : cases) {
    Scene s, fresh;  // `fresh` is changed before its first frame: nothing kept from before
    s.w.Frame();
    for (Image* img : {s.onScreen, s.onPanel}) (void)drawnMesh(s.w.ui(), img);  // fills what is kept
    c.apply(s);
    c.apply(fresh);
    fresh.w.Frame();
    // Pairs each image with its twin in the other world, so both canvases are compared after every
    // change, including the one that the change did not touch.
    const std::pair<Image*, Image*> pairs[] = {{s.onScreen, fresh.onScreen}, {s.onPanel, fresh.onPanel}};
    for (auto [img, ref] : pairs) {
      const std::string label = std::string(c.change) + ": " + img->gameObject()->name;
      const UiMesh drawn = drawnMesh(s.w.ui(), img);
      // Two empty meshes would compare as equal, so the comparison alone could pass with nothing
      // drawn.
      EXPECT_FALSE(drawn.indices.empty()) << label;
      EXPECT_EQ(MeshText(drawn), MeshText(drawnMesh(fresh.w.ui(), ref))) << label;
    }
    // The canvases place their own transforms whatever was kept.
    const Vec2 screen(s.w.engine.screenWidth(), s.w.engine.screenHeight());
    // A screen canvas is centred on the screen, at (1000, 500) once the size is 2000 x 1000. The
    // case that moves it to (5, 5) by hand must end up at the centre again.
    EXPECT_EQ(Vec2(s.screen->transform()->position()), screen * 0.5f) << c.change;
    EXPECT_FLOAT_EQ(s.screen->transform()->localScale().x, s.screen->scaleFactor()) << c.change;
    // A world canvas lays out in pixels and is shrunk to metres by its scale: 40 pixels per unit
    // gives 1 / 40 = 0.025.
    EXPECT_FLOAT_EQ(s.panel->transform()->localScale().x, 1 / s.panel->pixelsPerUnit) << c.change;
  }
}
