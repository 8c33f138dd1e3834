// The bonus system on the real main scene and screens: the inventory, the draws of the two panels,
// the carry-over parity, the level-start launch and the launcher, with a stand-in aid that counts
// when it is used.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "../ui/ui_world.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "game/aids/bonus_activation.hpp"
#include "game/aids/bonus_behaviour.hpp"
#include "game/aids/bonus_creator.hpp"
#include "game/aids/bonus_manager.hpp"
#include "game/aids/bonuses.hpp"
#include "game/aids/bonuses_custom.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/menu_game.hpp"
#include "game/ui/menu_home.hpp"
#include "test_aid.hpp"

namespace ui_test {
namespace {

using game::BonusManager;
using B = BonusManager::Bonus;

BonusManager* Inventory(World& w) {
  return w.game()->bonusManager.get();
}
game::Bonuses* HomePanel(World& w) {
  return w.home()->bonuses.get();
}
game::BonusesCustom* GamePanel(World& w) {
  return w.hud()->bonusPanel.get();
}
game::BonusCreator* Creator(World& w) {
  return w.player()->bonusBehaviour->bonusCreator();
}

/// Gives every kind the stand-in aid as its template.
void UseTestAids(World& w) {
  engine::GameObject* aid = w.engine().resources().LoadTemplate("Templates/Aids/TestAid");
  ASSERT_NE(aid, nullptr);
  game::BonusCreator* c = Creator(w);
  // Replaces whatever templates the scene gave the creator, so each launch makes an aid that can
  // be counted.
  c->_bonuses.clear();
  for (B b : {B::Compass, B::Xray, B::Dog, B::Stick}) c->_bonuses.push_back({b, aid});
  c->Awake();  // rebuilds the table
  // The counters are static and outlive a World, so uses from an earlier test or block would
  // otherwise be added to this one.
  game_test::TestAid::Clear();
}

/// Watches the rewarded advert that a tap asked for to its end (earned or not).
void FinishRewarded(World& w, bool earned) {
  // A failed assertion here leaves only this helper, not the test that called it.
  ASSERT_GE(w.testAds.rewardedShown, 1) << "a rewarded advert was requested";
  w.ads()->OnRewardedAdDisplayedEvent();
  // The reward arrives between the advert being displayed and being hidden. An unearned advert
  // differs only in lacking this event.
  if (earned) w.ads()->OnRewardedAdReceivedRewardEvent();
  w.ads()->OnRewardedAdHiddenEvent();
  w.Step();
}

void BuySlot(World& w, game::BonusChoice* panel, int slot) {
  // The count is cleared first so that the check in FinishRewarded proves this tap asked for an
  // advert. Without it, a second purchase would pass on the count left by the first.
  w.testAds.rewardedShown = 0;
  w.TapButton(panel->SlotButton(slot));
  FinishRewarded(w, true);
}

TEST(BonusManager, HasBonusGivesTheFirstTwoGrantedKindsInValueOrder) {
  struct Case {
    std::vector<B> granted;
    bool has;
    B first, second;
  };
  // The grant order is deliberately not the value order: Dog then Compass must read back as
  // Compass, Dog. With three granted, Xray and Dog are reported and Stick is left out.
  const std::vector<Case> cases = {
      {{}, false, B::None, B::None},
      {{B::Xray}, true, B::Xray, B::None},
      {{B::Dog, B::Compass}, true, B::Compass, B::Dog},
      {{B::Stick, B::Dog, B::Xray}, true, B::Xray, B::Dog},
      {{B::None}, false, B::None, B::None},  // None is nothing to grant
  };
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  BonusManager* inv = Inventory(w);
  ASSERT_NE(inv, nullptr) << "the game controller carries the inventory";
  for (const Case& c : cases) {
    // The cases share one inventory, so grants from the previous case have to go first.
    inv->ResetBonuses();
    for (B b : c.granted) inv->SetBonus(b);
    B p1 = B::None, p2 = B::None;
    EXPECT_EQ(inv->HasBonus(p1, p2), c.has) << c.granted.size() << " granted";
    EXPECT_EQ(p1, c.first);
    EXPECT_EQ(p2, c.second);
  }
}

TEST(BonusPanels, DrawsFollowTheWeightsAndSlotOneNeverRepeatsSlotZero) {
  World w(WorldOptions().Level(2));
  ASSERT_TRUE(w.WaitHomeReady());
  game::BonusesCustom* panel = GamePanel(w);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->_bValidate.size(), 4u);
  panel->Reset();
  // At 4000 draws the standard deviation of a 0.25 share is about 0.007, so the 0.03 tolerance is
  // more than four of them and a chance failure is very rare.
  constexpr int kDraws = 4000;
  std::array<int, 4> slot0{};
  for (int i = 0; i < kDraws; ++i) {
    panel->SelectTwoBonuses();
    ASSERT_NE(panel->bonusIndexes[1], panel->bonusIndexes[0]) << "draw " << i;
    // Only slot 0 is counted, as it is compared with the plain weights: 10 out of 40 gives 0.25
    // for each button.
    ++slot0[static_cast<size_t>(panel->bonusIndexes[0])];
  }
  for (int n : slot0) EXPECT_NEAR(n / double(kDraws), 0.25, 0.03) << "four buttons of chance 10";

