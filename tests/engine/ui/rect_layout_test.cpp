/*
 * Checks how a canvas picks its scale and how anchors, pivot, position and size turn into a rect
 * on screen. Expected values are mostly written in reference pixels and multiplied by the canvas
 * scale, because screen rects and transform positions are in screen pixels while anchored
 * positions and sizes are in reference pixels. The later tests go the other way too: they move a
 * transform, resize the screen, change the parent or set offsets, and check that the remaining
 * values follow. Mixing up the two units is the easiest mistake to make when adding a case.
 */
#include <gtest/gtest.h>

#include "ui_fixture.hpp"

using namespace uitest;

namespace {

void ExpectNear(Vec2 a, Vec2 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 0.01f) << what;
  EXPECT_NEAR(a.y, b.y, 0.01f) << what;
}

}  // namespace

TEST(CanvasScale, MatchesWidthHeightOrBlendsInLogSpace) {
  struct Case {
    int w, h;
    ScreenMatchMode mode;
    float match;
    float scale;
  };
  // The width ratio is 624 / 1248 = 0.5 and the height ratio 2688 / 2688 = 1, so the 624 x 2688
  // rows tell the modes apart: match 0 takes the width, match 1 the height, Expand the smaller
  // ratio and Shrink the larger.
  const Case cases[] = {
      {1248, 2688, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.0f},
      {624, 1344, ScreenMatchMode::MatchWidthOrHeight, 0.0f, 0.5f},
      {624, 2688, ScreenMatchMode::MatchWidthOrHeight, 0.0f, 0.5f},
      {624, 2688, ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1.0f},
      {624, 2688, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 0.70710678f},  // sqrt(0.5 * 1)
      {624, 2688, ScreenMatchMode::Expand, 0, 0.5f},
      {624, 2688, ScreenMatchMode::Shrink, 0, 1.0f},
  };
  for (const Case& c : cases) {
    UiWorld w(c.w, c.h);
    Canvas* canvas = w.MakeCanvas();
    canvas->screenMatchMode = c.mode;
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    ExpectNear(canvas->size(), Vec2(c.w, c.h) / c.scale, "canvas size");
    // The constant mode ignores the screen ratios, so every row must now give 2. It is set last
    // because the checks above need the screen-matching mode.
    canvas->scaleMode = ScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 2;
    EXPECT_EQ(canvas->scaleFactor(), 2.0f);
  }
}

// Anchors, pivots and nesting against hand-computed rects on two screens: the reference screen
// (1248 x 2688, scale 1) and a shorter, half-width one (624 x 1000 matched on width: scale 0.5,
// canvas 1248 x 2000 reference pixels).
TEST(RectLayout, AnchorsPivotsAndNestingOnTwoScreens) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    bool nested;       // child of a 400 x 300 panel anchored top-left at (100, -100)
    Rect onReference;  // canvas pixels on 1248 x 2688
    Rect onSmall;      // canvas pixels on the 1248 x 2000 canvas
  };
  // A rect is as large as its anchor span plus the size, and its pivot lies at pos from the anchor
  // point. The stretched row is 1248 - 40 = 1208 wide and centred, hence 20..1228; the
  // corner-pivot row has its left edge at 0.25 * 1248 + 10 = 322.
  const Case cases[] = {
      {"centred",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {200, 100},
       false,
       {{524, 1294}, {724, 1394}},
       {{524, 950}, {724, 1050}}},
      {"top-right corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -20},
       {100, 50},
       false,
       {{1138, 2618}, {1238, 2668}},
       {{1138, 1930}, {1238, 1980}}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {-40, -60},
       false,
       {{20, 30}, {1228, 2658}},
       {{20, 30}, {1228, 1970}}},
      {"bottom bar",
       {0, 0},
       {1, 0},
       {.5f, 0},
       {0, 100},
       {0, 80},
       false,
       {{0, 100}, {1248, 180}},
       {{0, 100}, {1248, 180}}},
      {"pivot at a corner",
       {.25f, .5f},
       {.25f, .5f},
       {0, 0},
       {10, 10},
       {50, 50},
       false,
       {{322, 1354}, {372, 1404}},
       {{322, 1010}, {372, 1060}}},
      {"nested in the panel's bottom-right",
       {1, 0},
       {1, 0},
       {1, 0},
       {0, 0},
       {50, 50},
       true,
       {{450, 2288}, {500, 2338}},
       {{450, 1600}, {500, 1650}}},
      {"nested, stretched over the panel's top half",
       {0, .5f},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {0, 0},
       true,
       {{100, 2438}, {500, 2588}},
       {{100, 1750}, {500, 1900}}},
  };
  struct Screen {
    int w, h;
    float scale;
  };
  const Screen screens[] = {{1248, 2688, 1.0f}, {624, 1000, 0.5f}};
  for (int s = 0; s < 2; ++s) {
    for (const Case& c : cases) {
      UiWorld w(screens[s].w, screens[s].h);
      Canvas* canvas = w.MakeCanvas("Canvas", 0, 0);
      Component* parent = canvas;
      // The top-left pivot puts the panel at x 100..500 and y 2288..2588 on the reference canvas,
      // or y 1600..1900 on the 2000-high one. The nested rows are measured from those edges.
      if (c.nested) parent = w.MakeRect(canvas, "Panel", {0, 1}, {0, 1}, {0, 1}, {100, -100}, {400, 300});
      RectTransform* rt = w.MakeRect(parent, c.name, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
      rt->gameObject()->AddComponent<Image>();
      const Rect want = s == 0 ? c.onReference : c.onSmall;
      const float k = screens[s].scale;
      const Rect got = rt->screenRect();
      const std::string label = std::string(c.name) + " on screen " + std::to_string(s);
      ExpectNear(got.min, want.min * k, label + " min");
      ExpectNear(got.max, want.max * k, label + " max");
      // The world position of a UI object is its pivot in screen pixels.
      ExpectNear(Vec2(rt->transform()->position()), (want.min + want.size() * c.pivot) * k, label + " pivot");

      // Hit-testing agrees with the rect, through the nesting.
      w.Frame();
      EXPECT_EQ(w.ui().Raycast(want.center() * k), rt->gameObject()->GetComponent<Graphic>()) << label;
      EXPECT_EQ(w.ui().Raycast(want.min * k - Vec2(1, 1)), nullptr) << label;
      EXPECT_EQ(w.ui().Raycast(want.max * k + Vec2(1, 1)), nullptr) << label;
    }
  }
}

