// The render world: draw lists kept by the components' lifecycle, culling, cached poses and
// per-engine ambient settings.
#include "engine/render/render_world.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/installed.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/outline.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"

using namespace engine;

namespace {

// Checks which components the render world lists, which entries a camera draws, and whether cached
// poses and bounds still match their transforms. A test makes a change, runs a frame through Drawn
// and then reads the counts or the caches. An entry's index in the draw list, kept in its
// renderer's drawSlotInternal, also finds its pose, centre and extent. The tests with tables use
// one engine for the whole table, so they clear away each case's objects before the next.
struct WorldFixture : ::testing::Test {
  Engine e{};
  engine::AssetsSystem& assets = rendertest::InstallSystems(e);
  RenderSystem* rs = nullptr;
  Camera* cam = nullptr;
  void SetUp() override {
    e.CreateScene("S");
    rs = &RenderSystem::Install(e, {RenderBackendKind::Null});
    cam = e.CreateObject("Cam")->AddComponent<Camera>();  // at the origin, looking along +z
  }
  // The parent is in place before SetPosition, so pos is a world position with or without one. The
  // renderer comes last and so is listed with its final place. Its mesh stays the default, which
  // is drawn and measures one unit.
  MeshRenderer* Add(Vec3 pos, Transform* parent = nullptr) {
    GameObject* g = e.CreateObject("R", parent);
    g->transform()->SetPosition(pos);
    return g->AddComponent<MeshRenderer>();
  }
  // Looks at the list as it stands, without running a frame, and so shows whether a change took
  // effect at once.
  bool Listed(const MeshRenderer* r) {
    for (const auto& d : RenderWorld::Of(e).drawEntriesInternal())
      if (d.renderer == r) return true;
    return false;
  }
  // Runs a whole frame before it reads the count, so objects waiting from Destroy go away during
  // the call too.
  int Drawn() {
    e.Frame(1.0f / 60);
    return rs->lastStats().meshInstances;
  }
};

// Every listed entry's cached pose and bounds are its transform's, as worked out afresh.
::testing::AssertionResult PosesMatchTransforms(Engine& e) {
  const RenderWorld& w = RenderWorld::Of(e);
  for (size_t i = 0; i < w.drawEntriesInternal().size(); ++i) {
    const internal::DrawEntry& d = w.drawEntriesInternal()[i];
    const Mat4& m = d.transform->localToWorldMatrix();
    const float* pose = w.poseInternal(i).model;
    // Compared exactly, not within a tolerance: the cached pose has to be the very matrix the
    // transform gives, float by float.
    for (int k = 0; k < 16; ++k)
      if (pose[k] != (&m[0][0])[k])
        return ::testing::AssertionFailure() << "'" << d.renderer->gameObject()->name << "': model[" << k << "] is "
                                             << pose[k] << ", its transform says " << (&m[0][0])[k];
    Vec3 lo, hi;
    d.renderer->GetWorldBounds(lo, hi);
    // GetWorldBounds gives two corners, while the cache holds a centre and half sizes: corners at
    // -1 and 3 mean centre 1 and extent 2. The small tolerance allows for rounding on the way.
    if (glm::length(w.centreInternal(i) - (lo + hi) * 0.5f) > 1e-4f ||
        glm::length(w.extentInternal(i) - (hi - lo) * 0.5f) > 1e-4f)
      return ::testing::AssertionFailure() << "'" << d.renderer->gameObject()->name << "': stale bounds";
  }
  return ::testing::AssertionSuccess();
}

TEST_F(WorldFixture, RenderersLeaveTheDrawListWhenDisabledDeactivatedOrDestroyed) {
  MeshRenderer* a = Add({0, 0, 5});
  MeshRenderer* b = Add({1, 0, 5});
  MeshRenderer* c = Add({-1, 0, 5});
  EXPECT_TRUE(Listed(a) && Listed(b) && Listed(c));
  EXPECT_EQ(Drawn(), 3);

  a->SetEnabled(false);
  EXPECT_FALSE(Listed(a));
  b->gameObject()->SetActive(false);
  EXPECT_FALSE(Listed(b));
  EXPECT_TRUE(Listed(c)) << "the others keep their places";
  EXPECT_EQ(Drawn(), 1);

  a->SetEnabled(true);
  b->gameObject()->SetActive(true);
  EXPECT_EQ(Drawn(), 3) << "back in the list once enabled and active again";

  e.Destroy(c->gameObject());
  e.Frame(1.0f / 60);  // destroyed at this frame's end
  EXPECT_EQ(RenderWorld::Of(e).drawEntriesInternal().size(), 2u);
  e.DestroyImmediate(a);
  EXPECT_FALSE(Listed(a));
  ASSERT_EQ(RenderWorld::Of(e).drawEntriesInternal().size(), 1u);
  EXPECT_EQ(RenderWorld::Of(e).drawEntriesInternal()[0].renderer, b);
  // The last entry fills a gap. After the re-enabling the order is c, a, b; destroying c puts b in
  // front, and destroying a leaves b alone. Its slot went from 2 to 0, and a stale slot would look
  // up another entry's pose.
  EXPECT_EQ(b->drawSlotInternal, 0) << "the moved entry's renderer knows its new place";
  EXPECT_EQ(Drawn(), 1);

  // Destroying a parent takes its children's renderers out too.
  GameObject* parent = e.CreateObject("Parent");
  MeshRenderer* child = Add({0, 1, 5}, parent->transform());
  EXPECT_TRUE(Listed(child));
  e.DestroyImmediate(parent);
  EXPECT_EQ(RenderWorld::Of(e).drawEntriesInternal().size(), 1u);
}

TEST_F(WorldFixture, CamerasLightsAndOutlinesAreListedWhileEnabled) {
  RenderWorld& w = RenderWorld::Of(e);
  auto* light = e.CreateObject("Sun")->AddComponent<Light>();
  auto* outline = Add({0, 0, 5})->gameObject()->AddComponent<Outline>();
  auto* second = e.CreateObject("Cam2")->AddComponent<Camera>();
  // Below cam's depth, so this camera comes first in draw order although it was made later. main()
  // does not go by depth and still gives cam.
  second->depth = -1;
  EXPECT_EQ(w.lightsInternal().size(), 1u);
  EXPECT_EQ(w.outlinesInternal().size(), 1u);
  ASSERT_EQ(Camera::allCameras().size(), 2u);
  EXPECT_EQ(Camera::allCameras()[0], second) << "draw order follows depth";
  EXPECT_EQ(Camera::main(), cam) << "untagged: the first in the engine's order";

  light->SetEnabled(false);
  outline->gameObject()->SetActive(false);
  e.DestroyImmediate(second->gameObject());
  EXPECT_TRUE(w.lightsInternal().empty());
  EXPECT_TRUE(w.outlinesInternal().empty());
  ASSERT_EQ(Camera::allCameras().size(), 1u);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Drawn(), 0) << "no camera, nothing built";
}

