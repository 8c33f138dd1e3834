/*
 * Exercises the skin shop from opening to leaving. A card goes from locked to unlocked through a
 * rewarded advert, and from unlocked to worn through a tap on the card itself. The advert saves
 * the skin as current, but the highlight and the player's hands change only with the tap, so saved
 * and worn can differ in between. Home and slate open the same shop object, and its cards are kept
 * between openings. Leaving passes through an interstitial request, and the last test measures the
 * looping sweep on the advert button by its position.
 */
#include "game/ui/menu_shop.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/anim/tween.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/content/skin.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/b_skin.hpp"
#include "game/ui/menu_ardoise.hpp"
#include "game/ui/menu_home.hpp"
#include "game/ui/ui_shiny_effect.hpp"
#include "ui_world.hpp"

namespace ui_test {
namespace {

using game::BSkin;
using game::MenuShop;

// The order matters: the index picks the picture, so Robot at 2 expects Sprites/Skins/Skin2, and
// index 0 is the skin owned from the first run.
const char* const kSkins[] = {"Classic", "Ninja", "Robot", "Dino"};

// Gives null while there is no home screen. Skins() dereferences the result unchecked, so the home
// has to be there first.
MenuShop* Shop(World& w) {
  return w.home() ? w.home()->menuShop.get() : nullptr;
}

/// The shop's skin buttons by label (they exist once the shop has been opened).
std::map<std::string, BSkin*> Skins(World& w) {
  std::map<std::string, BSkin*> out;
  // Passing true takes in inactive cards as well. Two cards with one label would share an entry,
  // which the size check on the map would show. Looking up an unknown label with [] adds a null
  // entry, so labels must match the table exactly.
  for (BSkin* s : Shop(w)->gameObject()->GetComponentsInChildren<BSkin>(true)) out[s->label] = s;
  return out;
}

// Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value. After a
// failure the caller therefore still runs on.
MenuShop* OpenFromHome(World& w) {
  EXPECT_TRUE(w.WaitHomeReady());
  w.TapButton(w.home()->bShop.get());
  EXPECT_TRUE(World::Shown(Shop(w))) << "the home's shop button opens the shop";
  return Shop(w);
}

// Needs all three signs at once: card not interactable, advert button shown, advert text shown. A
// false result only says that at least one is gone, which is why the unlock test also checks
// interactable by itself.
bool Locked(BSkin* s) {
  return !s->button()->interactable && World::Shown(s->bReward.get()) && World::Shown(s->tReward.get());
}
// Background and text must both be shown. It looks at the card only; the hands are read through
// HandLabel and the saved skin through the data manager.
bool Worn(BSkin* s) {
  return World::Shown(s->bgActive.get()) && World::Shown(s->tActive.get());
}
// A missing hand gives an empty string, so a comparison with a skin name fails as a normal
// expectation instead of crashing.
std::string HandLabel(World& w, bool left) {
  game::Character* c = w.player()->character.get();
  game::Skin* hand = left ? c->curHandL.get() : c->curHandR.get();
  return hand ? hand->label : std::string();
}

/// Plays the rewarded advert the shop asked for to its end, watched fully or closed early.
void FinishRewarded(World& w, bool watched) {
  // The order is fixed: the reward has to arrive before the hidden event, which ends the advert.
  // The Step afterwards gives the shop a frame to settle before the caller checks it.
  w.ads()->OnRewardedAdDisplayedEvent();
  if (watched) w.ads()->OnRewardedAdReceivedRewardEvent();
  w.ads()->OnRewardedAdHiddenEvent();
  w.Step();
}

TEST(SkinShop, TheFirstSkinIsOwnedAndWornFromTheFirstRunTheOthersCostAnAdvert) {
  World w;
  OpenFromHome(w);
  auto skins = Skins(w);
  ASSERT_EQ(skins.size(), 4u) << "a card per skin of the table";
  for (size_t i = 0; i < 4; ++i) {
    BSkin* s = skins[kSkins[i]];
    ASSERT_NE(s, nullptr) << kSkins[i];
    EXPECT_EQ(TextOf(s->tName.get()), kSkins[i]) << "the card shows the skin's name";
    EXPECT_EQ(s->iPicture->sprite, "Sprites/Skins/Skin" + std::to_string(i)) << "and its picture";
    EXPECT_EQ(Locked(s), i != 0) << kSkins[i];
    EXPECT_EQ(Worn(s), i == 0) << kSkins[i];
  }
  // curBG points at the highlight of the worn card, so it has to agree with what Worn finds.
  EXPECT_EQ(Shop(w)->curBG.get(), skins["Classic"]->bgActive.get());
}

TEST(SkinShop, AWatchedAdvertUnlocksForGoodAndSavesTheSkinTheTapWearsIt) {
  World w(WorldOptions().Ads());
  OpenFromHome(w);
  auto skins = Skins(w);
  BSkin* ninja = skins["Ninja"];

  // No advert ready: false at once, still locked.
  w.TapButton(ninja->bReward.get());
  EXPECT_EQ(w.testAds.rewardedShown, 0);
  EXPECT_TRUE(Locked(ninja));

  // Closed before the reward: still locked.
  w.testAds.rewardedReady = true;
  w.TapButton(ninja->bReward.get());
  EXPECT_EQ(w.testAds.rewardedShown, 1);
  FinishRewarded(w, false);
  EXPECT_TRUE(Locked(ninja));
  EXPECT_FALSE(w.data()->IsUnlockSkin("Ninja"));

  w.TapButton(ninja->bReward.get());
  FinishRewarded(w, true);
  EXPECT_FALSE(Locked(ninja));
  EXPECT_TRUE(ninja->button()->interactable);
  EXPECT_TRUE(w.data()->IsUnlockSkin("Ninja"));
  EXPECT_EQ(w.data()->GetSkin(), "Ninja") << "saved as the current skin";
  EXPECT_TRUE(Worn(skins["Classic"])) << "the highlight waits for the tap";
  EXPECT_FALSE(Worn(ninja));
  EXPECT_EQ(HandLabel(w, true), "Classic") << "and so do the hands";

  // A different button from the one before: bReward asks for the advert, while button() is the
  // card itself and wears the skin.
  w.TapButton(ninja->button());
  EXPECT_TRUE(Worn(ninja));
  EXPECT_FALSE(Worn(skins["Classic"]));
  EXPECT_EQ(HandLabel(w, true), "Ninja");
  EXPECT_EQ(HandLabel(w, false), "Ninja");
  // Going back to an owned skin needs no advert. The tap moves the highlight, the hands and the
  // saved skin together.
  w.TapButton(skins["Classic"]->button());
  EXPECT_TRUE(Worn(skins["Classic"]));
  EXPECT_FALSE(Worn(ninja));
  EXPECT_EQ(w.data()->GetSkin(), "Classic");
  EXPECT_EQ(HandLabel(w, false), "Classic");
}

TEST(SkinShop, ReopenedFromTheSlateItKeepsEachButtonsState) {
  World w(WorldOptions().Ads());
  w.testAds.rewardedReady = true;
  OpenFromHome(w);
  // The map is filled once and used again after the shop was closed and reopened from the slate,
  // which works only because the cards are not rebuilt.
  auto skins = Skins(w);
  w.TapButton(skins["Dino"]->bReward.get());
  FinishRewarded(w, true);
  w.TapButton(skins["Dino"]->button());
  w.TapButton(Shop(w)->bBack.get());
  ASSERT_FALSE(World::Shown(Shop(w)));

  w.PlayAndWaitControl();
  w.FindKid(0);
  // The continue button marks the point where the slate is ready, so the shop button is tapped
  // only after it shows.
  ASSERT_TRUE(w.Until([&] { return World::Shown(w.slate()->bContinue.get()); }, 3));
  w.TapButton(w.slate()->bShop.get());
  ASSERT_TRUE(World::Shown(Shop(w))) << "the slate's shop button opens the same shop";
  EXPECT_FALSE(Locked(skins["Dino"])) << "a skin unlocked earlier shows no advert button";
  EXPECT_TRUE(Worn(skins["Dino"]));
  EXPECT_TRUE(Locked(skins["Ninja"]));
  EXPECT_TRUE(Locked(skins["Robot"]));
  EXPECT_FALSE(Worn(skins["Classic"]));
  EXPECT_EQ(skins["Dino"]->button()->onClick.ListenerCount(), 1u) << "no second listener on reopening";
  w.TapButton(Shop(w)->bBack.get());
  EXPECT_TRUE(World::Shown(w.slate())) << "back on the slate";
}

TEST(SkinShop, TheSkinWornSinceAnEarlierRunTakesTheHighlight) {
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  // Both values are written before the shop is opened for the first time, as if saved by an
  // earlier run. The unlock frees the card, and the saved skin decides the highlight.
  w.data()->UnlockSkin("Robot");
  w.data()->SetSkin("Robot");
  OpenFromHome(w);
  auto skins = Skins(w);
  EXPECT_TRUE(Worn(skins["Robot"]));
  EXPECT_FALSE(Worn(skins["Classic"]));
  EXPECT_FALSE(Locked(skins["Robot"]));
}

TEST(SkinShop, LeavingGoesThroughAnInterstitialOnlyWhenOneIsDue) {
  World w(WorldOptions().Ads());
  w.testAds.interstitialReady = true;
  OpenFromHome(w);
  // The first request of a run never shows one: the shop closes at once.
  w.TapButton(Shop(w)->bBack.get());
  EXPECT_FALSE(World::Shown(Shop(w)));
  EXPECT_EQ(w.testAds.interstitialsShown, 0);

  w.TapButton(w.home()->bShop.get());
  // The pause runs out while the shop is open, so the next tap on back is the first request for
  // which an advert is due.
  w.RunFor(w.ads()->delayInterstitial() + 0.1f);
  w.TapButton(Shop(w)->bBack.get());
  EXPECT_EQ(w.testAds.interstitialsShown, 1);
  EXPECT_TRUE(World::Shown(Shop(w))) << "the shop waits for the advert";
  w.ads()->OnInterstitialDisplayedEvent();
  w.ads()->OnInterstitialHiddenEvent();
  w.Step();
  EXPECT_FALSE(World::Shown(Shop(w)));
}

TEST(SkinShop, TheSweepLoopsRestartsFromItsStartAndStartsOnce) {
  World w;
  OpenFromHome(w);
  game::UIShinyEffect* shine = Skins(w)["Ninja"]->bReward->gameObject()->GetComponentInChildren<game::UIShinyEffect>();
  ASSERT_NE(shine, nullptr) << "the advert button carries a sweep";
  auto* rt = shine->gameObject()->GetComponent<engine::ui::RectTransform>();
  // distance is used as the end position on x and not as a length, hence the check that it lies to
  // the right of the start.
  const float start = -300, end = shine->distance;
  ASSERT_GT(end, start);
  const auto x = [rt] { return rt->anchoredPosition().x; };
  // Turns a position into the part of the sweep already done, 0 at the start and 1 at the end.
  // With an end of 300, x = 0 would give 300 / 600 = 0.5.
  const auto share = [&] { return (x() - start) / (end - start); };

  w.RunFor(shine->duration * 0.5f);
  EXPECT_NEAR(share(), 0.5f, 0.05f) << "linear: half way at half time";
  shine->ScrollUI();  // asked again while sweeping: nothing changes
  EXPECT_NEAR(share(), 0.5f, 0.05f);
  EXPECT_TRUE(shine->scrolling());
  // Half a pass plus three quarters makes 1.25 passes, so a looping sweep stands at 0.25 of its
  // second one.
  w.RunFor(shine->duration * 0.75f);
  EXPECT_NEAR(share(), 0.25f, 0.05f) << "the sweep starts over after each pass";

  // Disabling has to end the tween as well as reset the position, and both are checked without a
  // Step. A tween left running would move the object off its start again.
  shine->gameObject()->SetActive(false);
  EXPECT_FLOAT_EQ(x(), start) << "put back when disabled";
  EXPECT_FALSE(shine->scrolling());
  EXPECT_FALSE(engine::Tween::IsTweening(shine->transform()));
  shine->gameObject()->SetActive(true);
  w.Step();
  EXPECT_LT(share(), 0.05f) << "re-enabled: from its start again";
  shine->gameObject()->SetActive(true);  // enabled twice: still one sweep
  w.RunFor(shine->duration * 0.5f);
  EXPECT_NEAR(share(), 0.5f, 0.05f);
}

}  // namespace
}  // namespace ui_test
