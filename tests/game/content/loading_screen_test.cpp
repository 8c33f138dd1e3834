// The overlay's fades and their interruptions, in game time.
#include "game/content/loading_screen.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/image.hpp"
#include "game/core/spine_world.hpp"

using game::LoadingScreen;
using spine_test::World;

namespace {
// A world with the overlay scene already loaded. The screen is read from LoadingScreen::Instance
// after LoadScene, because the scene brings the object that sets it.
struct Overlay : World {
  Overlay() : World("content/res") {
    engine->LoadScene("Overlay");
    screen = LoadingScreen::Instance.get();
  }
  // Reads the live colour of a direct child's image. The child must exist and carry an Image, as
  // nothing is checked on the way.
  float alpha(const char* child) const {
    return screen->transform()->Find(child)->gameObject()->GetComponent<engine::ui::Image>()->color.a;
  }
  bool shown() const { return screen->gameObject()->activeSelf(); }
  LoadingScreen* screen = nullptr;
};
constexpr float kDt = 0.05f;  // 10 frames per fade
}  // namespace

TEST(LoadingScreen, OpaqueFromTheFirstFrame) {
  Overlay o;
  ASSERT_TRUE(o.screen);
  EXPECT_FLOAT_EQ(o.alpha("Back"), 1.0f);
  EXPECT_FLOAT_EQ(o.alpha("Logo"), 1.0f);
  EXPECT_FLOAT_EQ(o.alpha("Hidden"), 0.0f) << "only active images are faded";
}

TEST(LoadingScreen, HideFadesLinearlyThenDeactivates) {
  Overlay o;
  // Alpha falls by 0.1 with each frame of 0.05 s, so five frames leave 0.5 and ten leave 0. The
  // object stays active until the fade is over.
  o.screen->Hide();
  o.Frames(5, kDt);
  EXPECT_NEAR(o.alpha("Back"), 0.5f, 1e-4) << "halfway after 0.25 s";
  EXPECT_TRUE(o.shown());
  o.Frames(5, kDt);
  EXPECT_NEAR(o.alpha("Back"), 0.0f, 1e-5);
  EXPECT_FALSE(o.shown());
}

TEST(LoadingScreen, FadesStopAtTimeScaleZero) {
  Overlay o;
  o.screen->Hide();
  engine::Time::SetTimeScale(0);
  // Twice the length of a fade. The ten frames that follow at normal speed are exactly one full
  // fade, so no part of the stopped time was counted.
  o.Frames(20, kDt);
  EXPECT_FLOAT_EQ(o.alpha("Back"), 1.0f);
  EXPECT_TRUE(o.shown());
  engine::Time::SetTimeScale(1);
  o.Frames(10, kDt);
  EXPECT_FALSE(o.shown());
}

TEST(LoadingScreen, DisplayDuringAFadeOutRestartsFromTransparent) {
  Overlay o;
  o.screen->Hide();
  // Four frames bring alpha down to 0.6, well away from both ends, so the jump to 0 on Display is
  // clearly visible.
  o.Frames(4, kDt);
  ASSERT_GT(o.alpha("Back"), 0.3f);
  int covered = 0;
  o.screen->Display([&] { ++covered; });
  EXPECT_FLOAT_EQ(o.alpha("Back"), 0.0f) << "the fade-out completes at once";
  o.Frames(5, kDt);
  EXPECT_NEAR(o.alpha("Back"), 0.5f, 1e-4) << "the fade-in starts from 0";
  EXPECT_EQ(covered, 0);
  o.Frames(5, kDt);
  EXPECT_EQ(covered, 1) << "the continuation runs 0.5 s after the Display";
  EXPECT_NEAR(o.alpha("Back"), 1.0f, 1e-5);
  // A whole second more, long enough for a leftover deactivation from the interrupted Hide to fire
  // if it had survived.
  o.Frames(20, kDt);
  EXPECT_TRUE(o.shown()) << "the earlier Hide must not take the overlay down afterwards";
  EXPECT_EQ(covered, 1);
}

// Times counted from the Display: Hide interrupts at 0.15 s, nine frames make 0.45 s with no
// callback yet, the tenth reaches 0.5 s and runs it, and three more reach 0.65 s, where the
// fade-out that began at 0.15 s ends.
TEST(LoadingScreen, HideDuringAFadeInKeepsTheDisplayContinuation) {
  Overlay o;
  o.screen->Hide();
  o.Frames(10, kDt);
  ASSERT_FALSE(o.shown());
  int covered = 0;
  o.screen->Display([&] { ++covered; });
  EXPECT_TRUE(o.shown());
  o.Frames(3, kDt);
  o.screen->Hide();
  EXPECT_FLOAT_EQ(o.alpha("Back"), 1.0f) << "the fade-in completes at once";
  o.Frames(6, kDt);
  EXPECT_EQ(covered, 0);
  o.Frames(1, kDt);
  EXPECT_EQ(covered, 1) << "the continuation is its own timed callback: 0.5 s after the Display";
  EXPECT_TRUE(o.shown()) << "the Hide ends 0.65 s after the Display";
  o.Frames(3, kDt);
  EXPECT_FALSE(o.shown());
  EXPECT_FLOAT_EQ(o.alpha("Logo"), 0.0f);
}

TEST(LoadingScreen, HidingAHiddenOverlayIsQuiet) {
  Overlay o;
  o.screen->Hide();
  o.Frames(10, kDt);
  ASSERT_FALSE(o.shown());
  // Drops what the first Hide and the scene load may have logged, so the count of zero below
  // speaks for the second Hide alone.
  o.log.Clear();
  o.screen->Hide();
  o.Frames(2, kDt);
  EXPECT_FALSE(o.shown());
  EXPECT_EQ(o.log.lines().size(), 0u) << "no timed work is started on an inactive object";
}
