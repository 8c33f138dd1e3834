/*
 * Checks that a RectMask cuts the mesh of a picture below it and blocks presses outside the
 * visible part. MaskWorld sets up one mask and one picture; its Clipped method builds the
 * picture's mesh and cuts it, and the tests compare the remaining area with an overlap worked out
 * by hand. The screen has the reference size, so canvas and screen pixels are the same here.
 */
#include "engine/ui/rect_mask.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "ui_fixture.hpp"

using namespace uitest;

namespace {

// Adds up signed triangle areas, so a triangle with reversed winding lowers the total instead of
// passing unnoticed. An empty mesh gives 0.
float Area(const UiMesh& m) {
  float a = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec2 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
               r = m.vertices[m.indices[i + 2]].position;
    a += 0.5f * ((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));  // signed: CCW positive
  }
  return a;
}

// A 200 x 100 mask in the middle of the reference screen (x 524..724, y 1294..1394) and a 400 x 50
// picture under it, straddling its right edge.
struct MaskWorld : UiWorld {
  Canvas* canvas = MakeCanvas("Canvas", 0, 0);
  RectTransform* maskRect = MakeBox(canvas, "Mask", {0, 0}, {200, 100});
  RectMask* mask = maskRect->gameObject()->AddComponent<RectMask>();
  Image* image = MakeImage(maskRect, "Sweep", {100, 0}, {400, 50});  // x 524..924
  // Rebuilds the full mesh on each call before cutting it, so a test can change the mask or the
  // picture and call it again.
  UiMesh Clipped() const {
    UiMesh m;
    image->BuildMesh(m);
    internal::ClipToMasks(*image, m);
    return m;
  }
};

}  // namespace

TEST(RectMask, CutsPicturesAtItsEdgesWithTheirTextureCoordinates) {
  MaskWorld w;
  w.Frame();
  UiMesh m = w.Clipped();
  ASSERT_FALSE(m.indices.empty());
  EXPECT_NEAR(Area(m), 200 * 50, 1e-1f) << "only the part over the mask is left, still counter-clockwise";
  // U runs from 0 to 1 over x 524..924, so a cut at 724 must leave at most (724 - 524) / 400 =
  // 0.5.
  float maxU = 0;
  for (const UiVertex& v : m.vertices) {
    EXPECT_GE(v.position.x, 524 - 1e-3f);
    EXPECT_LE(v.position.x, 724 + 1e-3f);
    maxU = std::max(maxU, v.uv.x);
  }
  EXPECT_NEAR(maxU, 0.5f, 1e-4f) << "the cut at x 724 is half way along the picture";

  // Wholly outside: nothing drawn. Disabled mask: the whole picture.
  w.image->rectTransform()->SetAnchoredPosition({600, 0});
  w.Frame();
  // The picture is now centred on 624 + 600 = 1224 and spans x 1024..1424, clear of the mask's
  // right edge at 724.
  EXPECT_TRUE(w.Clipped().indices.empty());
  w.mask->SetEnabled(false);
  EXPECT_NEAR(Area(w.Clipped()), 400 * 50, 1e-1f);
}

TEST(RectMask, NestedMasksClipToTheirOverlapAndPressesOutsideMissTheirGraphics) {
  MaskWorld w;
  RectTransform* inner = w.MakeBox(w.maskRect, "Inner", {-50, 0}, {200, 100});  // x 474..674
  inner->gameObject()->AddComponent<RectMask>();
  w.image->transform()->SetParent(inner->transform(), false);
  w.image->rectTransform()->SetAnchoredPosition({0, 0});  // x 374..774 under both
  w.Frame();
  UiMesh m = w.Clipped();
  EXPECT_NEAR(Area(m), 150 * 50, 1e-1f) << "x 524..674: inside both masks";

  Button* b = w.image->gameObject()->AddComponent<Button>();
  w.Frame();
  EXPECT_EQ(w.ui().SelectableAt({600, 1344}), b);
  // The picture reaches x 774, so 740 lies on it, but the inner mask ends at 674 and the outer one
  // at 724.
  EXPECT_EQ(w.ui().SelectableAt({740, 1344}), nullptr) << "on the picture but outside the masks";
}

// Without an enabled mask anywhere nothing is looked up: a mask coming back, or a new one, must clip again.
TEST(RectMask, ClipsAgainAfterBeingSwitchedOffAndOnOrAddedAfterAFrame) {
  struct Case {
    const char* change;
    std::function<void(MaskWorld&)> apply;
    float area;
  };
  const Case cases[] = {
      {"disabled", [](MaskWorld& w) { w.mask->SetEnabled(false); }, 400 * 50},
      {"disabled and enabled again",
       [](MaskWorld& w) {
         w.mask->SetEnabled(false);
         w.Frame();
         w.mask->SetEnabled(true);
       },
       200 * 50},
      {"its object deactivated and activated again",
       [](MaskWorld& w) {
         w.maskRect->gameObject()->SetActive(false);
         w.Frame();
         w.maskRect->gameObject()->SetActive(true);
       },
       200 * 50},
      {"destroyed", [](MaskWorld& w) { w.engine.DestroyImmediate(w.mask); }, 400 * 50},
      {"destroyed, then another added",
       [](MaskWorld& w) {
         // The pointer w.mask is not used again after this; the replacement goes on the same
         // object, reached through maskRect.
         w.engine.DestroyImmediate(w.mask);
         w.Frame();
         w.maskRect->gameObject()->AddComponent<RectMask>();
       },
       200 * 50},
  };
  for (const Case& c : cases) {
    MaskWorld w;
    // This frame runs with the mask still enabled, so the change hits a world that has already
    // been through a frame. A fresh world per case keeps one change from affecting the next.
    w.Frame();
    c.apply(w);
    w.Frame();
    EXPECT_NEAR(Area(w.Clipped()), c.area, 1e-1f) << c.change;
  }
}
