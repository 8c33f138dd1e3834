/*
 * Drives the seeker in loaded maps and checks what a tap reaches, how the seeker walks or is
 * moved, and how its eyes, items and controls follow the game state. The tap tests start from a
 * world where the seeker already faces its target: a map is loaded, the seeker is placed, control
 * is on and one step has run before the tap goes in through the screen. A handler component
 * records the hit, or the kid, slate, HUD and save data are read afterwards. The other tests call
 * the seeker's methods or let a timed sequence run, then read body velocity, animator flags and
 * the control flag.
 */
#include <gtest/gtest.h>

#include "../level/level_world.hpp"
#include "engine/anim/animator.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/outline.hpp"
#include "engine/ui/button.hpp"
#include "game/seeker/cam.hpp"
#include "game/seeker/i_interactable.hpp"

namespace level_test {
namespace {

using game::Game;

// A tap handler standing in for a door.
class TapTarget : public engine::Component, public game::IInteractable {
 public:
  int clicks = 0;
  float distance = 0;
  void OnClick(const engine::RaycastHit& hit) override {
    ++clicks;
    distance = hit.distance;
  }
};

// A thin box in front of the seeker's eyes, `distance` ahead along +x at eye height.
engine::GameObject* Pane(World& w, const std::string& name, float x, int layer) {
  // The x passed in is a world coordinate, so callers add the wanted distance to the seeker's own
  // x of 1.5. The box is 0.1 thick, so the face turned to the seeker lies 0.05 nearer than x.
  engine::GameObject* go = w.engine().CreateObject(name);
  go->layer = layer;
  go->transform()->SetPosition({x, 1.6f, 0});
  go->transform()->SetLocalScale({0.1f, 2, 2});
  go->AddComponent<engine::BoxCollider>();
  return go;
}

// Map4: a 5 x 2 room; the seeker at x 3 looks east to the wall at x 5.5.
struct TapWorld : World {
  TapWorld() {
    LoadMap("Maps/Map4");
    PlaceSeeker({1.5f, 0, 0}, 90);
    game()->SetState(Game::States::Playing);
    // The state is set directly instead of through Play(), so control is granted by hand. A tap
    // needs both the Playing state and control.
    player()->IsControllable = true;
    Step();
  }
};

TEST(CharacterTap, ReachesTheNearestHandlerWithinTwoUnitsThroughIgnoredPanes) {
  {
    TapWorld w;
    // The near face is 2.25 from the eye and still 2.15 from the near plane, so the pane is past
    // the limit of 2 whichever point the reach is measured from.
    auto* far = Pane(w, "Far", 1.5f + 2.3f, 0)->AddComponent<TapTarget>();
    w.Tap(w.ScreenCentre());
    EXPECT_EQ(far->clicks, 0) << "beyond the reach of 2 units";
  }
  {
    TapWorld w;
    auto* door = Pane(w, "Door", 1.5f + 1.5f, 0)->AddComponent<TapTarget>();
    // The glass stands at 0.8, nearer than the door at 1.5, so the tap meets it first and has to
    // pass on to the door behind.
    Pane(w, "Glass", 1.5f + 0.8f, engine::LayerMask::kInteractIgnored);
    w.Tap(w.ScreenCentre());
    EXPECT_EQ(door->clicks, 1) << "an InteractIgnored pane does not stop the tap";
    EXPECT_NEAR(door->distance, 1.45f - 0.1f, 0.02f) << "measured from the near plane (0.1)";
  }
  {
    TapWorld w;
    engine::GameObject* parent = w.engine().CreateObject("Cupboard");
    auto* handler = parent->AddComponent<TapTarget>();
    Pane(w, "Leaf", 1.5f + 1.0f, 0)->transform()->SetParent(parent->transform(), true);
    w.Tap(w.ScreenCentre());
    EXPECT_EQ(handler->clicks, 1) << "the handler on an ancestor of the hit collider";
  }
}

// A hidden kid of Map0 with the seeker 1.2 units in front of it, looking at it.
struct KidWorld : World {
  game::Kid* kid = nullptr;
  KidWorld() {
    LoadMap("Maps/Map0");
    PlayAndWaitHidden();
    kid = map()->kidsInMap[0].get();
    const engine::Vec3 k = kid->transform()->position();
    // The seeker goes on the side of the kid that faces z 3 and is turned back towards it. A kid
    // at z 5 puts it at z 3.8 with yaw 0, looking along +z; a kid at z 1 puts it at z 2.2 with yaw
    // 180.
    const engine::Vec3 from = k + engine::Vec3(0, 0, k.z > 3 ? -1.2f : 1.2f);
    PlaceSeeker(from, k.z > 3 ? 0 : 180);
    Step();
  }
  engine::Vec2 KidOnScreen() {
    engine::Camera* cam = game::BXBehaviour::cam()->bxCamera.get();
    engine::Vec3 p = cam->WorldToScreenPoint(kid->transform()->position() + engine::Vec3(0, 0.8f, 0));
    return {p.x, p.y};
  }
};

TEST(CharacterTap, FindsAHiddenKidOnceAndTellsTheSlate) {
  KidWorld w;
  ASSERT_TRUE(w.kid->isHidden());
  EXPECT_TRUE(w.player()->IsControllable);
  w.Tap(w.KidOnScreen());
  EXPECT_FALSE(w.kid->isHidden());
  EXPECT_TRUE(w.kid->kidSate->haveBeenFound);
  EXPECT_EQ(w.slate()->kidsFound, 1);
  EXPECT_EQ(w.hud()->slateText(), "1/3");
  EXPECT_TRUE(w.slate()->gameObject()->activeSelf()) << "the slate slides in";
  EXPECT_FALSE(w.player()->IsControllable) << "the slate takes control";
  auto saved = w.data()->GetKidHuge();
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_TRUE(saved[0].haveBeenFound) << "saved at once";
  // A second tap in the two seconds before it vanishes changes nothing.
  w.player()->IsControllable = true;
  // Finding the kid locked the controls, so control had to be restored above; otherwise this tap
  // would be ignored for lack of control and would prove nothing about repeated finds.
  w.Tap(w.KidOnScreen());
  EXPECT_EQ(w.slate()->kidsFound, 1);
  EXPECT_EQ(w.hud()->slateText(), "1/3");
}

TEST(CharacterTap, ADoorInFrontOfAKidOpensAndFindsNoKid) {
  KidWorld w;
  engine::GameObject* door = w.engine().CreateObject("Door");
  const engine::Vec3 eye = w.seeker()->transform()->position() + engine::Vec3(0, 1.6f, 0);
  // The door stands halfway to the kid, who is 1.2 away. Its centre is 0.8 above the seeker's feet
  // and it is 2.5 tall, so it spans -0.45 to 2.05 and covers the slightly downward line from the
  // eye to the kid.
  door->transform()->SetPosition(eye + w.seeker()->transform()->forward() * 0.6f - engine::Vec3(0, 0.8f, 0));
  door->transform()->SetRotation(w.seeker()->transform()->rotation());
  door->transform()->SetLocalScale({2, 2.5f, 0.1f});
  door->AddComponent<engine::BoxCollider>();
  auto* handler = door->AddComponent<TapTarget>();
  w.Tap(w.KidOnScreen());
  EXPECT_EQ(handler->clicks, 1);
  EXPECT_TRUE(w.kid->isHidden());
  EXPECT_EQ(w.slate()->kidsFound, 0);
}

TEST(CharacterTap, NothingHappensOutsidePlayingOrWithoutControl) {
  KidWorld w;
  // The two conditions are tested one at a time: first Playing without control, then control
  // outside Playing.
  w.player()->IsControllable = false;
  w.Tap(w.KidOnScreen());
  EXPECT_TRUE(w.kid->isHidden()) << "locked controls";
  w.player()->IsControllable = true;
  w.game()->SetState(Game::States::Home);
  w.Tap(w.KidOnScreen());
  EXPECT_TRUE(w.kid->isHidden()) << "home screen";
}

TEST(CharacterPlay, CoversItsEyesWhileTheKidsRunThenGivesControlBack) {
  World w;
  w.LoadMap("Maps/Map0");
  game::Character* c = w.seeker();
  ASSERT_TRUE(c->animator());
  w.Play();
  EXPECT_TRUE(c->animator()->GetBool("HideEyes"));
  EXPECT_FALSE(w.player()->IsControllable);
  // The two runs stop 0.1 s before and 0.1 s after TIME_TO_HIDE, which pins the return of control
  // to that 0.2 s window.
  w.RunFor(game::Character::TIME_TO_HIDE - 0.1f);
  EXPECT_FALSE(w.player()->IsControllable);
  w.RunFor(0.2f);
  EXPECT_TRUE(w.player()->IsControllable);
  EXPECT_FALSE(c->animator()->GetBool("HideEyes"));
  EXPECT_TRUE(w.hud()->bSlate->gameObject()->activeSelf()) << "the HUD's slate button is back";
  // The outline set-up sits on the game camera.
  auto* outline = game::BXBehaviour::cam()->bxCamera->gameObject()->GetComponent<engine::OutlineRenderer>();
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->blurIterations, 4);
  EXPECT_FLOAT_EQ(outline->blurIntensity, 0.4f);
}

TEST(CharacterMove, WalkingKeepsTheVerticalSpeedAndStoppingCancelsIt) {
  World w;
  w.LoadMap("Maps/Map0");
  game::Character* c = w.seeker();
  engine::Rigidbody* rb = c->body();
  ASSERT_TRUE(rb);
  w.PlaceSeeker({4, 0.5f, 3}, 90);
  // No step runs between this line and the checks, so the velocities read below are exactly what
  // Move and StopMoving wrote, with no gravity added.
  rb->SetVelocity({0, -2, 0});
  c->Move(0.5f);
  EXPECT_NEAR(rb->velocity().y, -2, 1e-4f) << "gravity keeps acting while walking";
  EXPECT_NEAR(rb->velocity().x, 1.5f, 1e-3f) << "half of movementSpeed 3 along forward (+x)";
  EXPECT_TRUE(c->animator()->GetBool("Walk"));
  c->StopMoving();
  EXPECT_EQ(rb->velocity(), engine::Vec3(0)) << "a falling seeker stops falling for that step";
  EXPECT_FALSE(c->animator()->GetBool("Walk"));
}

TEST(CharacterMove, GuidedMoveGivesControlBackOnlyAtItsEnd) {
  World w;
  w.LoadMap("Maps/Map0");
  game::Character* c = w.seeker();
  w.PlaceSeeker({4, 0, 3}, 0);
  int done = 0;
  // The continuation sees control already restored, so it can lock the controls again without the
  // end of the move overwriting that.
  c->MoveTo({5, 0, 4}, {30, 90, 0}, 1.0f, [&] {
    ++done;
    EXPECT_TRUE(w.player()->IsControllable) << "control comes back before the continuation";
  });
  EXPECT_FALSE(w.player()->IsControllable);
  // The move lasts 1 s, so the samples at 0.9 s and 1.1 s fall on either side of its end.
  w.RunFor(0.9f);
  EXPECT_FALSE(w.player()->IsControllable);
  EXPECT_EQ(done, 0);
  w.RunFor(0.2f);
  EXPECT_TRUE(w.player()->IsControllable);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(glm::distance(c->transform()->position(), engine::Vec3(5, 0, 4)), 0, 0.05f);
  EXPECT_NEAR(c->transform()->eulerAngles().y, 90, 0.5f);
  EXPECT_NEAR(c->transform()->eulerAngles().x, 0, 0.5f) << "the x angle of the target is not used";
}

TEST(CharacterItems, HeldItemsAreDroppedBackHome) {
  World w;
  w.LoadMap("Maps/Map0");
  game::Character* c = w.seeker();
  ASSERT_TRUE(c->Compass());
  EXPECT_FALSE(c->Compass()->activeSelf()) << "hidden at creation";
  EXPECT_FALSE(c->Torche()->activeSelf());
  w.Play();
  c->GetCompass();
  c->GetStick();
  w.Step();
  EXPECT_TRUE(c->HaveCompass() && c->Compass()->activeSelf());
  EXPECT_TRUE(c->animator()->GetBool("WithCompass"));
  // No drop method is called: the change to Home alone must clear both items, hide the compass and
  // reset the animator flags.
  w.game()->SetState(Game::States::Home);
  w.Step();
  EXPECT_FALSE(c->HaveCompass());
  EXPECT_FALSE(c->Compass()->activeSelf());
  EXPECT_FALSE(c->animator()->GetBool("WithCompass"));
  EXPECT_FALSE(c->HaveStick());
  EXPECT_FALSE(c->animator()->GetBool("WithStick"));
}

}  // namespace
}  // namespace level_test
