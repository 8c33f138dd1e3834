// The compass and the stick in the seeker's hand in a real level: which kid they aim at, the needle's
// turn, the stick's speed, standing still under adverts and when no kid is left, and their taps.
#include <gtest/gtest.h>

#include "aid_world.hpp"
#include "engine/anim/animator.hpp"
#include "engine/physics/physics.hpp"
#include "game/aids/aim.hpp"
#include "game/aids/compass.hpp"
#include "game/aids/stick.hpp"

namespace aid_test {
namespace {

constexpr float kFloor = 0;

struct Held {
  game::Compass* compass = nullptr;
  game::Stick* stick = nullptr;
  engine::Animator* anim = nullptr;
};

Held TakeBoth(World& w) {
  Held h;
  Seeker(w)->GetCompass();
  Seeker(w)->GetStick();
  h.compass = Seeker(w)->Compass()->GetComponent<game::Compass>();
  h.stick = Seeker(w)->Stick()->GetComponent<game::Stick>();
  h.anim = Seeker(w)->Stick()->GetComponent<engine::Animator>();
  w.Step(2);
  return h;
}

// The seeker at the origin of the room's floor looking along +z; kids moved where a case wants them.
void Face(World& w, engine::Vec3 at, float yaw) {
  Seeker(w)->transform()->SetPosition(at);
  Seeker(w)->transform()->SetEulerAngles({0, yaw, 0});
}

float NeedleYaw(const Held& h) {
  float y = h.compass->_needle->transform()->localEulerAngles().y;
  return y > 180 ? y - 360 : y;
}

TEST(CompassAndStick, AimAtTheNearestKidWithTheSignRuleAndTheSpeedCurve) {
  World w;
  w.PlayAndWaitControl();
  Held h = TakeBoth(w);
  ASSERT_NE(h.compass, nullptr);
  ASSERT_NE(h.anim, nullptr);
  std::vector<game::Kid*> kids = Kids(w);
  ASSERT_GE(kids.size(), 3u);
  const engine::Vec3 seeker(8, kFloor, 3);
  Face(w, seeker, 0);
  // Park every kid far away, then place the ones a case needs.
  for (size_t i = 0; i < kids.size(); ++i) kids[i]->transform()->SetPosition({1.5f + 0.01f * i, 0, 7});

  struct Case {
    const char* what;
    engine::Vec3 near;  // offset of kid 1 from the seeker
    float stickSpeed;
    float needleSign;  // +1, -1 or 0 (straight ahead)
  };
  const Case cases[] = {
      {"straight ahead", {0, 0, 3}, 5, 0},
      {"30 degrees to the right", {1.5f, 0, 2.598076f}, 2.5f, -1},
      {"30 degrees to the left", {-1.5f, 0, 2.598076f}, 2.5f, +1},
      {"60 degrees to the right", {2.598076f, 0, 1.5f}, 0, -1},
      {"behind", {0, 0, -2}, 0, +1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kids[1]->transform()->SetPosition(seeker + c.near);
    w.Step();
    EXPECT_EQ(h.compass->_target.get(), kids[1]);
    EXPECT_NEAR(h.anim->speed, c.stickSpeed, 0.01f);
    const float yaw = NeedleYaw(h);
    if (c.needleSign == 0)
      EXPECT_NEAR(yaw, 0, 2) << "the needle sits a hand's width right of the eyes";
    else
      EXPECT_GT(yaw * c.needleSign, 1) << yaw;
  }
}

TEST(CompassAndStick, TiesGoToTheEarlierKidAndAKidAboveTheNeedleGivesAngleZero) {
  World w;
  w.PlayAndWaitControl();
  Held h = TakeBoth(w);
  // The engine's order, which the ties follow.
  std::vector<game::Kid*> kids = game::Compass::GetAllKids();
  ASSERT_GE(kids.size(), 3u);
  const engine::Vec3 seeker(8, kFloor, 3);
  Face(w, seeker, 0);
  for (game::Kid* k : kids) k->transform()->SetPosition({1.5f, 0, 7});
  kids[2]->transform()->SetPosition(seeker + engine::Vec3(2, 0, 0));
  kids[1]->transform()->SetPosition(seeker + engine::Vec3(-2, 0, 0));
  w.Step();
  EXPECT_EQ(h.compass->_target.get(), kids[1]) << "equal distances: the earlier in the engine's list";
  EXPECT_EQ(game::aim::NearestKid({kids[2], kids[1]}, seeker), kids[2]);

  // A kid straight above the needle: no horizontal direction, angle 0.
  // Checked at once: a frame later the arms' sway has moved the needle a hair sideways.
  kids[1]->transform()->SetPosition(h.compass->_needle->transform()->position() + engine::Vec3(0, 0.2f, 0));
  h.compass->CompasCheckKid();
  EXPECT_EQ(h.compass->_target.get(), kids[1]);
  EXPECT_NEAR(NeedleYaw(h), 0, 1e-3f);
  EXPECT_FLOAT_EQ(game::aim::NeedleYaw({1, 5, 1}, {1, 2, 1}, {0, 0, 1}), 0);
  EXPECT_FLOAT_EQ(game::aim::UnsignedAngle({0, 0, 0}, {0, 0, 1}), 0);
}

TEST(CompassAndStick, ASingleKidIsTheTargetWhateverTheDistanceAndNoKidFreezesBoth) {
  World w;
  w.PlayAndWaitControl();
  Held h = TakeBoth(w);
  std::vector<game::Kid*> kids = Kids(w);
  for (size_t i = 1; i < kids.size(); ++i) w.engine().DestroyImmediate(kids[i]->gameObject());
  kids[0]->transform()->SetPosition({15, 0, 6});
  Face(w, {1.5f, 0, 1.5f}, 0);
  w.Step();
  EXPECT_EQ(h.compass->_target.get(), kids[0]);
  const float yaw = NeedleYaw(h);
  const float speed = h.anim->speed;
  engine::Ref<game::Kid> last = kids[0];
  w.engine().DestroyImmediate(kids[0]->gameObject());
  Face(w, {1.5f, 0, 1.5f}, 140);
  w.Step(3);
  EXPECT_NEAR(NeedleYaw(h), yaw, 1e-3f) << "no kid: the needle keeps its rotation";
  EXPECT_FLOAT_EQ(h.anim->speed, speed) << "and the stick its speed";
}

TEST(CompassAndStick, NeitherMovesWhileAnAdvertCoversTheScreenNorTheStickOnceDropped) {
  World w(WorldOptions().Ads());
  w.PlayAndWaitControl();
  Held h = TakeBoth(w);
  std::vector<game::Kid*> kids = Kids(w);
  Face(w, {8, 0, 3}, 0);
  for (game::Kid* k : kids) k->transform()->SetPosition({1.5f, 0, 7});
  kids[0]->transform()->SetPosition({8, 0, 6});
  w.Step();
  ASSERT_NEAR(h.anim->speed, 5, 0.01f);
  w.testAds.rewardedReady = true;
  bool rewarded = false;
  w.ads()->ShowRewarded([&](bool done) { rewarded = done; });
  w.ads()->OnRewardedAdDisplayedEvent();
  ASSERT_TRUE(w.ads()->IsInterstitialOrRewardedVisible());
  Face(w, {8, 0, 3}, 90);
  w.Step(3);
  EXPECT_NEAR(h.anim->speed, 5, 0.01f) << "the advert holds the stick";
  EXPECT_NEAR(NeedleYaw(h), 0, 2) << "and the needle";
  w.ads()->OnRewardedAdHiddenEvent();
  w.Step(2);
  EXPECT_NEAR(h.anim->speed, 0, 0.01f);
  EXPECT_GT(std::abs(NeedleYaw(h)), 80);

  // Back home the seeker drops both; a stick no longer held stops aiming.
  w.game()->SetState(game::Game::States::Home);
  w.Step(2);
  EXPECT_FALSE(Seeker(w)->HaveStick());
  EXPECT_FALSE(Seeker(w)->Stick()->activeSelf());
}

TEST(CompassAndStick, AFreeStandingCompassIgnoresTapsAndAStickIsBoughtWithARewardedAdvert) {
  World w(WorldOptions().Ads());
  w.PlayAndWaitControl();
  const engine::Vec3 stand = Seeker(w)->transform()->position();
  auto* compass = MakeAid<game::Compass>(w, "Templates/Aids/Compass", false, stand + engine::Vec3(-0.6f, 0, 1.2f));
  auto* stick = MakeAid<game::Stick>(w, "Templates/Aids/Stick", false, stand + engine::Vec3(0.6f, 0, 1.2f));
  ASSERT_NE(compass, nullptr);
  ASSERT_NE(stick, nullptr);
  compass->OnClick({});
  w.Step();
  EXPECT_FALSE(Seeker(w)->HaveCompass()) << "a compass cannot be taken by a tap";
  EXPECT_TRUE(compass->gameObject()->activeSelf());

  // No rewarded advert ready: nothing happens.
  const engine::Vec3 wood = stick->transform()->position() + engine::Vec3(0, 0.9f, 0);
  TapAt(w, stand, wood);
  EXPECT_EQ(w.testAds.rewardedShown, 0);
  EXPECT_FALSE(Seeker(w)->HaveStick());
  EXPECT_TRUE(stick->gameObject()->activeSelf());

  // Watched to the end: the stick goes and the seeker holds one.
  w.testAds.rewardedReady = true;
  TapAt(w, stand, wood);
  ASSERT_EQ(w.testAds.rewardedShown, 1) << "the tap reached the stick";
  w.ads()->OnRewardedAdDisplayedEvent();
  w.ads()->OnRewardedAdReceivedRewardEvent();
  w.ads()->OnRewardedAdHiddenEvent();
  w.Step(2);
  EXPECT_TRUE(Seeker(w)->HaveStick());
  EXPECT_TRUE(Seeker(w)->Stick()->activeInHierarchy());
  EXPECT_FALSE(stick->gameObject()->activeSelf());
}

}  // namespace
}  // namespace aid_test
