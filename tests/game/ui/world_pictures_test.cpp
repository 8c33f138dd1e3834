// Pictures of the house's tap targets in the packaged family house (Map2), for looking at them:
//   PEEKABOO_UI_SHOTS=/tmp/shots SDL_VIDEODRIVER=offscreen game_tests --gtest_filter='WorldPictures.*'
// Without the variable the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/level/nav_graph.hpp"
#include "game/level/spot.hpp"
#include "game/seeker/cam.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/world/furniture.hpp"
#include "game/world/props.hpp"
#include "ui_world.hpp"

namespace ui_test {
namespace {

// Stands the seeker at `stand` looking at `target` (its eyes level) and taps what lies there.
void TapFrom(World& w, engine::Vec3 stand, engine::Vec3 target) {
  game::Character* seeker = w.player()->character.get();
  seeker->transform()->SetPosition(stand);
  const float yaw = std::atan2(target.x - stand.x, target.z - stand.z) * 180.0f / 3.14159265f;
  seeker->transform()->SetEulerAngles({0, yaw, 0});
  w.Step(2);
  engine::Camera* cam = game::BXBehaviour::cam()->bxCamera.get();
  const engine::Vec3 s = cam->WorldToScreenPoint(target);
  w.Tap({s.x, s.y});
}

// The first cover of a kind, preferring one with a kid behind it; the kid's spot comes back too.
template <class T>
engine::GameObject* CoverWith(World& w, game::Spot** spotOut) {
  auto* nav = w.map()->gameObject()->GetComponent<game::NavGraph>();
  engine::GameObject* any = nullptr;
  for (size_t i = 0; i < nav->covers.size(); ++i) {
    engine::GameObject* cover = nav->covers[i].get();
    if (!cover || !cover->GetComponent<T>()) continue;
    game::Spot* spot = nav->coveredSpots[i] ? nav->coveredSpots[i]->GetComponent<game::Spot>() : nullptr;
    if (!any) {
      any = cover;
      *spotOut = spot;
    }
    for (auto& k : w.map()->kidsInMap)
      if (k && k->SpotKid() == spot) {
        *spotOut = spot;
        return cover;
      }
  }
  return any;
}

// Where the seeker stands to open a cover: the cell its kid looks out to.
engine::Vec3 FrontOf(engine::GameObject* cover) {
  return cover->transform()->position() + cover->transform()->forward() * 1.05f;
}

TEST(WorldPictures, OpenDoorOpenCupboardDismantledPanelAndBurstCrate) {
  const char* d = std::getenv("PEEKABOO_UI_SHOTS");
  if (!d || !*d) GTEST_SKIP() << "PEEKABOO_UI_SHOTS is not set";
  const std::string dir = d;
  World w(WorldOptions().Packaged().Level(3).Render());
  w.PlayAndWaitControl();
  ASSERT_NE(w.map(), nullptr);
  ASSERT_EQ(w.map()->gameObject()->name, "Map2");

  // The bedroom door from the hall, swung open into the hall.
  const engine::Vec3 doorway(4, 1.3f, 12);
  TapFrom(w, {4.5f, 0, 10.4f}, doorway);
  w.RunFor(0.8f);
  EXPECT_TRUE(w.Shot(dir + "/door_open.png"));

  game::Spot* spot = nullptr;
  engine::GameObject* cupboard = CoverWith<game::Furniture>(w, &spot);
  ASSERT_NE(cupboard, nullptr);
  TapFrom(w, FrontOf(cupboard) + cupboard->transform()->forward() * 0.85f,
          cupboard->transform()->position() + engine::Vec3(0, 1.1f, 0) + cupboard->transform()->forward() * 0.5f);
  w.RunFor(0.8f);
  EXPECT_TRUE(w.Shot(dir + "/cupboard_open.png"));

  engine::GameObject* panel = nullptr;
  auto* nav = w.map()->gameObject()->GetComponent<game::NavGraph>();
  for (auto& c : nav->covers)
    if (c && c->GetComponent<game::Demontable>() && !c->GetComponent<game::Demontable>()->frigo) panel = c.get();
  ASSERT_NE(panel, nullptr);
  TapFrom(w, FrontOf(panel) + panel->transform()->forward() * 0.85f,
          panel->transform()->Find("Panel")->position() + engine::Vec3(0, 0.3f, 0));
  EXPECT_TRUE(panel->GetComponent<game::Demontable>()->open) << "the panel took the tap";
  w.RunFor(2.5f);
  EXPECT_TRUE(w.Shot(dir + "/panel_dismantled.png"));

  engine::GameObject* crate = CoverWith<game::Shootable>(w, &spot);
  ASSERT_NE(crate, nullptr);
  TapFrom(w, FrontOf(crate) + crate->transform()->forward() * 0.85f, crate->transform()->Find("Piece3")->position());
  EXPECT_TRUE(crate->GetComponent<game::Shootable>()->shot) << "the crate took the tap";
  w.RunFor(0.3f);
  EXPECT_TRUE(w.Shot(dir + "/crate_burst.png"));
}

}  // namespace
}  // namespace ui_test