TEST_F(WorldFixture, CullingDropsWhatTheCameraCannotSee) {
  struct Case {
    Vec3 pos;
    bool seen;
    const char* what;
  };
  // The last two cases test bounds instead of centres: a mesh one unit wide at x 0.6 spans 0.1 to
  // 1.1, so part of it shows although the rest lies outside the view.
  const Case cases[] = {
      {{0, 0, 5}, true, "straight ahead"},
      {{0, 0, -5}, false, "behind the camera"},
      {{40, 0, 5}, false, "far to the right"},
      {{0, 0, 2000}, false, "beyond the far plane"},
      {{0, 0, 0.3f}, true, "straddling the near plane"},
      {{0.6f, 0, 1}, true, "half out at the edge"},
  };
  for (const Case& c : cases) {
    MeshRenderer* r = Add(c.pos);
    EXPECT_EQ(Drawn(), c.seen ? 1 : 0) << c.what;
    // Removed before the next case, so the count there is 0 or 1 for that one object.
    e.DestroyImmediate(r->gameObject());
  }

  // Turning the camera round brings the one behind it into view.
  Add({0, 0, -5});
  EXPECT_EQ(Drawn(), 0);
  // Nothing but the camera changes here, so what is in view has to be worked out from its new pose
  // and not kept from the frame before.
  cam->transform()->SetEulerAngles({0, 180, 0});
  EXPECT_EQ(Drawn(), 1);
}