  // One button of chance 20 among three of 10: 20 / 50 of the draws.
  panel->_bonusInfos[2]->chance = 20;
  int heavy = 0;
  // Calls the single weighted draw directly, so the rule that keeps the two slots different plays
  // no part in the measured share.
  for (int i = 0; i < kDraws; ++i) heavy += panel->SelectIndex() == 2;
  EXPECT_NEAR(heavy / double(kDraws), 0.40, 0.03);
}

TEST(BonusPanels, WithOneButtonOnlySlotZeroIsOfferedAndWithNoneNothing) {
  World w(WorldOptions().Level(2));
  ASSERT_TRUE(w.WaitHomeReady());
  game::BonusesCustom* panel = GamePanel(w);
  panel->Reset();
  // After each change to the button list the panel is reset and drawn again before its slots are
  // read.
  panel->_bValidate.resize(1);
  panel->Reset();
  panel->SelectTwoBonuses();  // would redraw slot 1 for ever
  EXPECT_EQ(panel->bonusIndexes[0], 0);
  EXPECT_EQ(panel->bonusIndexes[1], game::BonusChoice::kNoSlot);
  EXPECT_EQ(panel->SlotButton(1), nullptr);
  panel->_bValidate.clear();
  panel->Reset();
  panel->SelectTwoBonuses();
  EXPECT_EQ(panel->SlotButton(0), nullptr);
  EXPECT_EQ(panel->offerCount(), 0);
}

TEST(BonusPanels, ABoughtBonusSurvivesExactlyOneResetOfItsPanel) {
  World w(WorldOptions().Level(2).Ads());
  ASSERT_TRUE(w.WaitHomeReady());
  game::Bonuses* panel = HomePanel(w);
  BonusManager* inv = Inventory(w);
  w.testAds.rewardedReady = true;
  // Gives the game a frame with the advert ready before play is tapped.
  w.Step();
  w.TapButton(w.home()->bPlay.get());
  ASSERT_TRUE(World::Shown(panel)) << "play opened the panel";
  w.Step();
  // The draw is random, so the kind on offer is read from the slot before buying, and the rest of
  // the test follows that kind.
  const B kind = panel->SlotInfo(0)->bonus;
  BuySlot(w, panel, 0);
  ASSERT_TRUE(inv->GetBonus(kind));
  game::BonusActivation* bought = panel->SlotInfo(0);
  EXPECT_TRUE(bought->active->activeSelf()) << "the bought marker (in the closed panel)";

  panel->Reset();  // first reset: kept
  EXPECT_TRUE(inv->GetBonus(kind));
  EXPECT_TRUE(bought->active->activeSelf());
  panel->Reset();  // second reset: gone
  EXPECT_FALSE(inv->GetBonus(kind));
  EXPECT_FALSE(bought->active->activeSelf());
  panel->Reset();  // nothing carried: the counter stays put
  // The dog goes straight into the inventory without a purchase, so the panel carries nothing and
  // a single reset must remove it. A counter moved by the extra reset above would show here as a
  // dog that stays.
  inv->SetBonus(B::Dog);
  panel->Reset();
  EXPECT_FALSE(inv->GetBonus(B::Dog)) << "a panel carrying nothing clears the inventory";
}

TEST(HomeBonusPanel, PlayOffersFromLevelTwoAndAPurchaseCancelsTheRefusal) {
  // Level 1, or no rewarded advert ready: play starts the level at once.
  for (int level : {1, 2}) {
    World w(WorldOptions().Level(level).Ads());
    ASSERT_TRUE(w.WaitHomeReady());
    // Each case misses just one condition for an offer: level 1 has an advert ready, level 2 has
    // none.
    w.testAds.rewardedReady = level == 1;
    w.TapButton(w.home()->bPlay.get());
    EXPECT_EQ(w.state(), game::Game::States::Playing) << "level " << level;
    EXPECT_FALSE(World::Shown(HomePanel(w)));
  }
  // Refused: bNo fades in after 1.5 s and starts the level.
  {
    World w(WorldOptions().Level(2).Ads());
    ASSERT_TRUE(w.WaitHomeReady());
    w.testAds.rewardedReady = true;
    w.Step();
    w.TapButton(w.home()->bPlay.get());
    game::Bonuses* panel = HomePanel(w);
    ASSERT_TRUE(World::Shown(panel));
    EXPECT_EQ(w.state(), game::Game::States::Home);
    EXPECT_FALSE(World::Shown(w.home()->bPlay.get())) << "play waits for the choice";
    EXPECT_TRUE(World::Shown(panel->SlotButton(0)));
    EXPECT_TRUE(World::Shown(panel->SlotButton(1)));
    // Checks at 1.4 s and again at 1.6 s, on either side of the 1.5 s delay.
    w.RunFor(1.4f);
    EXPECT_FALSE(World::Shown(panel->bNo.get()));
    w.RunFor(0.2f);
    ASSERT_TRUE(World::Shown(panel->bNo.get())) << "the refusal after 1.5 s";
    w.RunFor(1.5f);
    w.TapButton(panel->bNo.get());
    EXPECT_EQ(w.state(), game::Game::States::Playing);
    B p1 = B::None, p2 = B::None;
    EXPECT_FALSE(Inventory(w)->HasBonus(p1, p2));
  }
  // Bought at 1 s: no refusal ever, play comes back green, the panel closes, play starts the level.
  {
    World w(WorldOptions().Level(2).Ads());
    ASSERT_TRUE(w.WaitHomeReady());
    // Has to come before the purchase and the level start, so that the launch makes the counting
    // aid.
    UseTestAids(w);
    w.testAds.rewardedReady = true;
    w.Step();
    w.TapButton(w.home()->bPlay.get());
    game::Bonuses* panel = HomePanel(w);
    w.RunFor(1.0f);
    // Slot 1 is bought here, so the purchase path is covered for the second slot as well as the
    // first.
    const B kind = panel->SlotInfo(1)->bonus;
    BuySlot(w, panel, 1);
    EXPECT_FALSE(World::Shown(panel)) << "the panel closes";
    EXPECT_TRUE(World::Shown(w.home()->bPlay.get()));
    // With the 1.0 s before the purchase this makes at least 2.6 s since the panel opened, well
    // past the moment the refusal would have appeared.
    w.RunFor(1.6f);
    EXPECT_FALSE(World::Shown(panel->bNo.get())) << "the purchase cancelled the refusal's fade-in";
    const engine::Color c = w.home()->bPlay->gameObject()->GetComponent<engine::ui::Image>()->color;
    EXPECT_NEAR(c.g, 1, 1e-3);
    EXPECT_NEAR(c.r, 0, 1e-3);
    EXPECT_TRUE(Inventory(w)->GetBonus(kind));
    w.TapButton(w.home()->bPlay.get());
    ASSERT_EQ(w.state(), game::Game::States::Playing) << "no second offer after a purchase";
    EXPECT_EQ(w.player()->bonusBehaviour->lastLaunched(), kind) << "launched at the level's start";
    // Not yet used at 3.4 s and used once by 3.6 s, which brackets the 3.5 s delay.
    w.RunFor(3.4f);
    EXPECT_EQ(game_test::TestAid::uses, 0);
    w.RunFor(0.2f);
    EXPECT_EQ(game_test::TestAid::uses, 1) << "in use min(5, 3.5) s after the start";
  }
}

TEST(BonusBehaviour, OnlyTheFirstGrantedKindIsLaunchedAtTheLevelStart) {
  World w(WorldOptions().Level(2));
  ASSERT_TRUE(w.WaitHomeReady());
  UseTestAids(w);
  // Granted in reverse of value order, so launching the compass shows that the value decides and
  // not which grant came first.
  Inventory(w)->SetBonus(B::Dog);
  Inventory(w)->SetBonus(B::Compass);
  w.TapButton(w.home()->bPlay.get());
  ASSERT_EQ(w.state(), game::Game::States::Playing);
  EXPECT_EQ(w.player()->bonusBehaviour->lastLaunched(), B::Compass);
  // Longer than the 3.5 s delay, so a second launched aid would have been counted by now.
  w.RunFor(4);
  EXPECT_EQ(game_test::TestAid::uses, 1) << "the compass only, not the dog";
  B p1 = B::None, p2 = B::None;
  EXPECT_FALSE(Inventory(w)->HasBonus(p1, p2)) << "read before the in-game panel's reset cleared it";
}

TEST(BonusCreator, TheAidIsMadeOutOfSightUnderTheTrashAndDiesWithTheLevel) {
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  UseTestAids(w);
  game::BonusCreator* c = Creator(w);
  // UseTestAids adds the stick last, so removing the last entry takes away exactly that kind. The
  // table must then be rebuilt by Awake for the removal to count.
  c->_bonuses.pop_back();  // no stick
  c->Awake();
  EXPECT_FALSE(c->LaunchBonus(B::Stick, 0)) << "a kind without a template launches nothing";
  ASSERT_TRUE(c->LaunchBonus(B::Xray, 0));
  engine::GameObject* aid = c->lastLaunched();
  ASSERT_NE(aid, nullptr);
  EXPECT_EQ(aid->transform()->parent(), w.game()->trash.get());
  EXPECT_FLOAT_EQ(aid->transform()->position().y, game::BonusCreator::kHiddenDepth);
  // Taken before the step, so the use can be pinned to the very next frame and not just to some
  // later one.
  const long launchFrame = engine::Time::frameCount();
  w.Step();
  EXPECT_EQ(game_test::TestAid::uses, 1) << "delay 0: in use on the next frame";
  EXPECT_EQ(game_test::TestAid::lastFrame, launchFrame + 1);
  // A level reset before the aid comes into use: it is gone and never used.
  ASSERT_TRUE(c->LaunchBonus(B::Xray, 5));
  // A Ref tests false once its object is destroyed, whereas a plain pointer would dangle and could
  // not be checked.
  engine::Ref<engine::GameObject> pending(c->lastLaunched());
  // Entering a level and going back home empties the trash while the aid is still waiting out its
  // delay.
  w.game()->SetState(game::Game::States::Playing);
  w.game()->SetState(game::Game::States::Home);
  ASSERT_TRUE(w.WaitHomeReady());
  EXPECT_FALSE(pending) << "emptied with the trash";
  w.RunFor(4);
  // The one use is from the earlier launch with delay 0; the pending aid added none.
  EXPECT_EQ(game_test::TestAid::uses, 1);
}

TEST(InGameBonusPanel, NeverOffersOnTheFirstLevelAndOffersWhileAnAdvertIsReady) {
  {
    World w(WorldOptions().Ads());
    w.testAds.rewardedReady = true;
    w.PlayAndWaitControl();
    EXPECT_FALSE(GamePanel(w)->offering());
    EXPECT_FALSE(World::Shown(GamePanel(w))) << "level 1 never offers";
  }
  {
    World w(WorldOptions().Level(2));
    ASSERT_TRUE(w.WaitHomeReady());
    w.TapButton(w.home()->bPlay.get());
    // The offer and its visibility are separate: without an advert the panel is offering, yet it
    // stays hidden.
    EXPECT_TRUE(GamePanel(w)->offering());
    w.Step(2);
    EXPECT_FALSE(World::Shown(GamePanel(w))) << "nothing can be bought without a rewarded advert";
  }
  World w(WorldOptions().Level(2).Ads());
  ASSERT_TRUE(w.WaitHomeReady());
  UseTestAids(w);
  w.testAds.rewardedReady = true;
  w.Step();
  w.TapButton(w.home()->bPlay.get());  // the home panel first
  ASSERT_TRUE(World::Shown(HomePanel(w)));
  // Past the 1.5 s delay, so the refusal button is there to tap. Refusing leaves the inventory
  // empty, so nothing is launched at the level start and both uses counted below come from the
  // in-game panel.
  w.RunFor(1.6f);
  w.TapButton(HomePanel(w)->bNo.get());
  ASSERT_EQ(w.state(), game::Game::States::Playing);
  game::BonusesCustom* panel = GamePanel(w);
  w.Step(2);
  ASSERT_TRUE(World::Shown(panel)) << "offered at the level's start";
  BuySlot(w, panel, 0);
  EXPECT_TRUE(World::Shown(panel)) << "open until continue";
  EXPECT_TRUE(panel->SlotInfo(0)->bought());
  // The panel has to stay open after the first purchase for this second tap to reach its button.
  BuySlot(w, panel, 1);  // both can be bought
  w.RunFor(3.6f);
  EXPECT_EQ(game_test::TestAid::uses, 2) << "each launched at once, in use 3.5 s later";
  w.TapButton(panel->bContinue.get());
  EXPECT_FALSE(World::Shown(panel));
}

}  // namespace
}  // namespace ui_test
