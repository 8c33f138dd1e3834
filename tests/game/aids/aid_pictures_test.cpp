// Pictures of the aids in the packaged houses, for looking at them:
//   PEEKABOO_UI_SHOTS=/tmp/shots SDL_VIDEODRIVER=offscreen game_tests --gtest_filter='AidPictures.*'
// Without the variable the test is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "aid_world.hpp"
#include "engine/physics/physics.hpp"
#include "game/aids/dog.hpp"
#include "game/aids/xvision.hpp"
#include "game/level/nav_graph.hpp"
#include "game/level/spot.hpp"

namespace aid_test {
namespace {

void Stand(World& w, engine::Vec3 at, engine::Vec3 lookAt) {
  const float yaw = std::atan2(lookAt.x - at.x, lookAt.z - at.z) * 180.0f / 3.14159265f;
  Seeker(w)->transform()->SetPosition(at);
  Seeker(w)->transform()->SetEulerAngles({0, yaw, 0});
}

TEST(AidPictures, XrayCompassStickAndDog) {
  const char* d = std::getenv("PEEKABOO_UI_SHOTS");
  if (!d || !*d) GTEST_SKIP() << "PEEKABOO_UI_SHOTS is not set";
  const std::string dir = d;
  World w(WorldOptions().Packaged().Level(2).Render());
  w.PlayAndWaitControl();
  ASSERT_NE(w.map(), nullptr);

  // From the start, turned toward the kids: walls and furniture between.
  engine::Vec3 centre(0);
  const std::vector<game::Kid*> kids = Kids(w);
  for (game::Kid* k : kids) centre += k->transform()->position() / static_cast<float>(kids.size());
  const engine::Vec3 start = Seeker(w)->transform()->position();
  Stand(w, start, centre);
  auto* x = MakeAid<game::Xvision>(w, "Templates/Aids/Xvision");
  x->Use();
  w.RunFor(6);
  EXPECT_TRUE(w.Shot(dir + "/xray.png"));
  w.RunFor(15);

  // The dog by the first spot, seen from the nearest walking cell 2.5 to 4 units off with a clear view.
  auto* dog = MakeAid<game::Dog>(w, "Templates/Aids/Dog");
  dog->Use();
  ASSERT_TRUE(dog->_isWoofing);
  w.Step();
  const engine::Vec3 at = dog->transform()->position();
  auto* nav = w.map()->gameObject()->GetComponent<game::NavGraph>();
  engine::Vec3 best(0);
  float bestD = 1e9f;
  for (const engine::Vec3& local : nav->nodes) {
    const engine::Vec3 n = w.map()->transform()->TransformPoint(local);
    const float dist = glm::length(n - at);
    if (dist < 2.5f || dist > 4 || dist > bestD) continue;
    const engine::Vec3 eye = n + engine::Vec3(0, 1.6f, 0), body = at + engine::Vec3(0, 0.4f, 0);
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(eye, glm::normalize(body - eye), &hit, glm::length(body - eye) - 0.5f)) continue;
    best = n;
    bestD = dist;
  }
  ASSERT_LT(bestD, 1e8f) << "a cell with a view of the dog";
  Stand(w, best, at);
  w.RunFor(0.5f);
  EXPECT_TRUE(w.Shot(dir + "/dog_by_a_spot.png"));

  Seeker(w)->GetCompass();
  w.RunFor(0.5f);
  EXPECT_TRUE(w.Shot(dir + "/compass_in_hand.png"));
  w.game()->SetState(game::Game::States::Home);
  w.PlayAndWaitControl();
  Seeker(w)->GetStick();
  w.RunFor(0.5f);
  EXPECT_TRUE(w.Shot(dir + "/stick_in_hand.png"));
}

}  // namespace
}  // namespace aid_test
