// The dog in a real level: where it sits, the order it visits the spots in, kids found elsewhere,
// the last find, a resumed level, its bark, and the three ways of getting one wrong that are mended.
#include "game/aids/dog.hpp"

#include <gtest/gtest.h>

#include "aid_world.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/sound_manager.hpp"
#include "game/level/puff.hpp"
#include "game/level/spot.hpp"

namespace aid_test {
namespace {

// The marker is looked up in the spot's own children, so the same pointer can be compared with the
// dog's lastSpot and with the entries of _dogSpot.
game::DogSpot* MarkerOf(game::Spot* s) {
  return s->gameObject()->GetComponentInChildren<game::DogSpot>();
}

// Index in the map's kid list of the kid hidden at `spot`.
int KidAt(World& w, game::Spot* spot) {
  const auto& kids = w.map()->kidsInMap;
  // A slot counts only while its kid exists and is still hidden, so a kid already found no longer
  // matches, even if its SpotKid still names this spot.
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i] && kids[i]->isHidden() && kids[i]->SpotKid() == spot) return static_cast<int>(i);
  return -1;
}

// Plays one whole find, so the dog sees the same events as in a game, and returns with the player
// in control again unless this was the last kid. Call it once per spot, because a second call
// finds no hidden kid there.
void Find(World& w, game::Spot* spot, bool last = false) {
  const int i = KidAt(w, spot);
  // A failed ASSERT leaves only this helper, not the test that called it. It does keep the -1 from
  // KidAt away from FindKid.
  ASSERT_GE(i, 0) << "a hidden kid at that spot";
  w.FindKid(i);
  if (last) return;  // the level ends: no continue button
  w.Continue();
  w.Until([&] { return w.player()->IsControllable; }, 3);
}

// The dog must be visible, aim at this spot's marker, stand on it to within a millimetre and look
// at the spot. Checking lastSpot alone would pass a dog that chose the spot but never moved.
bool SitsBy(game::Dog* d, game::Spot* spot) {
  if (!d->gameObject()->activeInHierarchy() || d->lastSpot.get() != MarkerOf(spot)) return false;
  const engine::Vec3 at = MarkerOf(spot)->transform()->position();
  if (glm::length(d->transform()->position() - at) > 1e-3f) return false;
  engine::Vec3 toSpot = spot->transform()->position() - at;
  // A dot product above 0.99 allows about 8 degrees of error. The direction includes height, so a
  // marker well above or below its spot would fail even with the right yaw.
  return glm::dot(glm::normalize(toSpot), d->transform()->forward()) > 0.99f;
}

// The sound's key is the clip name followed by the dog's instance id, so each dog's bark is looked
// up separately. The tests read null as "this dog has not barked".
game::SoundElement* Bark(game::Dog* d) {
  auto* sound = game::BXManager::instance->soundManager.get();
  return sound->effectInternal("WolfCuteAttack1" + std::to_string(d->gameObject()->instanceId()));
}

TEST(Dog, VisitsTheOccupiedSpotsInPlacementOrderStrikesOffOthersAndGoesAfterTheLast) {
  World w;
  w.PlayAndWaitControl();
  std::vector<game::Spot*> order;
  for (auto& s : w.map()->SpotOccupied())
    if (s && s->occupied) order.push_back(s.get());
  // The steps below index up to order[3], so fewer than four occupied spots would read past the
  // end.
  ASSERT_GE(order.size(), 4u);
  auto* dog = MakeAid<game::Dog>(w, "Templates/Aids/Dog");
  ASSERT_NE(dog, nullptr);
  dog->Use();
  EXPECT_TRUE(Seeker(w)->haveDog);
  EXPECT_TRUE(SitsBy(dog, order[0])) << "beside the first occupied spot, facing it";
  EXPECT_FALSE(dog->_Ireward->activeSelf());
  EXPECT_FALSE(dog->gameObject()->GetComponent<engine::BoxCollider>()->enabled());

  Find(w, order[2]);  // found elsewhere: struck off, the dog stays
  EXPECT_TRUE(SitsBy(dog, order[0]));
  Find(w, order[0]);  // its own kid: on to the next left, skipping the struck-off one
  EXPECT_TRUE(SitsBy(dog, order[1]));
  Find(w, order[1]);
  EXPECT_TRUE(SitsBy(dog, order[3]));
  // The dog now sits at order[3]. Only the final pass sends last = true, since no continue button
  // follows the find that ends the level.
  for (size_t i = 3; i < order.size(); ++i) {
    ASSERT_TRUE(dog->_isWoofing);
    Find(w, order[i], i + 1 == order.size());
  }
  EXPECT_FALSE(dog->_isWoofing) << "no spot left";
  EXPECT_FALSE(dog->gameObject()->activeSelf()) << "gone for good";
}

TEST(Dog, BarksEveryBeatWithAFreshPitchAndOnlyWhileItGuards) {
  World w;
  w.PlayAndWaitControl();
  auto* dog = MakeAid<game::Dog>(w, "Templates/Aids/Dog");
  dog->Use();
  w.RunFor(1.7f);
  EXPECT_EQ(Bark(dog), nullptr) << "the first bark after 1.8 s";
  std::vector<float> pitches;
  for (int i = 0; i < 4; ++i) {
    // Beats fall at 1.8, 3.6, 5.4 and 7.2 s. With the 1.7 s already run, the checks come at 1.9,
    // 3.7, 5.5 and 7.3 s, each about 0.1 s after a bark.
    w.RunFor(i == 0 ? 0.2f : 1.8f);
    game::SoundElement* bark = Bark(dog);
    ASSERT_NE(bark, nullptr) << "bark " << i;
    engine::AudioSource* src = bark->audioSource.get();
    EXPECT_GE(src->pitch, 0.85f);
    EXPECT_LE(src->pitch, 1.0f);
    EXPECT_FLOAT_EQ(src->maxDistance, 20);
    EXPECT_EQ(bark->transform()->parent(), dog->transform()) << "the bark follows the dog";
    pitches.push_back(src->pitch);
  }
  EXPECT_NE(pitches[0], pitches[1]);
  EXPECT_NE(pitches[1], pitches[2]);
}

