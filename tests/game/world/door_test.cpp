// Doors and cupboards answering real taps through the seeker's ray, in game time.
#include "game/world/door.hpp"

#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "game/world/furniture.hpp"
#include "world_fixture.hpp"

namespace world_test {
namespace {

// The fields are set before the caller runs a frame. A timeBeforeReset of 0 means the door does
// not close by itself; other values count seconds from the click to the start of the closing turn.
game::Door* MakeDoor(TapWorld& w, engine::GameObject* go, bool enabled, float timeBeforeReset = 10) {
  auto* d = go->AddComponent<game::Door>();
  d->endRot = {0, 90, 0};
  d->isEnabled = enabled;
  d->timeBeforeReset = timeBeforeReset;
  return d;
}

// False covers both a disabled collider and a missing one.
bool ColliderOn(engine::GameObject* go) {
  auto* c = go->GetComponent<engine::Collider>();
  return c && c->enabled();
}

// Follows one full cycle with the default delay: opening from 0 to 0.5 s, standing open until 10
// s, closing until 10.5 s. The pane at 3.2 lies behind the door at 2.5, so its click count shows
// whether a tap passed through.
TEST(DoorTap, OpensTurnsAndLetsTapsThroughUntilItHasClosedAgain) {
  TapWorld w;
  engine::GameObject* leaf = w.Pane("Door", 2.5f);
  game::Door* door = MakeDoor(w, leaf, true);
  auto* behind = w.Pane("Behind", 3.2f)->AddComponent<Backstop>();
  w.Step();

  w.TapCentre();
  const double opened = w.Now();
  EXPECT_TRUE(door->isOpen());
  EXPECT_FALSE(ColliderOn(leaf)) << "an open door neither answers nor blocks taps";
  ASSERT_EQ(w.Plays("Door"), 1);
  const engine::AudioPlayRecord& rec = w.audio->plays().back();
  EXPECT_GE(rec.pitch, 0.8f);
  EXPECT_LE(rec.pitch, 1.2f);
  // Leaves 0.05 s beyond the 0.5 s turn, so the check does not depend on the exact last frame.
  w.RunFor(0.55f);
  EXPECT_NEAR(leaf->transform()->localEulerAngles().y, 90, 0.5) << "turned to endRot in 0.5 s";

  w.TapCentre();
  EXPECT_EQ(behind->clicks, 1) << "a tap on the open door reaches what lies behind";
  EXPECT_EQ(w.Plays("Door"), 1) << "and the door stays silent";

  // Halfway through the closing turn. The angle is only required to have left 90, so the check
  // does not depend on how the turn is eased.
  w.RunUntil(opened + 10.25);
  EXPECT_LT(leaf->transform()->localEulerAngles().y, 89) << "closing begins 10 s after the tap";
  w.TapCentre();
  EXPECT_EQ(behind->clicks, 2) << "while it closes the door still lets taps through";
  EXPECT_TRUE(door->isOpen()) << "not closed before the turn ends";

  w.RunUntil(opened + 10.52);
  EXPECT_TRUE(ColliderOn(leaf)) << "tappable again 10.5 s after the tap";
  EXPECT_NEAR(leaf->transform()->localEulerAngles().y, 0, 0.5);
  // The count behind stays at 2 because the shut leaf takes this tap itself.
  w.TapCentre();
  EXPECT_EQ(behind->clicks, 2);
  EXPECT_TRUE(door->isOpen()) << "the closed door opens again";
  EXPECT_EQ(w.Plays("Door"), 2);
}

TEST(DoorTap, ADoorThatNeverResetsStaysOpen) {
  TapWorld w;
  engine::GameObject* leaf = w.Pane("Door", 2.5f);
  game::Door* door = MakeDoor(w, leaf, true, 0);
  w.Step();
  w.TapCentre();
  // Three times the default delay, long enough for a door that wrongly used it to have closed.
  w.RunFor(30);
  EXPECT_TRUE(door->isOpen());
  EXPECT_NEAR(leaf->transform()->localEulerAngles().y, 90, 0.5);
  EXPECT_FALSE(ColliderOn(leaf));
}

// The leaf starts at 30 locally and 90 + 30 = 120 in the world. Closing to the world angle by
// mistake would leave it at 120, which is also its open angle, so it would not appear to move.
TEST(DoorTap, ADoorUnderATurnedParentClosesToWhereItStarted) {
  // The closing turn is local like the opening one, so it must return to the local start angles.
  TapWorld w;
  engine::GameObject* frame = w.engine().CreateObject("Frame");
  frame->transform()->SetEulerAngles({0, 90, 0});
  engine::GameObject* leaf = w.engine().CreateObject("Leaf", frame->transform());
  leaf->transform()->SetLocalEulerAngles({0, 30, 0});
  game::Door* door = MakeDoor(w, leaf, true, 1);
  door->endRot = {0, 120, 0};
  // No frame has run yet, so the start angles are already stored when MakeDoor returns. The leaf
  // therefore has to be parented and turned before the door is added.
  EXPECT_NEAR(door->_initialRot.y, 30, 1e-3);
  // This leaf is a bare object without a pane for the ray to hit, so the click is called directly.
  door->OnClick(NoHit());
  w.RunFor(0.6f);
  EXPECT_NEAR(leaf->transform()->localEulerAngles().y, 120, 0.5);
  // Brings the total to 1.6 s, just past the 1 s delay plus the 0.5 s closing turn.
  w.RunFor(1.0f);
  EXPECT_NEAR(leaf->transform()->localEulerAngles().y, 30, 0.5) << "not the world angle 120";
}

TEST(DoorTap, ADisabledDoorIgnoresTapsAndShowsNoCanvas) {
  TapWorld w;
  engine::GameObject* leaf = w.Pane("Door", 2.5f);
  game::Door* door = MakeDoor(w, leaf, false);
  engine::ui::Canvas* hint = w.Hint(leaf);
  auto* behind = w.Pane("Behind", 3.2f)->AddComponent<Backstop>();
  w.Step();
  EXPECT_FALSE(hint->enabled()) << "the canvas shows exactly when the door is enabled";
  w.TapCentre();
  EXPECT_FALSE(door->isOpen());
  EXPECT_TRUE(ColliderOn(leaf));
  // The tap is swallowed rather than passed on: being disabled stops the door from turning but
  // leaves its collider on.
  EXPECT_EQ(behind->clicks, 0) << "the shut door still blocks the tap";
  EXPECT_EQ(w.Plays("Door"), 0);
}

// A cupboard front across the view at x 2.4; its two leaves just behind it.
struct Cupboard {
  engine::GameObject* root;
  game::Furniture* furniture;
  game::Door* left;
  game::Door* right;
  engine::GameObject* icon;
  engine::ui::Canvas* leftHint;
  engine::ui::Canvas* rightHint;
};

// The front at 2.4 is nearer than the leaves at 2.5, so the first tap meets the cupboard and not a
// door. The leaves are placed by world position after parenting, half a unit to either side of kZ,
// and the right one turns to -90 so that they swing opposite ways. The closing Step gives the
// hints a frame to follow their doors before a test reads them.
Cupboard MakeCupboard(TapWorld& w, bool leftEnabled, bool rightEnabled) {
  Cupboard c{};
  c.root = w.Pane("Cupboard", 2.4f);
  engine::GameObject* l = w.Pane("LeftLeaf", 2.5f, 0.9f, c.root->transform());
  l->transform()->SetPosition({2.5f, 1.6f, kZ + 0.5f});
  engine::GameObject* r = w.Pane("RightLeaf", 2.5f, 0.9f, c.root->transform());
  r->transform()->SetPosition({2.5f, 1.6f, kZ - 0.5f});
  c.left = MakeDoor(w, l, leftEnabled);
  c.right = MakeDoor(w, r, rightEnabled);
  c.right->endRot = {0, -90, 0};
  c.leftHint = w.Hint(l);
  c.rightHint = w.Hint(r);
  c.icon = w.engine().CreateObject("Icon", c.root->transform());
  c.furniture = c.root->AddComponent<game::Furniture>();
  c.furniture->leftDoor = c.left;
  c.furniture->rightDoor = c.right;
  c.furniture->icon = c.icon;
  w.Step();
  return c;
}

TEST(FurnitureTap, OpensItsEnabledLeavesInOneFrameAndHidesItsIconForGood) {
  struct Case {
    bool left, right;
  };
  // Covers both leaves, one and none. Each case builds its own world, so no open door or spent
  // cupboard carries over.
  for (Case k : {Case{true, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << "left " << k.left << ", right " << k.right);
    TapWorld w;
    Cupboard c = MakeCupboard(w, k.left, k.right);
    EXPECT_EQ(c.leftHint->enabled(), k.left);
    EXPECT_EQ(c.rightHint->enabled(), k.right);
    w.TapCentre();  // one tap: both leaves are judged in the same frame
    EXPECT_EQ(c.left->isOpen(), k.left);
    EXPECT_EQ(c.right->isOpen(), k.right) << "a disabled leaf stays shut";
    // A leaf's collider is off exactly when that leaf opened, so the expected value is the
    // opposite of its enabled flag.
    EXPECT_EQ(ColliderOn(c.left->gameObject()), !k.left);
    EXPECT_EQ(ColliderOn(c.right->gameObject()), !k.right);
    EXPECT_FALSE(c.icon->activeSelf());
    EXPECT_FALSE(ColliderOn(c.root)) << "the cupboard answers one tap only";
    // Outlasts the leaves' 10.5 s cycle, so their colliders are back on while the cupboard's is
    // still off; this tells a one-time front from one that resets with its doors.
    w.RunFor(12);
    EXPECT_FALSE(ColliderOn(c.root)) << "never enabled again";
    EXPECT_FALSE(c.icon->activeSelf());
    EXPECT_FALSE(c.left->isOpen()) << "closed after its own delay";
    EXPECT_TRUE(ColliderOn(c.left->gameObject())) << "each leaf then answers taps of its own";
  }
}

}  // namespace
}  // namespace world_test