TEST_F(WorldFixture, AMovedObjectsCachedPoseFollowsItsTransform) {
  MeshRenderer* r = Add({0, 0, 5});
  EXPECT_EQ(Drawn(), 1);
  RenderWorld& w = RenderWorld::Of(e);
  // Looks the slot up on each call instead of keeping a reference, because adding a renderer, as
  // done further down, may move the stored poses.
  auto entry = [&]() -> const internal::DrawPose& { return w.poseInternal(static_cast<size_t>(r->drawSlotInternal)); };
  // The matrix is stored column by column, so the z of its translation is column 3, row 2: 3 * 4 +
  // 2 = 14.
  EXPECT_FLOAT_EQ(entry().model[14], 5);

  // Out of view by its own move, back in view by its parent's.
  GameObject* parent = e.CreateObject("Parent");
  r->transform()->SetParent(parent->transform());
  r->transform()->SetPosition({0, 0, -5});
  EXPECT_EQ(Drawn(), 0);
  EXPECT_FLOAT_EQ(entry().model[14], -5);
  // The child's local z stays -5 and the parent adds 10, giving 5. Nothing is set on the child
  // itself, so the cache has to follow moves higher up the tree.
  parent->transform()->SetPosition({0, 0, 10});
  EXPECT_EQ(Drawn(), 1);
  EXPECT_FLOAT_EQ(entry().model[14], 5);
  EXPECT_FLOAT_EQ(w.centreInternal(static_cast<size_t>(r->drawSlotInternal)).z, 5);

  // Scale changes the normal matrix (inverse transpose) and the bounds.
  r->transform()->SetLocalScale({2, 4, 1});
  e.Frame(1.0f / 60);
  // The normal matrix is nine floats in a row, so indices 0 and 4 lie on its diagonal. For a plain
  // scale the inverse transpose is one over each factor: 1/2 for x and 1/4 for y.
  EXPECT_FLOAT_EQ(entry().normal[0], 0.5f);
  EXPECT_FLOAT_EQ(entry().normal[4], 0.25f);
  // Half of the mesh's one unit, times the y scale of 4.
  EXPECT_FLOAT_EQ(w.extentInternal(static_cast<size_t>(r->drawSlotInternal)).y, 2);

  // A material change of key splits the batch; a colour change does not.
  MeshRenderer* other = Add({1, 0, 5});
  e.Frame(1.0f / 60);
  EXPECT_EQ(rs->lastStats().drawCalls, 1);
  other->material.color = Color::Red();
  e.Frame(1.0f / 60);
  EXPECT_EQ(rs->lastStats().drawCalls, 1);
  other->mesh = PrimitiveMesh::Sphere;
  e.Frame(1.0f / 60);
  EXPECT_EQ(rs->lastStats().drawCalls, 2);
  other->mesh = PrimitiveMesh::None;
  EXPECT_EQ(Drawn(), 1) << "a renderer with no mesh draws nothing";
}

