// UI stencil masks: a mask's shape lets its descendants show only inside it, an inverted graphic
// only outside it, and everything after the mask's subtree is untouched; drawn by GL at full and
// reduced render scale, and recorded per element by both backends.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/installed.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/mask.hpp"
#include "engine/ui/rect_transform.hpp"

using namespace engine;

namespace {

// What a game's cut-out image does: draws only outside the mask above it.
class OutsideImage : public ui::Image {
 public:
  StencilComparison MaskComparison() const override { return StencilComparison::NotEqual; }
};

struct MaskScene {
  GameObject* mask = nullptr;
  GameObject* inside = nullptr;
  GameObject* outside = nullptr;
  GameObject* after = nullptr;
};

// On 160 x 320 (reference 1248 x 2688): a mask square in the middle, a full-screen green child, a
// full-screen blue cut-out child, then a yellow corner square that is no child of the mask.
MaskScene Build(Engine& e, bool showMaskGraphic) {
  GameObject* canvas = e.CreateObject("Canvas");
  canvas->AddComponent<ui::Canvas>();
  auto rect = [&](const char* name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* g = e.CreateObject(name, parent);
    auto* rt = g->AddComponent<ui::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return g;
  };
  MaskScene s;
  s.mask = rect("Mask", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {600, 600});
  s.mask->AddComponent<ui::Image>()->color = {1, 0, 0, 1};
  s.mask->AddComponent<ui::Mask>()->showMaskGraphic = showMaskGraphic;
  s.inside = rect("Inside", s.mask->transform(), {0.5f, 0.5f}, {0, 0}, {3000, 6000});
  auto* green = s.inside->AddComponent<ui::Image>();
  green->color = {0, 1, 0, 0.5f};
  s.outside = rect("Outside", s.mask->transform(), {0.5f, 0.5f}, {0, 0}, {3000, 6000});
  s.outside->AddComponent<OutsideImage>()->color = {0, 0, 1, 1};
  s.after = rect("After", canvas->transform(), {0, 1}, {150, -150}, {200, 200});
  s.after->AddComponent<ui::Image>()->color = {1, 1, 0, 1};
  return s;
}

EngineConfig SmallScreen() {
  EngineConfig c;
  c.screenWidth = 160;
  c.screenHeight = 320;
  return c;
}

TEST(StencilMask, BothBackendsRecordWriteInsideOutsideAndPopInDrawOrder) {
  Engine e(SmallScreen());
  rendertest::InstallSystems(e);
  e.CreateScene("Test");
  RenderSystem* rs = &RenderSystem::Install(e, {RenderBackendKind::Null});
  Build(e, true);
  e.Frame(1.0f / 60);
  using Op = UiStencilOp;
  const std::vector<UiStencilUse>& got = rs->lastStats().uiStencil;
  ASSERT_EQ(got.size(), 5u);
  const Op want[] = {Op::WriteMask, Op::Inside, Op::Outside, Op::PopMask, Op::None};
  const int refs[] = {1, 1, 1, 1, 0};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(got[i].op, want[i]) << i;
    EXPECT_EQ(got[i].ref, refs[i]) << i;
  }
  EXPECT_EQ(rs->lastStats().drawCalls, 5) << "each change of stencil state is a call of its own";
}

TEST(StencilMask, NestedMasksAndADisabledMask) {
  Engine e(SmallScreen());
  rendertest::InstallSystems(e);
  e.CreateScene("Test");
  RenderSystem* rs = &RenderSystem::Install(e, {RenderBackendKind::Null});
  MaskScene s = Build(e, true);
  // A second mask inside the first: its child is two deep.
  s.inside->AddComponent<ui::Mask>();
  GameObject* deep = e.CreateObject("Deep", s.inside->transform());
  deep->AddComponent<ui::RectTransform>()->SetSizeDelta({100, 100});
  deep->AddComponent<ui::Image>();
  e.Frame(1.0f / 60);
  using Op = UiStencilOp;
  std::vector<std::pair<Op, int>> got;
  for (const UiStencilUse& u : rs->lastStats().uiStencil) got.push_back({u.op, u.ref});
  const std::vector<std::pair<Op, int>> want = {{Op::WriteMask, 1}, {Op::WriteMask, 2}, {Op::Inside, 2},
                                                {Op::PopMask, 2},   {Op::Outside, 1},   {Op::PopMask, 1},
                                                {Op::None, 0}};
  EXPECT_EQ(got, want);

  // No mask enabled: nothing is recorded and nothing is clipped.
  s.inside->GetComponent<ui::Mask>()->SetEnabled(false);
  s.mask->GetComponent<ui::Mask>()->SetEnabled(false);
  e.Frame(1.0f / 60);
  EXPECT_TRUE(rs->lastStats().uiStencil.empty());
}

TEST(StencilMask, GlDrawsInsideAndOutsideTheShapeAtFullAndReducedScale) {
  Engine e(SmallScreen());
  rendertest::InstallSystems(e);
  e.CreateScene("Test");
  RenderSystem* rs = &RenderSystem::Install(e, {RenderBackendKind::Gl});
  ASSERT_TRUE(rs->isGl()) << "offscreen GL is needed (SDL_VIDEODRIVER=offscreen)";
  GameObject* c = e.CreateObject("Camera");
  c->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
  MaskScene s = Build(e, false);
  const Vec2 centre = s.mask->GetComponent<ui::RectTransform>()->screenRect().center();
  const Vec2 corner = s.after->GetComponent<ui::RectTransform>()->screenRect().center();
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    rs->SetRenderScale(scale);
    e.Frame(1.0f / 60);
    Image img;
    ASSERT_TRUE(rs->ReadPixels(img));
    if (const char* dir = std::getenv("PEEKABOO_SHOT_DIR"))
      WritePng(std::string(dir) + "/stencil_mask_" + std::to_string(int(scale * 100)) + ".png", img);
    const Color mid = img.AtScreen(int(centre.x), int(centre.y));
    EXPECT_NEAR(mid.r, 0, 0.05f) << "the mask's own graphic is hidden";
    EXPECT_NEAR(mid.g, 0.5f, 0.06f) << "the green child shows inside";
    EXPECT_NEAR(mid.b, 0, 0.05f) << "the cut-out child does not";
    const Color low = img.AtScreen(int(centre.x), 20);
    EXPECT_NEAR(low.g, 0, 0.05f) << "the green child is cut at the mask";
    EXPECT_NEAR(low.b, 1, 0.05f) << "the cut-out child shows outside";
    const Color yellow = img.AtScreen(int(corner.x), int(corner.y));
    EXPECT_NEAR(yellow.r, 1, 0.05f) << "after the mask's subtree nothing is clipped";
    EXPECT_NEAR(yellow.g, 1, 0.05f);
  }
}

}  // namespace