TEST(RectLayout, ResizingTheScreenKeepsAnchoredPositionsAndMovesTransforms) {
  UiWorld w;
  Canvas* canvas = w.MakeCanvas("Canvas", 0, 0);
  RectTransform* corner = w.MakeRect(canvas, "Corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50});
  w.Frame();
  w.engine.SetScreenSize(624, 1000);
  w.Frame();
  EXPECT_EQ(corner->anchoredPosition(), Vec2(-10, -20));
  // The anchored position stays as it was while the rect is worked out anew: the canvas is now
  // 1248 x 2000, so the corner is (1248 - 10, 2000 - 20), halved for the screen.
  ExpectNear(corner->screenRect().max, Vec2(1238, 1980) * 0.5f, "top-right after resize");
  w.ui().UpdateLayout();
  ExpectNear(Vec2(corner->transform()->position()), Vec2(619, 990), "transform follows the layout pass");
}

TEST(RectLayout, TransformMovedDirectlyIsReadBackAsAnchoredPosition) {
  UiWorld w(624, 1344);  // scale 0.5: world units are screen pixels, local units reference pixels
  Canvas* canvas = w.MakeCanvas("Canvas", 0, 0);
  RectTransform* board = w.MakeRect(canvas, "Board", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {800, 600});
  // A tween moving the board in world x, as a slide-in does: screen pixels.
  Vec3 p = board->transform()->position();
  // World x 1248 divided by the scale 0.5 is 2496 reference pixels from the left edge; the centre
  // anchor is at 624, which leaves 1872.
  board->transform()->SetPosition({2.0f * 624, p.y, p.z});
  EXPECT_EQ(board->anchoredPosition(), Vec2(1248 * 2 - 624, 0)) << "624 screen px right of centre, in reference px";
  board->transform()->SetPosition({0.5f * 624, p.y, p.z});
  ExpectNear(board->anchoredPosition(), {0, 0}, "back at the centre");
  board->SetAnchoredPositionX(100);
  EXPECT_NEAR(board->transform()->position().x, 312 + 50, 1e-3f);

  // Scale from the Transform applies around the pivot.
  board->transform()->SetLocalScale({2, 2, 2});
  // The width on screen is 800 reference pixels * 0.5 canvas scale * 2 local scale = 800, and the
  // centre stays at 312 + 50 because the pivot is central.
  const Rect r = board->screenRect();
  EXPECT_NEAR(r.width(), 800, 1e-3f);
  EXPECT_NEAR(r.center().x, 362, 1e-3f);

  // Re-parenting keeps the world position and re-expresses it in the new parent.
  RectTransform* other = w.MakeRect(canvas, "Other", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
  const Vec3 before = board->transform()->position();
  board->transform()->SetParent(other->transform(), true);
  const Vec3 after = board->transform()->position();
  EXPECT_NEAR(after.x, before.x, 1e-3f);
  // 724 reference px from the canvas' left edge; the new parent's anchor point (the centre of its
  // 10 x 10 rect) sits at 5.
  EXPECT_NEAR(board->anchoredPosition().x, 724 - 5, 1e-3f);
}

TEST(RectLayout, OffsetsAndSizeWithAnchors) {
  UiWorld w;
  Canvas* canvas = w.MakeCanvas("Canvas", 0, 0);
  RectTransform* rt = w.MakeRect(canvas, "Bar", {0, 0}, {1, 0}, {.5f, .5f}, {0, 0}, {0, 0});
  // Offsets run from the anchor corners to the rect's corners. With those anchors at (0, 0) and
  // (1248, 0), the right edge is 1248 - 20 = 1228 and the top is 90.
  rt->SetOffsetMin({20, 10});
  rt->SetOffsetMax({-20, 90});
  EXPECT_EQ(rt->offsetMin(), Vec2(20, 10));
  EXPECT_EQ(rt->offsetMax(), Vec2(-20, 90));
  ExpectNear(rt->screenRect().min, {20, 10}, "offset min");
  ExpectNear(rt->screenRect().max, {1228, 90}, "offset max");
  // The anchors still span 1248 pixels, so a width of 600 takes a negative size delta: 600 - 1248
  // = -648.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 600);
  EXPECT_NEAR(rt->rect().width(), 600, 1e-3f);
}