// Whatever a frame keeps of an entry (its batch key, blending, pose, place in the list) follows a
// change made after that entry was first drawn.
TEST_F(WorldFixture, ChangesAfterTheFirstFrameAreDrawnInTheNextOne) {
  // The change is made to one of two like renderers that share a draw; instances and calls are
  // totals for both afterwards. 2 and 1 means they still share it, 2 and 2 that the batch split,
  // and 1 and 1 that the changed one is no longer drawn.
  struct Case {
    const char* what;
    std::function<void(MeshRenderer&)> change;
    int instances;
    int calls;
  };
  // Has to outlive the table, since one of its lambdas holds a reference to this material.
  Material unlitLook;
  unlitLook.SetUnlit(true);
  const Case cases[] = {
      {"a colour change keeps the batch", [](MeshRenderer& r) { r.material.color = Color::Red(); }, 2, 1},
      {"a texture splits the batch", [](MeshRenderer& r) { r.material.SetTexture("Sprites/UI/star"); }, 2, 2},
      {"unlit splits it", [](MeshRenderer& r) { r.material.SetUnlit(true); }, 2, 2},
      {"tiling splits it",
       [](MeshRenderer& r) {
         r.material.SetTextureScale({2, 2});
       },
       2, 2},
      {"transparent moves it to the blended pass", [](MeshRenderer& r) { r.material.SetTransparent(true); }, 2, 2},
      {"a faded colour does too", [](MeshRenderer& r) { r.material.color.a = 0.5f; }, 2, 2},
      {"a whole material written over it", [&](MeshRenderer& r) { r.material = unlitLook; }, 2, 2},
      {"a material copied from the other",
       [](MeshRenderer& r) {
         // Finds the one other renderer in the list. Its material still has the default values, so
         // writing it over this one must not split the batch, even though the whole material was
         // assigned.
         MeshRenderer* other = nullptr;
         for (const auto& d : RenderWorld::Of(*r.engine()).drawEntriesInternal())
           if (d.renderer != &r) other = d.renderer;
         r.material = other->material;
       },
       2, 1},
      {"another mesh", [](MeshRenderer& r) { r.mesh = PrimitiveMesh::Sphere; }, 2, 2},
      {"disabled", [](MeshRenderer& r) { r.SetEnabled(false); }, 1, 1},
      {"moved out of view",
       [](MeshRenderer& r) {
         r.transform()->SetPosition({0, 0, -5});
       },
       1, 1},
      {"its parent moved out of view",
       [](MeshRenderer& r) {
         // The parent stood at the origin, so the child's local z is 5 and the move puts it at
         // -15, behind the camera.
         r.transform()->parent()->SetPosition({0, 0, -20});
       },
       1, 1},
  };
  for (const Case& c : cases) {
    GameObject* parent = e.CreateObject("Parent");
    MeshRenderer* a = Add({0, 0, 5});
    MeshRenderer* b = Add({1, 0, 5}, parent->transform());
    EXPECT_EQ(Drawn(), 2) << c.what;
    EXPECT_EQ(rs->lastStats().drawCalls, 1) << c.what;
    c.change(*b);
    EXPECT_EQ(Drawn(), c.instances) << c.what;
    EXPECT_EQ(rs->lastStats().drawCalls, c.calls) << c.what;
    // Takes b away with it, as b is its child; a has no parent and is destroyed on its own.
    e.DestroyImmediate(parent);
    e.DestroyImmediate(a->gameObject());
  }

  // Changed back, an entry rejoins the batch it left.
  Add({0, 0, 5});
  MeshRenderer* b = Add({1, 0, 5});
  EXPECT_EQ(Drawn(), 2);
  // Both settings set this entry apart from the other one, but it is still one entry: two draws in
  // all, not three.
  b->material.SetTransparent(true);
  b->material.SetUnlit(true);
  EXPECT_EQ(Drawn(), 2);
  EXPECT_EQ(rs->lastStats().drawCalls, 2);
  // With both settings undone the two keys are equal again. A key left over from the earlier frame
  // would keep the count at two draws.
  b->material.SetTransparent(false);
  b->material.SetUnlit(false);
  EXPECT_EQ(Drawn(), 2);
  EXPECT_EQ(rs->lastStats().drawCalls, 1);
}