TEST(Dog, AResumedLevelNeverVisitsTheSpotsOfKidsFoundBefore) {
  const std::string saved =
      "[{\"skinId\":0,\"spotId\":0,\"haveBeenFound\":true},{\"skinId\":1,\"spotId\":1,\"haveBeenFound\":false},"
      "{\"skinId\":2,\"spotId\":2,\"haveBeenFound\":true},{\"skinId\":3,\"spotId\":3,\"haveBeenFound\":false},"
      "{\"skinId\":4,\"spotId\":4,\"haveBeenFound\":false}]";
  World w(WorldOptions().Kids(saved));
  w.PlayAndWaitControl();
  auto* dog = MakeAid<game::Dog>(w, "Templates/Aids/Dog");
  dog->Use();
  const auto& spots = w.map()->spots();
  EXPECT_TRUE(SitsBy(dog, spots[1].get()));
  std::vector<game::DogSpot*> left;
  for (auto& m : dog->_dogSpot) left.push_back(m.get());
  // Spots 0 and 2 were found in the save, leaving 1, 3 and 4. The dog has taken 1 as its current
  // spot, so the list holds only those still to come.
  EXPECT_EQ(left, (std::vector<game::DogSpot*>{MarkerOf(spots[3].get()), MarkerOf(spots[4].get())}));
}

TEST(Dog, ABonusDogWithNoKidLeftStaysOutOfSightAndSilent) {
  World w;
  w.PlayAndWaitControl();
  for (auto& s : w.map()->SpotOccupied()) s->occupied = false;  // as if every kid were found
  auto* dog = MakeAid<game::Dog>(w, "Templates/Aids/Dog");
  dog->Use();
  EXPECT_FALSE(dog->gameObject()->activeSelf()) << "not shown again below the level";
  EXPECT_FALSE(dog->_isWoofing);
  // Four seconds would cover two beats, at 1.8 and 3.6 s, so a bark timer left running would show
  // up here.
  w.RunFor(4);
  EXPECT_EQ(Bark(dog), nullptr);
}

TEST(Dog, ATappedDogIsBoughtWithARewardedAdvertAndBarksToo) {
  World w(WorldOptions().Ads());
  w.PlayAndWaitControl();
  const engine::Vec3 stand = Seeker(w)->transform()->position();
  auto* dog = MakeAid<game::Dog>(w, "Templates/Aids/Dog", false, stand + engine::Vec3(0, 0, 1.3f));
  ASSERT_TRUE(dog->gameObject()->activeInHierarchy()) << "waiting for the player";
  ASSERT_TRUE(dog->_Ireward->activeInHierarchy());
  const engine::Vec3 body = dog->transform()->position() + engine::Vec3(0, 0.35f, 0);
  // The same tap is repeated below with an advert ready, so this refusal has to leave the dog in
  // place and still tappable.
  TapAt(w, stand, body);
  EXPECT_EQ(w.testAds.rewardedShown, 0) << "no advert ready: nothing";
  EXPECT_FALSE(dog->isTaken());

  w.testAds.rewardedReady = true;
  TapAt(w, stand, body);
  ASSERT_EQ(w.testAds.rewardedShown, 1);
  w.ads()->OnRewardedAdDisplayedEvent();
  // The reward callback comes before the hidden one; this is what makes the advert count as
  // watched to the end.
  w.ads()->OnRewardedAdReceivedRewardEvent();
  w.ads()->OnRewardedAdHiddenEvent();
  w.Step();
  ASSERT_TRUE(dog->isTaken());
  EXPECT_FALSE(dog->_Ireward->activeSelf());
  game::Spot* first = nullptr;
  for (auto& s : w.map()->SpotOccupied())
    if (!first && s->occupied) first = s.get();
  EXPECT_TRUE(SitsBy(dog, first));
  w.RunFor(2);
  EXPECT_NE(Bark(dog), nullptr) << "a bought dog barks like a granted one";
}

TEST(Dog, WithAnUntakenDogInTheHouseTheFindStillReachesTheGuidingDog) {
  World w;
  w.PlayAndWaitControl();
  // The untaken one comes first in the engine's order (in the map, before the trash's bonus).
  auto* waiting = MakeAid<game::Dog>(w, "Templates/Aids/Dog", false, engine::Vec3(1.5f, 0, 1.5f));
  auto* dog = MakeAid<game::Dog>(w, "Templates/Aids/Dog");
  dog->Use();
  game::Spot* first = nullptr;
  std::vector<game::Spot*> order;
  for (auto& s : w.map()->SpotOccupied())
    if (s->occupied) order.push_back(s.get());
  first = order[0];
  ASSERT_TRUE(SitsBy(dog, first));
  // Two dogs exist now, so the find has to reach the one in use; stopping at the first dog in the
  // engine's order would leave this one at order[0].
  Find(w, first);
  EXPECT_TRUE(SitsBy(dog, order[1])) << "the guiding dog moved on";
  EXPECT_FALSE(waiting->isTaken());
  EXPECT_TRUE(waiting->gameObject()->activeSelf());
}

}  // namespace
}  // namespace aid_test
