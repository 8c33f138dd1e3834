// X-ray vision in a real level: the lighting it takes away and gives back, the outlines, the
// countdown bar, the tap pickup, a reset in the middle and a second start while one runs.
#include "game/aids/xvision.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "aid_world.hpp"
#include "engine/core/time.hpp"
#include "engine/render/light.hpp"
#include "engine/render/outline.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/ui/image.hpp"

namespace aid_test {
namespace {

using engine::Color;
using engine::RenderSettings;

// Compares the raw bytes of the two colours, so a rounding difference in the last bit of one
// channel fails, and 0 and -0 count as different. That is what lets the tests claim an exact
// restore and not a close one.
bool SameBits(const Color& a, const Color& b) {
  return std::memcmp(&a, &b, sizeof(Color)) == 0;
}

// A snapshot by value of the three global ambient colours. Now() copies them, so a snapshot taken
// before an X-ray keeps the daylight values while RenderSettings changes underneath it. Equality
// goes through SameBits and has no tolerance.
struct Ambient {
  Color sky, equator, ground;
  static Ambient Now() {
    return {RenderSettings::ambientSkyColor(), RenderSettings::ambientEquatorColor(),
            RenderSettings::ambientGroundColor()};
  }
  bool operator==(const Ambient& o) const {
    return SameBits(sky, o.sky) && SameBits(equator, o.equator) && SameBits(ground, o.ground);
  }
};

// Returns a count and not a yes or no, so a test can tell a missing outline (0) from a doubled one
// (2). An Outline component counts when it is both constant and overlay; one with just one of the
// flags adds nothing.
int XrayOutlines(game::Kid* k) {
  int n = 0;
  for (const auto& c : k->gameObject()->components())
    if (auto* o = dynamic_cast<engine::Outline*>(c.get())) n += o->constant && o->overlay ? 1 : 0;
  return n;
}

// Looks through the whole engine and not at one item's hud, so a bar left behind by an item that
// is already gone is counted too.
int HudCount(World& w) {
  int n = 0;
  for (game::XvisionHUD* h : w.engine().FindObjectsOfType<game::XvisionHUD>()) n += h ? 1 : 0;
  return n;
}

// Follows one full run of 20 s of game time: the state right after Use, the bar at half time, a
// pause, the last moments and the restore.
TEST(Xvision, DarkensOutlinesDrainsAndGivesTheLightBackBitForBit) {
  World w;
  w.PlayAndWaitControl();
  ASSERT_NE(w.map(), nullptr);
  engine::Light* sun = nullptr;
  // The loop has no break, so with several lit lights the last one is taken. One lit light is
  // enough for the checks below.
  for (engine::Light* l : engine::Light::GetLights())
    if (l->isActiveAndEnabled()) sun = l;
  ASSERT_NE(sun, nullptr) << "the house has a sun";
  engine::GameObject* lampObject = w.engine().Instantiate(sun->gameObject(), w.map()->transform());
  engine::Light* lamp = lampObject->GetComponent<engine::Light>();
  // The clone is switched off before the X-ray starts. Without a light that was already off, a
  // restore that simply turned on every light would pass unnoticed.
  lamp->SetEnabled(false);
  // Values that do not survive arithmetic: a restore that added and subtracted an offset, or
  // blended back, would lose 1e-30 or the last bits of a third. Only stored copies come back
  // identical. The channels and alphas differ, so swapped colours would show as well.
  RenderSettings::SetAmbientSkyColor({0.1f + 1e-7f, 0.3f, 1.0f / 3.0f, 1});
  RenderSettings::SetAmbientEquatorColor({0.7f, 0.123456789f, 0.2f, 0.9f});
  RenderSettings::SetAmbientGroundColor({0.05f, 1e-30f, 0.5f, 1});
  // Must come after the three setters and before Use, or it would hold the wrong light.
  const Ambient before = Ambient::Now();

  auto* x = MakeAid<game::Xvision>(w, "Templates/Aids/Xvision");
  ASSERT_NE(x, nullptr);
  x->Use();
  EXPECT_TRUE(x->IsRunning());
  EXPECT_FALSE(sun->enabled()) << "a light that was on goes out";
  EXPECT_FALSE(lamp->enabled());
  EXPECT_TRUE(SameBits(RenderSettings::ambientSkyColor(), x->_nightColor));
  EXPECT_TRUE(SameBits(RenderSettings::ambientEquatorColor(), x->_nightColor));
  EXPECT_TRUE(SameBits(RenderSettings::ambientGroundColor(), x->_nightColor));
  const std::vector<game::Kid*> kids = Kids(w);
  ASSERT_FALSE(kids.empty());
  for (game::Kid* k : kids) EXPECT_EQ(XrayOutlines(k), 1) << "every kid outlined once, through walls";
  ASSERT_NE(x->hud.get(), nullptr);
  ASSERT_NE(x->hud->fillImage.get(), nullptr);
  EXPECT_FLOAT_EQ(x->hud->fillImage->fillAmount, 1) << "the bar starts full";
  EXPECT_EQ(x->hud->transform()->parent(), w.game()->trash.get());

  w.RunFor(10);
  EXPECT_NEAR(x->hud->fillImage->fillAmount, 0.5f, 0.02f) << "half the time, half the bar";
  // Paused game time (an advert) pauses the bar.
  engine::Time::SetTimeScale(0);
  w.Step();  // the bar shows the time left after the last running frame
  const float paused = x->hud->fillImage->fillAmount;
  // At time scale 0 these three seconds add nothing to the X-ray's clock, so they are left out of
  // the sums below.
  w.RunFor(3);
  EXPECT_FLOAT_EQ(x->hud->fillImage->fillAmount, paused);
  engine::Time::SetTimeScale(1);

  // 10 s before the pause and 9.9 s now make 19.9 s of 20. About 0.1 s is left, so the bar should
  // stand near 0.1 / 20 = 0.005, above zero and under the 0.02 limit.
  w.RunFor(9.9f);
  ASSERT_TRUE(x->IsRunning()) << "still running just before 20 s of game time";
  EXPECT_GT(x->hud->fillImage->fillAmount, 0);
  EXPECT_LT(x->hud->fillImage->fillAmount, 0.02f);
  // 20.1 s in total, just past the end.
  w.RunFor(0.2f);
  EXPECT_FALSE(x->IsRunning());
  EXPECT_TRUE(Ambient::Now() == before) << "the three ambient colours to the last bit";
  EXPECT_TRUE(sun->enabled()) << "the light that was on is back on";
  EXPECT_FALSE(lamp->enabled()) << "the light that was off stays off";
  // The outlines and the bar are counted one frame later, because destroyed objects may last until
  // the frame is over.
  w.Step();
  for (game::Kid* k : Kids(w)) EXPECT_EQ(XrayOutlines(k), 0);
  EXPECT_EQ(HudCount(w), 0) << "the bar is gone";
  EXPECT_FALSE(x->model->activeSelf()) << "used up";
}

TEST(Xvision, AKidFoundDuringItKeepsItsOutlineUntilItVanishes) {
  World w;
  w.PlayAndWaitControl();
  auto* x = MakeAid<game::Xvision>(w, "Templates/Aids/Xvision");
  ASSERT_NE(x, nullptr);
  x->Use();
  const std::vector<game::Kid*> kids = Kids(w);
  ASSERT_GE(kids.size(), 2u);
  // The Ref reads as null once the kid is destroyed, which is how the test sees it vanish. The raw
  // pointers in kids would dangle after that, so the later loop asks for a new list.
  engine::Ref<game::Kid> found = kids[0];
  w.FindKid(0);
  w.RunFor(1.5f);
  ASSERT_NE(found.get(), nullptr);
  EXPECT_EQ(XrayOutlines(found.get()), 1) << "found, not yet vanished: still outlined";
  // 2.5 s after the kid was found. The two waits bracket the moment it vanishes: present at 1.5 s,
  // gone here.
  w.RunFor(1);
  EXPECT_EQ(found.get(), nullptr) << "vanished, its outline with it";
  for (game::Kid* k : Kids(w)) EXPECT_EQ(XrayOutlines(k), 1) << "the others keep theirs";
  EXPECT_TRUE(x->IsRunning());
}

// The item is cut off after 3 s in two ways, by destroying its object and by leaving the level,
// and in neither case does the countdown reach its end.
TEST(Xvision, AResetInTheMiddleGivesTheLightBack) {
  World w;
  w.PlayAndWaitControl();
  const Ambient before = Ambient::Now();
  std::vector<engine::Light*> lit;
  for (engine::Light* l : engine::Light::GetLights())
    if (l->isActiveAndEnabled()) lit.push_back(l);
  auto* x = MakeAid<game::Xvision>(w, "Templates/Aids/Xvision");
  x->Use();
  w.RunFor(3);
  // Proves that the light really was changed; otherwise the equality after the destruction would
  // hold even if nothing had been restored.
  ASSERT_FALSE(Ambient::Now() == before);
  // What the level reset does to the level's spawned objects.
  w.engine().Destroy(x->gameObject());
  w.Step();
  EXPECT_TRUE(Ambient::Now() == before);
  // These pointers belong to the level that is still standing here. They are not used again after
  // the return home below.
  for (engine::Light* l : lit) EXPECT_TRUE(l->enabled());
  EXPECT_EQ(game::Xvision::Running(), nullptr);
  EXPECT_EQ(HudCount(w), 0);

  // And through the game: back home in the middle of a second X-ray, the next house is lit.
  auto* y = MakeAid<game::Xvision>(w, "Templates/Aids/Xvision");
  y->Use();
  w.RunFor(1);
  w.game()->SetState(game::Game::States::Home);
  ASSERT_TRUE(w.WaitHomeReady());
  EXPECT_TRUE(Ambient::Now() == before);
  EXPECT_EQ(HudCount(w), 0);
}

// The first item stays the running one and takes over the second one's time: after 15 s it has 20
// - 15 = 5 s left, and 5 + 20 = 25.
TEST(Xvision, AStartWhileOneRunsLengthensItInsteadOfDarkeningTwice) {
  World w;
  w.PlayAndWaitControl();
  const Ambient before = Ambient::Now();
  auto* first = MakeAid<game::Xvision>(w, "Templates/Aids/Xvision");
  auto* second = MakeAid<game::Xvision>(w, "Templates/Aids/Xvision");
  first->Use();
  w.RunFor(15);
  second->Use();
  EXPECT_EQ(game::Xvision::Running(), first);
  EXPECT_FALSE(second->IsRunning());
  EXPECT_NEAR(first->remaining(), 25, 0.05f) << "five seconds left plus another twenty";
  EXPECT_EQ(HudCount(w), 1) << "one bar";
  for (game::Kid* k : Kids(w)) EXPECT_EQ(XrayOutlines(k), 1) << "one outline per kid";
  first->Use();  // the same item again: nothing more
  EXPECT_NEAR(first->remaining(), 25, 0.05f);
  w.RunFor(24.8f);
  EXPECT_TRUE(first->IsRunning());
  // 24.8 + 0.4 = 25.2 s since the extension, so the end at 25 s lies between the two checks.
  w.RunFor(0.4f);
  EXPECT_FALSE(first->IsRunning());
  // A second darkening would have saved the night colours as the light to give back, and this
  // comparison would then fail.
  EXPECT_TRUE(Ambient::Now() == before) << "the day, not the night, comes back";
  w.engine().Destroy(second->gameObject());
  w.engine().Destroy(first->gameObject());
  w.Step();
  EXPECT_TRUE(Ambient::Now() == before) << "used items put nothing back when destroyed";
}

TEST(Xvision, ATappedOneFliesToTheEyesAndStartsHalfASecondLaterWithNoAdvert) {
  World w(WorldOptions().Ads());
  // An advert is ready to be shown, so the zero count at the end means that none was asked for and
  // not that none was available.
  w.testAds.rewardedReady = true;
  w.PlayAndWaitControl();
  const engine::Vec3 stand = Seeker(w)->transform()->position();
  const engine::Vec3 at = stand + engine::Vec3(0, 0, 1.3f);
  auto* x = MakeAid<game::Xvision>(w, "Templates/Aids/Xvision", false, at);
  ASSERT_NE(x, nullptr);
  ASSERT_TRUE(x->gameObject()->activeInHierarchy());
  TapAt(w, stand, x->model->transform()->position());
  EXPECT_FALSE(x->IsRunning()) << "not at once";
  // The checks at 0.4 s and 0.55 s enclose the half-second flight: the model is already high up at
  // the first, and the effect is running at the second.
  w.RunFor(0.4f);
  EXPECT_FALSE(x->IsRunning());
  EXPECT_GT(x->model->transform()->position().y, at.y + 1.2f) << "the model rises to the camera";
  w.RunFor(0.15f);
  EXPECT_TRUE(x->IsRunning());
  EXPECT_FALSE(x->model->activeSelf());
  EXPECT_EQ(w.testAds.rewardedShown, 0) << "no advert";
}

TEST(Xvision, ANonPositiveDurationStartsAndEndsAtOnce) {
  World w;
  w.PlayAndWaitControl();
  const Ambient before = Ambient::Now();
  auto* x = MakeAid<game::Xvision>(w, "Templates/Aids/Xvision");
  // Set before Use. No frame runs between Use and the checks, so the start, the end and the
  // restore have to happen inside that one call.
  x->_duration = 0;
  x->Use();
  EXPECT_FALSE(x->IsRunning());
  EXPECT_TRUE(Ambient::Now() == before);
}

}  // namespace
}  // namespace aid_test