// Poses are worked out again only for what moved: every way a drawn transform's world pose changes
// reaches the next frame, and what leaves the draw list on the way is forgotten safely.
TEST_F(WorldFixture, EveryWayAnEntryMovesReachesItsCachedPose) {
  // Three entries are drawn before each change: one under Top, one on its own, and the changed one
  // under Parent, which is under Top. Afterwards 3 means nothing was lost, 2 that the changed
  // entry is gone, and 1 that both entries under Top are.
  struct Case {
    const char* what;
    std::function<void(MeshRenderer&)> change;
    int instances;
  };
  const Case cases[] = {
      {"moved itself",
       [](MeshRenderer& r) {
         r.transform()->SetPosition({0, 1, 6});
       },
       3},
      {"its grandparent moved",
       [](MeshRenderer& r) {
         // The root is Top, two levels up. At z -30 it carries both entries below it to z -25, and
         // the one on its own is left.
         r.transform()->root()->SetPosition({0, 0, -30});
       },
       1},
      {"rotated and scaled",
       [](MeshRenderer& r) {
         // A turn with uneven scale fills the matrix beyond its diagonal and changes the world
         // bounds, which a test that only shifts objects would not cover.
         r.transform()->SetEulerAngles({0, 45, 30});
         r.transform()->SetLocalScale({3, 1, 2});
       },
       3},
      {"reparented keeping its local pose",
       [](MeshRenderer& r) {
         GameObject* away = r.engine()->CreateObject("Away");
         away->transform()->SetPosition({0, 0, -30});
         // With false the local {1, 0, 5} is kept, so the world position becomes {1, 0, -25}. The
         // entry moves although its own position was never set.
         r.transform()->SetParent(away->transform(), false);
       },
       2},
      {"moved while disabled, then enabled",
       [](MeshRenderer& r) {
         r.SetEnabled(false);
         // Frames run while the renderer is out of the list, so its move has no entry to update.
         // Enabling it must take the pose afresh, not bring back the old one.
         r.engine()->Frame(1.0f / 60);
         r.transform()->SetPosition({0, 0, -5});
         r.engine()->Frame(1.0f / 60);
         r.SetEnabled(true);
       },
       2},
      {"its parent moved while its object was inactive",
       [](MeshRenderer& r) {
         r.gameObject()->SetActive(false);
         r.engine()->Frame(1.0f / 60);
         r.transform()->parent()->SetPosition({0, 0, -30});
         r.gameObject()->SetActive(true);
       },
       2},
      {"moved, disabled and enabled in one frame",
       [](MeshRenderer& r) {
         r.transform()->SetPosition({0, 0, -5});
         // The entry leaves with a move not yet drawn and comes back before the next frame. The
         // position set last, {0, 2, 7}, is the one that must be drawn.
         r.SetEnabled(false);
         r.SetEnabled(true);
         r.transform()->SetPosition({0, 2, 7});
       },
       3},
      {"a second renderer on its object left while it moved",
       [](MeshRenderer& r) {
         // Two renderers now share one transform. When one goes, the other must still get the
         // moves made before and after, so the last position, behind the camera, takes it out of
         // view.
         auto* twin = r.gameObject()->AddComponent<MeshRenderer>();
         r.engine()->Frame(1.0f / 60);
         r.transform()->SetPosition({0, 0, 8});
         r.engine()->DestroyImmediate(twin);
         r.transform()->SetPosition({0, 0, -5});
       },
       2},
      {"moved, then destroyed in the same frame",
       [](MeshRenderer& r) {
         r.transform()->SetPosition({0, 0, 8});
         // The move is still waiting for the next frame when its entry goes, so it must be dropped
         // too; otherwise that frame would reach for a destroyed object.
         r.engine()->DestroyImmediate(r.gameObject());
       },
       2},
      {"its parent moved, then destroyed with it",
       [](MeshRenderer& r) {
         // One move touches two entries, and both are then destroyed along with Top before a frame
         // is drawn.
         r.transform()->root()->SetPosition({0, 0, 8});
         r.engine()->DestroyImmediate(r.transform()->root()->gameObject());
       },
       1},
  };
  for (const Case& c : cases) {
    GameObject* top = e.CreateObject("Top");
    GameObject* parent = e.CreateObject("Parent", top->transform());
    Add({-1, 0, 5}, top->transform());
    Add({0, 0, 5});
    MeshRenderer* r = Add({1, 0, 5}, parent->transform());
    EXPECT_EQ(Drawn(), 3) << c.what;
    c.change(*r);
    EXPECT_EQ(Drawn(), c.instances) << c.what;
    EXPECT_TRUE(PosesMatchTransforms(e)) << c.what;
    // Still followed afterwards: a later move of everything left reaches every entry.
    for (const auto& d : RenderWorld::Of(e).drawEntriesInternal())
      if (d.renderer->gameObject() != cam->gameObject()) d.transform->root()->SetPosition({0, 1, 1});
    // Some entries may now be out of view, which does not matter: the check compares caches with
    // transforms, not what is drawn.
    e.Frame(1.0f / 60);
    EXPECT_TRUE(PosesMatchTransforms(e)) << c.what << ", then moved again";
    // The roots are gathered first because destroying objects changes the list being walked. Each
    // is taken once, as two entries may share Top and it must not be destroyed twice.
    std::vector<GameObject*> roots;
    for (const auto& d : RenderWorld::Of(e).drawEntriesInternal())
      if (std::find(roots.begin(), roots.end(), d.transform->root()->gameObject()) == roots.end())
        roots.push_back(d.transform->root()->gameObject());
    for (GameObject* g : roots) e.DestroyImmediate(g);
    // Stops the test here, since anything left over would spoil the counts of the cases that
    // follow.
    ASSERT_TRUE(RenderWorld::Of(e).drawEntriesInternal().empty()) << c.what;
  }
}

