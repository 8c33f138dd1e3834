/*
 * Checks how a finger drag turns and walks the seeker. A world already in play receives a press, a
 * tiny move that begins the drag, and then the move being measured; body velocity or yaw is read
 * before or after the release, depending on what is checked. Sideways travel turns and vertical
 * travel walks, both measured against the screen height, and the release stops the seeker. The
 * later tests repeat a diagonal drag with the controls locked and outside the Playing state.
 */
#include <gtest/gtest.h>

#include "../level/level_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace level_test {
namespace {

using game::Game;

// Map0 loaded, play begun and the seeker free to move, gravity off (a level loaded by hand).
struct DragWorld : World {
  explicit DragWorld(const WorldOptions& o = {}) : World(o) {
    LoadMap("Maps/Map0");
    Play();
    // Play() locks the controls while the seeker covers its eyes; switching them on here avoids
    // running through that time.
    player()->IsControllable = true;
    PlaceSeeker({4, 0.2f, 3}, 90);
    Step();
  }
  engine::Rigidbody* body() { return seeker()->body(); }
  float Yaw() { return seeker()->transform()->eulerAngles().y; }
  float H() { return static_cast<float>(engine().screenHeight()); }
  float W() { return static_cast<float>(engine().screenWidth()); }
  /// Press, a first small move (the pan begins), then a vertical drag of `fraction` of the height.
  float SpeedForDrag(float fraction) {
    const engine::Vec2 p0(W() / 2, H() * 0.4f);
    Press(p0);
    MoveFinger(p0 + engine::Vec2(0, 1));
    MoveFinger(p0 + engine::Vec2(0, fraction * H()));
    // The velocity is read while the finger is still down, because the release sets it to zero.
    const engine::Vec3 v = body()->velocity();
    Release(p0 + engine::Vec2(0, fraction * H()));
    // Projecting on the forward axis keeps the sign, so a downward drag gives a negative speed.
    return glm::dot(v, seeker()->transform()->forward());
  }
  /// Press and a diagonal drag that would both turn and walk; returns where the finger is, still down.
  engine::Vec2 TurnAndWalkDrag() {
    const engine::Vec2 p0(W() / 2, H() * 0.4f);
    Press(p0);
    MoveFinger(p0 + engine::Vec2(1, 1));
    const engine::Vec2 end = p0 + engine::Vec2(200, 0.2f * H());
    MoveFinger(end);
    return end;
  }
};

TEST(PlayerDrag, WalkRatioHasADeadZoneAndFullSpeedFromAnEighth) {
  const struct {
    float fraction;
    float speed;  // movementSpeed 3 at full input
  } cases[] = {{0.02f, 0}, {0.025f, 0}, {0.075f, 1.5f}, {0.125f, 3}, {0.3f, 3}, {-0.075f, -1.5f}, {-0.2f, -3}};
  // The table follows a straight ramp from 0.025 to 0.125 of the height: 0.075 gives (0.075 -
  // 0.025) / 0.1 = 0.5, and half of 3 is 1.5. A new world for each row keeps one drag from
  // affecting the next.
  for (auto& c : cases) {
    DragWorld w;
    EXPECT_NEAR(w.SpeedForDrag(c.fraction), c.speed, 0.02f) << "drag of " << c.fraction << " of the height";
    EXPECT_NEAR(glm::length(w.body()->velocity()), 0, 1e-4f) << "the end of the drag stops";
  }
}

TEST(PlayerDrag, TurnDependsOnTheFractionOfTheScreenHeight) {
  const struct {
    int w, h;
    float dx;
  } screens[] = {{1248, 2688, 100}, {624, 1344, 50}, {1080, 1920, 100 * 1920 / 2688.0f}};
  // Each dx is the same share of its screen's height, 100 / 2688 or about 0.037, so all rows
  // expect 20 degrees. The third screen has another aspect ratio, which would show up a turn based
  // on width.
  for (auto& s : screens) {
    WorldOptions o;
    o.screenWidth = s.w;
    o.screenHeight = s.h;
    DragWorld w(o);
    const float before = w.Yaw();
    const engine::Vec2 p0(s.w / 2.0f, s.h * 0.4f);
    w.Press(p0);
    w.MoveFinger(p0 + engine::Vec2(1, 0));  // begins the drag, no turn yet
    const float begun = w.Yaw();
    // The extra 1 repeats the first move, so the travel since the drag began is exactly dx.
    w.MoveFinger(p0 + engine::Vec2(1 + s.dx, 0));
    EXPECT_NEAR(begun, before, 1e-3f);
    EXPECT_NEAR(engine::math::DeltaAngle(begun, w.Yaw()), 20, 0.01f) << s.w << "x" << s.h;
    w.Release(p0 + engine::Vec2(1 + s.dx, 0));
  }
}

TEST(PlayerDrag, LockedControlsNeitherTurnNorWalkButTheEndStillStops) {
  DragWorld w;
  w.player()->IsControllable = false;
  // A starting velocity gives the release something to cancel, so the final zero shows that the
  // stop works even while locked.
  w.body()->SetVelocity({1, 0, 0});
  const float yaw = w.Yaw();
  const engine::Vec2 end = w.TurnAndWalkDrag();
  EXPECT_NEAR(w.Yaw(), yaw, 1e-3f);
  EXPECT_GT(w.body()->velocity().x, 0.5f) << "no walk order while locked";
  w.Release(end);
  EXPECT_NEAR(glm::length(w.body()->velocity()), 0, 1e-4f);
}

TEST(PlayerDrag, NothingReactsOutsidePlaying) {
  for (Game::States s : {Game::States::Home, Game::States::Win}) {
    DragWorld w;
    w.game()->SetState(s);
    // Control is set after the state change, so whatever that change does to the flag, only the
    // state can hold the drag back.
    w.player()->IsControllable = true;
    w.body()->SetVelocity({1, 0, 0});
    const float yaw = w.Yaw();
    w.Release(w.TurnAndWalkDrag());
    EXPECT_NEAR(w.Yaw(), yaw, 1e-3f) << static_cast<int>(s);
    EXPECT_GT(w.body()->velocity().x, 0.5f) << "not even stopped: " << static_cast<int>(s);
    EXPECT_FALSE(w.player()->panDown());
  }
}

}  // namespace
}  // namespace level_test
