// The bonuses lying in a house, on the real main scene over the screens test house: pickups and
// the HUD's get-bonus button, reveal zones and footprints.
#include <gtest/gtest.h>

#include <algorithm>

#include "../ui/ui_world.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/outline.hpp"
#include "engine/ui/button.hpp"
#include "game/aids/bonus_behaviour.hpp"
#include "game/aids/bonus_creator.hpp"
#include "game/aids/bonus_pas.hpp"
#include "game/aids/bonus_spawner.hpp"
#include "game/aids/bonus_zone.hpp"
#include "game/aids/physic_bonus.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/menu_game.hpp"
#include "test_aid.hpp"

namespace ui_test {
namespace {

using B = game::BonusManager::Bonus;

// EXPECT is used because ASSERT cannot return from a function with a result. A missing template
// therefore gives a failure and a null, which callers must check before use.
engine::GameObject* Make(World& w, const char* path, engine::Vec3 at) {
  engine::GameObject* t = w.engine().resources().LoadTemplate(path);
  EXPECT_NE(t, nullptr) << path;
  return t ? w.engine().Instantiate(t, at, engine::Quat(1, 0, 0, 0)) : nullptr;
}

engine::Transform* Seeker(World& w) {
  return w.player()->character->transform();
}

// The seeker jumps to the point and touches nothing in between. The three steps give the physics
// time to report what was entered and left.
void WalkTo(World& w, engine::Vec3 p) {
  Seeker(w)->SetPosition(p);
  w.Step(3);
}

// The index is not checked, so it must lie inside kidsInMap.
game::Kid* KidAt(World& w, int i) {
  return w.map()->kidsInMap[static_cast<size_t>(i)].get();
}

// A count, not a yes or no, so a second outline on the same kid fails the tests as well as a
// missing one.
int OutlinesOn(const game::Kid* kid) {
  return static_cast<int>(kid->gameObject()->GetComponents<engine::Outline>().size());
}

TEST(PhysicBonus, TheLastPickupEnteredIsTheOneTheButtonGrantsAndItsAidActsTheNextFrame) {
  World w(WorldOptions().Ads());
  w.PlayAndWaitControl();
  engine::GameObject* aid = w.engine().resources().LoadTemplate("Templates/Aids/TestAid");
  game::BonusCreator* creator = w.player()->bonusBehaviour->bonusCreator();
  // Both bonuses lead to the same test aid, so its use counter moves whichever pickup is granted.
  // Awake is called by hand after the list is replaced, so the creator starts up with these
  // entries.
  creator->_bonuses = {{B::Xray, aid}, {B::Dog, aid}};
  creator->Awake();
  // The counters are static and outlive a World, so they are cleared before uses is compared with
  // 0 and 1.
  game_test::TestAid::Clear();
  game::MenuGame* hud = w.hud();
  const engine::Vec3 start = Seeker(w)->position();
  // Two 1-unit pickups side by side; the second offers the dog. The seeker is 0.6 units wide.
  engine::GameObject* first = Make(w, "Templates/Aids/TestPickup", start + engine::Vec3(3, 0, 0));
  engine::GameObject* second = Make(w, "Templates/Aids/TestPickup", start + engine::Vec3(4, 0, 0));
  second->GetComponent<game::PhysicBonus>()->bonus = B::Dog;
  w.Step(2);
  EXPECT_FALSE(World::Shown(hud->bGetBonus.get()));

  // Along x from the start, the first pickup covers 2.5 to 3.5 and the second 3.5 to 4.5. The
  // seeker reaches 0.3 to each side: at 2.6 it covers 2.3 to 2.9, the first only; at 3.5 it covers
  // 3.2 to 3.8, both; at 4.4 it covers 4.1 to 4.7, the second only.
  WalkTo(w, start + engine::Vec3(2.6f, 0, 0));  // in the first only
  ASSERT_TRUE(World::Shown(hud->bGetBonus.get())) << "standing on a pickup";
  EXPECT_EQ(hud->bonus.get(), first->GetComponent<game::PhysicBonus>());
  WalkTo(w, start + engine::Vec3(3.5f, 0, 0));  // in both: the last entered wins
  EXPECT_EQ(hud->bonus.get(), second->GetComponent<game::PhysicBonus>());
  WalkTo(w, start + engine::Vec3(2.6f, 0, 0));  // out of the second, still in the first
  EXPECT_FALSE(World::Shown(hud->bGetBonus.get())) << "leaving the second hides the button";
  EXPECT_EQ(hud->bonus.get(), second->GetComponent<game::PhysicBonus>()) << "the HUD keeps the last pickup";
  // Going back to the start finishes the exit from the first pickup before the second is entered.
  // Leaving a pickup hides the button, so the two events should not share a move.
  WalkTo(w, start);
  WalkTo(w, start + engine::Vec3(4.4f, 0, 0));  // the second alone

  // A refused advert grants nothing; a watched one hides the pickup and uses its aid next frame.
  w.testAds.rewardedReady = true;
  w.Step();
  w.TapButton(hud->bGetBonus.get());
  // Displayed and hidden with no reward callback between them is an advert closed early.
  w.ads()->OnRewardedAdDisplayedEvent();
  w.ads()->OnRewardedAdHiddenEvent();
  w.Step(2);
  EXPECT_TRUE(second->activeSelf());
  EXPECT_EQ(game_test::TestAid::uses, 0);
  w.TapButton(hud->bGetBonus.get());
  w.ads()->OnRewardedAdDisplayedEvent();
  w.ads()->OnRewardedAdReceivedRewardEvent();
  w.ads()->OnRewardedAdHiddenEvent();
  // The frame number is read before any further step, so the checks up to the next Step see what
  // the advert's callbacks did by themselves, and the aid's frame must be exactly one later.
  const long paid = engine::Time::frameCount();
  EXPECT_FALSE(second->activeSelf()) << "taken";
  EXPECT_FALSE(World::Shown(hud->bGetBonus.get()));
  w.Step();
  EXPECT_EQ(game_test::TestAid::uses, 1) << "the aid acts the frame after the paid tap";
  EXPECT_EQ(game_test::TestAid::lastFrame, paid + 1);
  EXPECT_TRUE(first->activeSelf());
}

TEST(BonusZone, GrowsThenGoesAt3_1sAndAKidTouchedAt3sKeepsItsOutlineFor3s) {
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  game::Kid* near = KidAt(w, 0);
  game::Kid* far = KidAt(w, 4);
  // At full size the zone is 12 across and reaches 6 units from its centre. Ten units away, it
  // stops 4 short of the kid's centre.
  const engine::Vec3 away = near->transform()->position() + engine::Vec3(0, 0, -10);
  engine::GameObject* zone = Make(w, "Templates/Aids/BonusZone", away);
  ASSERT_NE(zone, nullptr);
  // The zone destroys itself during the test. This reference then turns false, while the raw
  // pointer must not be used any more.
  engine::Ref<engine::GameObject> alive(zone);
  w.Step();
  EXPECT_EQ(zone->transform()->parent(), w.game()->trash.get()) << "under the level's trash";
  w.RunFor(game::BonusZone::kGrowTime);
  EXPECT_NEAR(zone->transform()->localScale().x, 12, 1e-3) << "full size after 0.5 s";
  EXPECT_EQ(OutlinesOn(near), 0) << "3.7 units beyond the zone's edge";
  // 3.0 s after the start the zone reaches the kid (the zone is moved onto it).
  w.RunFor(3.0f - game::BonusZone::kGrowTime - 2 * kDt);
  // At 5.5 units the kid is within the zone's reach of 6, so the overlap begins with this move and
  // not through growth.
  zone->transform()->SetPosition(near->transform()->position() + engine::Vec3(0, 0, -5.5f));
  // This step completes 3.0 s: one step, 0.5 s of growth, 2.5 s less two steps, and this one.
  w.Step();
  ASSERT_EQ(OutlinesOn(near), 1) << "touched at 3.0 s";
  engine::Outline* o = near->gameObject()->GetComponent<engine::Outline>();
  EXPECT_TRUE(o->shown());
  EXPECT_TRUE(o->overlay) << "seen through walls";
  EXPECT_FLOAT_EQ(o->constantColor.r, 1);
  EXPECT_FLOAT_EQ(o->constantColor.g, 0);
  EXPECT_EQ(OutlinesOn(far), 0);
  // The clock now stands at 3.14 s, just past the zone's end at 3.1 s.
  w.RunFor(0.14f);
  EXPECT_FALSE(alive) << "the zone is gone at 3.1 s";
  EXPECT_EQ(OutlinesOn(near), 1) << "the outline outlives the zone";
  // That makes 2.94 s since the touch, just inside the outline's 3 s; the next 0.1 s takes it to
  // 3.04 s.
  w.RunFor(2.8f);
  EXPECT_EQ(OutlinesOn(near), 1);
  w.RunFor(0.1f);
  EXPECT_EQ(OutlinesOn(near), 0) << "3 s after the touch";
}

TEST(BonusPas, TenUnitsFromTheKidItSlidesFourUnitsInItsTwoSecondsAndIsGone) {
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  // One kid left in the house, 10 units in front of the seeker.
  for (int i = 1; i < static_cast<int>(w.map()->kidsInMap.size()); ++i) KidAt(w, i)->gameObject()->SetActive(false);
  game::Kid* kid = KidAt(w, 0);
  const engine::Vec3 from(1, 0, 1);
  Seeker(w)->SetPosition(from);
  kid->transform()->SetPosition(from + engine::Vec3(0, 0, 10));
  w.Step();
  engine::GameObject* foot = Make(w, "Templates/Aids/BonusPas", from);
  engine::Ref<engine::GameObject> alive(foot);
  w.Step();
  // Pointing: a quarter turn off the kid's direction (+z), so its length lies along the way.
  const engine::Vec3 right = foot->transform()->right();
  // The absolute value accepts a quarter turn to either side.
  EXPECT_NEAR(std::abs(right.z), 1, 1e-3) << "turned toward the kid, then by 90 degrees";
  float covered = 0;
  float lifetime = 0;
  // The limit of 200 steps makes a footprint that never goes away fail the test instead of hanging
  // it.
  for (int i = 0; i < 200 && alive; ++i) {
    // Distance is measured before the step, because the step may destroy the footprint. The
    // largest value is kept, so the result does not depend on where it stood last.
    covered = std::max(covered, glm::distance(foot->transform()->position(), from));
    w.Step();
    lifetime += kDt;
  }
  EXPECT_FALSE(alive);
  EXPECT_NEAR(lifetime, 2.5f, 0.05f) << "gone 2.5 s after its start";
  EXPECT_NEAR(covered, 4.0f, 0.1f) << "2 units per second for 2 s, not the 10 it would need 5 s for";
}

TEST(BonusPas, PointsAtTheFirstOfTwoKidsAtTheSameDistanceAndWithoutKidsRemovesItself) {
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  for (int i = 2; i < static_cast<int>(w.map()->kidsInMap.size()); ++i) KidAt(w, i)->gameObject()->SetActive(false);
  const engine::Vec3 from(8, 0, 4);
  Seeker(w)->SetPosition(from);
  KidAt(w, 0)->transform()->SetPosition(from + engine::Vec3(-3, 0, 0));
  KidAt(w, 1)->transform()->SetPosition(from + engine::Vec3(3, 0, 0));
  w.Step();
  engine::GameObject* foot = Make(w, "Templates/Aids/BonusPas", from);
  w.Step();
  // Both kids are 3 units away, on opposite sides, so only their order can decide. closerKid holds
  // a transform, hence the comparison with the kid's transform.
  EXPECT_EQ(foot->GetComponent<game::BonusPas>()->closerKid.get(), KidAt(w, 0)->transform());

  // Deactivating the kids is enough to take them out of the search; they stay in kidsInMap.
  KidAt(w, 0)->gameObject()->SetActive(false);
  KidAt(w, 1)->gameObject()->SetActive(false);
  engine::Ref<engine::GameObject> lonely(Make(w, "Templates/Aids/BonusPas", from));
  w.Step(2);
  EXPECT_FALSE(lonely) << "no kid to point at";
}

TEST(BonusSpawner, ThePadMakesItsZoneOnlyInPlayAndRestsBeforeTheNextOne) {
  World w;
  w.PlayAndWaitControl();
  const engine::Vec3 start = Seeker(w)->position();
  engine::GameObject* pad = w.engine().Instantiate(w.engine().resources().LoadTemplate("Templates/Aids/ZonePad"),
                                                   start + engine::Vec3(2, 0, 0), engine::Quat(1, 0, 0, 0));
  ASSERT_NE(pad, nullptr);
  auto* spawner = pad->GetComponent<game::BonusSpawner>();
  // One step passes with the seeker still 2 units away, so the move onto the pad is a real entry.
  w.Step();
  WalkTo(w, start + engine::Vec3(2, 0, 0));
  ASSERT_NE(spawner->lastMade(), nullptr) << "stepping on the pad";
  EXPECT_NE(spawner->lastMade()->GetComponent<game::BonusZone>(), nullptr);
  engine::GameObject* firstZone = spawner->lastMade();
  WalkTo(w, start);
  WalkTo(w, start + engine::Vec3(2, 0, 0));
  // Only the pointers are compared, so this holds whether or not the first zone still exists. The
  // way off and back takes just six steps, which falls within the pad's rest.
  EXPECT_EQ(spawner->lastMade(), firstZone) << "resting";
}

}  // namespace
}  // namespace ui_test