// Culling drops whole runs of entries whose bounds are out of view; what is drawn stays exactly what
// each entry's own bounds say, whichever way an entry leaves, joins or changes its run.
TEST_F(WorldFixture, RunsOfEntriesCulledTogetherDrawWhatEachEntrysBoundsSay) {
  // With as many cubes as a run has entries, each room fills exactly one run, provided the list is
  // empty when the rooms are built.
  constexpr int kRoom = static_cast<int>(RenderWorld::kClusterSize);
  struct Rooms {
    std::vector<GameObject*> root;
    std::vector<std::vector<MeshRenderer*>> cubes;
  };
  // Four rooms of one run each, in creation order: ahead, behind, far to the right, further ahead.
  auto build = [&] {
    Rooms rooms;
    const Vec3 at[] = {{0, 0, 10}, {0, 0, -10}, {100, 0, 10}, {0, 0, 30}};
    for (const Vec3& c : at) {
      GameObject* root = e.CreateObject("Room");
      root->transform()->SetPosition(c);
      rooms.root.push_back(root);
      rooms.cubes.emplace_back();
      for (int i = 0; i < kRoom; ++i) {
        GameObject* g = e.CreateObject("Cube", root->transform());
        // Eight cubes to a row, half a unit apart; the integer division gives the row. Cube 10 is
        // in column 2 of row 1, at {-1, -1.5, 0}.
        g->transform()->SetLocalPosition({(i % 8) * 0.5f - 2, (i / 8) * 0.5f - 2, 0});
        g->transform()->SetLocalScale(Vec3(0.3f));
        rooms.cubes.back().push_back(g->AddComponent<MeshRenderer>());
      }
    }
    return rooms;
  };
  struct Case {
    const char* what;
    std::function<void(Rooms&)> change;
    int drawn;
  };
  // The expected counts build on the two rooms ahead, 2 * kRoom; a case adds or takes away one
  // cube or a whole room.
  const Case cases[] = {
      {"unchanged: the two rooms ahead", [](Rooms&) {}, 2 * kRoom},
      {"one from behind moves ahead, its run now reaching into view",
       [](Rooms& r) {
         // The rest of the room stays at z -10, so the run's bounds now reach from behind the
         // camera to z 12. The run cannot be dropped whole, yet its other entries must still be
         // culled one by one.
         r.cubes[1][5]->transform()->SetPosition({0, 0, 12});
       },
       2 * kRoom + 1},
      {"one ahead moves behind",
       [](Rooms& r) {
         r.cubes[0][10]->transform()->SetPosition({0, 0, -12});
       },
       2 * kRoom - 1},
      {"one ahead moves behind, then back ahead in the next frame",
       [this](Rooms& r) {
         r.cubes[0][10]->transform()->SetPosition({0, 0, -12});
         // Lets the run take in the move behind, so the second move has to bring back an entry
         // that was already out of view.
         e.Frame(1.0f / 60);
         r.cubes[0][10]->transform()->SetPosition({0, 1, 20});
       },
       2 * kRoom},
      {"destroyed in a run out of view: the last entry, in view, takes its place",
       [this](Rooms& r) { e.DestroyImmediate(r.cubes[1][7]->gameObject()); }, 2 * kRoom},
      {"destroyed in view: the last entry takes its place in that run",
       [this](Rooms& r) { e.DestroyImmediate(r.cubes[0][3]->gameObject()); }, 2 * kRoom - 1},
      {"the last entry destroyed", [this](Rooms& r) { e.DestroyImmediate(r.cubes[3][kRoom - 1]->gameObject()); },
       2 * kRoom - 1},
      {"a new renderer enabled later, in view, starts a run",
       [this](Rooms&) {
         // The four rooms fill their runs exactly, so this entry is the first in a fifth run,
         // whose bounds come from it alone.
         GameObject* g = e.CreateObject("Late");
         g->transform()->SetPosition({0, 0, 12});
         g->AddComponent<MeshRenderer>();
       },
       2 * kRoom + 1},
      {"one behind disabled, moved ahead and enabled again",
       [this](Rooms& r) {
         // Leaving makes the last entry, a cube in view, fill the gap in the run behind. Once
         // enabled again, this one joins at the end of the list, so both runs change.
         r.cubes[1][2]->SetEnabled(false);
         e.Frame(1.0f / 60);
         r.cubes[1][2]->transform()->SetPosition({0, 0, 12});
         r.cubes[1][2]->SetEnabled(true);
       },
       2 * kRoom + 1},
      {"a whole room brought into view by its parent",
       [](Rooms& r) {
         r.root[2]->transform()->SetPosition({0, 0, 20});
       },
       3 * kRoom},
      {"a room ahead deactivated", [](Rooms& r) { r.root[0]->SetActive(false); }, kRoom},
      {"one behind stretched until it reaches into view",
       [](Rooms& r) {
         // The cube's centre stays at z -10, but with 60 units of depth it spans -40 to 20 and so
         // counts as visible.
         r.cubes[1][0]->transform()->SetLocalScale({1, 1, 60});
       },
       2 * kRoom + 1},
      {"the camera turned round",
       [this](Rooms&) {
         // Only the room behind comes into view. The one at x 100 is too far to the side both
         // ways.
         cam->transform()->SetEulerAngles({0, 180, 0});
       },
       kRoom},
  };
  for (const Case& c : cases) {
    Rooms rooms = build();
    // Checked again in each case, so that anything left from the one before shows here and not in
    // the result of the change.
    EXPECT_EQ(Drawn(), 2 * kRoom) << c.what;
    c.change(rooms);
    EXPECT_EQ(Drawn(), c.drawn) << c.what;
    EXPECT_TRUE(PosesMatchTransforms(e)) << c.what;
    for (GameObject* root : rooms.root) e.DestroyImmediate(root);
    // Picks up what is not under a room, such as "Late". It walks a copy, because each destruction
    // changes the list itself.
    for (const auto& d : std::vector<internal::DrawEntry>(RenderWorld::Of(e).drawEntriesInternal()))
      e.DestroyImmediate(d.renderer->gameObject());
    // Undoes the case that turns the camera, so the next one starts looking along +z again.
    cam->transform()->SetEulerAngles({0, 0, 0});
  }
}

TEST(RenderWorldPerEngine, EachEngineFollowsItsOwnMoves) {
  Engine a;
  rendertest::InstallSystems(a);
  a.CreateScene("A");
  RenderSystem& ra = RenderSystem::Install(a, {RenderBackendKind::Null});
  a.CreateObject("Cam")->AddComponent<Camera>();
  GameObject* ga = a.CreateObject("R");
  ga->transform()->SetPosition({0, 0, 5});
  ga->AddComponent<MeshRenderer>();
  // Made while a is alive, so the moves of a's object below happen while b is the current engine.
  Engine b;
  rendertest::InstallSystems(b);
  b.CreateScene("B");
  RenderSystem& rb = RenderSystem::Install(b, {RenderBackendKind::Null});
  b.CreateObject("Cam")->AddComponent<Camera>();
  GameObject* gb = b.CreateObject("R");
  gb->transform()->SetPosition({0, 0, 5});
  gb->AddComponent<MeshRenderer>();
  a.Frame(1.0f / 60);
  b.Frame(1.0f / 60);

  // Each moves out of view; only the engine that draws a frame sees its own move, and both do.
  ga->transform()->SetPosition({0, 0, -5});
  // This frame must not use up the move made in a: b still draws its own object, and a has to
  // notice the move when its own frame comes.
  b.Frame(1.0f / 60);
  EXPECT_EQ(rb.lastStats().meshInstances, 1);
  gb->transform()->SetPosition({0, 0, -5});
  a.Frame(1.0f / 60);
  EXPECT_EQ(ra.lastStats().meshInstances, 0);
  b.Frame(1.0f / 60);
  EXPECT_EQ(rb.lastStats().meshInstances, 0);
  EXPECT_TRUE(PosesMatchTransforms(a));
  EXPECT_TRUE(PosesMatchTransforms(b));
}

TEST(RenderSettingsPerEngine, TwoEnginesKeepTheirOwnAmbient) {
  Engine a;
  rendertest::InstallSystems(a);
  Engine b;  // the current engine from here on
  rendertest::InstallSystems(b);
  const Color red = Color::Red(), blue(0, 0, 1, 1);
  // Written straight to a's state, whereas the static setters below go to the current engine, b.
  // Neither may show up in the other.
  RenderWorld::Of(a).ambient.sky = red;
  RenderSettings::SetAmbientSkyColor(blue);
  RenderSettings::SetFogColor(blue);
  EXPECT_EQ(RenderWorld::Of(a).ambient.sky, red);
  EXPECT_EQ(RenderWorld::Of(a).ambient.fog, Color::Clear());
  EXPECT_EQ(RenderWorld::Of(b).ambient.sky, blue);
  EXPECT_EQ(RenderSettings::ambientSkyColor(), blue);

  // A scene's lighting lands on its own engine, whichever is current.
  a.CreateScene("S");
  // Adding the component applies its default colours at once, with no frame run, and replaces the
  // red set above.
  auto* lighting = a.CreateObject("Env")->AddComponent<SceneLighting>();
  (void)lighting;
  EXPECT_EQ(RenderWorld::Of(a).ambient.sky, SceneLighting().ambientSkyColor);
  EXPECT_EQ(RenderWorld::Of(b).ambient.sky, blue);

  // And each engine's frame is lit by its own.
  RenderSystem* ra = &RenderSystem::Install(a, {RenderBackendKind::Null});
  (void)ra;
  // Resets the current engine's settings alone: b goes back to the defaults, while a keeps what
  // its scene lighting set.
  RenderSettings::ResetInternal();
  EXPECT_EQ(RenderWorld::Of(b).ambient.sky, AmbientState().sky);
  EXPECT_EQ(RenderWorld::Of(a).ambient.sky, SceneLighting().ambientSkyColor);
}

}  // namespace
