// Animated, dismantlable and shootable props: one use each, timed in game time.
#include "game/world/props.hpp"

#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/core/transform.hpp"
#include "world_fixture.hpp"

namespace world_test {
namespace {

// Runs three kinds of single-use prop in a full test world: a panel held by screws, a crate that
// bursts into pieces and a prop that plays an animation. Each test builds its prop in front of the
// seeker, steps the world so the components start, taps it, then advances game time to the moments
// where a change is due. Results are read from rigidbodies, transforms, colliders and the count of
// recorded sounds. Three of the four tests end with a further tap, to show that a used prop stays
// silent. Kinematic tells a body still held from one let go.
bool Kinematic(engine::GameObject* go) {
  return go->GetComponent<engine::Rigidbody>()->isKinematic();
}

// A panel at x 2.5 held by three screws that back out 0.3 units towards the seeker.
struct Panel {
  // Plain pointers into the world that built them: Panel frees nothing and is meant for use only
  // while its TapWorld lives.
  engine::GameObject* root = nullptr;
  game::Demontable* prop = nullptr;
  engine::GameObject* panel = nullptr;
  engine::GameObject* fridgeDoor = nullptr;
  std::vector<engine::GameObject*> screws;
  std::vector<engine::Transform*> ends;
};

// Makes one screw per entry of speeds. An entry is the time in seconds that screw takes to come
// out, so a larger number is slower. With endPoints below the number of speeds, the later screws
// get no end point, which is how the arrays of different length are made.
Panel MakePanel(TapWorld& w, std::vector<float> speeds, bool fridge, size_t endPoints = 3) {
  Panel p;
  p.root = w.engine().CreateObject("Fridge0");
  p.root->SetActive(false);  // filled before it wakes, as a loaded scene is
  p.root->transform()->SetPosition({2.5f, 0, kZ});
  // This box on the root is the tap target, centred at eye height. The panel and the screws get
  // bodies but no colliders, so they can't take the ray from it.
  auto* box = p.root->AddComponent<engine::BoxCollider>();
  box->SetCenter({0, 1.6f, 0});
  box->SetSize({0.1f, 2, 2});
  p.panel = w.engine().CreateObject("Panel", p.root->transform());
  p.panel->transform()->SetLocalPosition({0.05f, 1, 0});
  // Gravity is already on and only the kinematic flag holds the panel up; the screws start with
  // gravity off and must gain it when they drop.
  TapWorld::Body(p.panel, true, true);
  p.prop = p.root->AddComponent<game::Demontable>();
  for (size_t i = 0; i < speeds.size(); ++i) {
    engine::GameObject* s = w.engine().CreateObject("Screw" + std::to_string(i), p.root->transform());
    s->transform()->SetLocalPosition({-0.06f, 0.5f + 0.4f * static_cast<float>(i), 0.8f});
    TapWorld::Body(s, true, false);
    p.screws.push_back(s);
    p.prop->screws.emplace_back(s);
    if (i < endPoints) {
      engine::GameObject* e = w.engine().CreateObject("End" + std::to_string(i), p.root->transform());
      e->transform()->SetLocalPosition({-0.36f, 0.5f + 0.4f * static_cast<float>(i), 0.8f});
      p.ends.push_back(e->transform());
      p.prop->swrewEndPos.emplace_back(e->transform());
    }
  }
  p.prop->speed = speeds;
  p.prop->door = p.panel;
  p.prop->rot = {0, 0, 30};
  if (fridge) {
    p.fridgeDoor = w.engine().CreateObject("FridgeDoor", p.root->transform());
    p.prop->frigo = p.fridgeDoor;
  }
  p.root->SetActive(true);
  // Lets the prop start on the filled arrays; the test of uneven arrays expects the error to be
  // logged by the time this returns.
  w.Step();
  return p;
}

// Speeds 1.0, 0.3 and 2.0 put screw 0 in the middle: screw 1 is out first and screw 2 last, so a
// panel tied to either of those would fail a check.
TEST(DemontableTap, ThePanelFallsExactlyWhenScrewZeroIsOutWhateverTheOthers) {
  for (bool fridge : {false, true}) {
    SCOPED_TRACE(fridge ? "with a fridge door" : "without one");
    TapWorld w;
    Panel p = MakePanel(w, {1.0f, 0.3f, 2.0f}, fridge);
    const engine::Vec3 panelStart = p.panel->transform()->position();
    w.TapCentre();
    const double t0 = w.Now();
    EXPECT_TRUE(p.prop->open);
    EXPECT_EQ(w.Plays("dismantle"), 1);

    w.RunUntil(t0 + 0.36);
    EXPECT_FALSE(Kinematic(p.screws[1])) << "the quick screw is out and drops";
    EXPECT_TRUE(p.screws[1]->GetComponent<engine::Rigidbody>()->useGravity());
    EXPECT_TRUE(Kinematic(p.panel)) << "the panel waits for screw 0, not the first screw out";
    EXPECT_TRUE(Kinematic(p.screws[0]));

    // 0.96 and 1.04 bracket the 1.0 s of screw 0: the panel is held at the first and free at the
    // second.
    w.RunUntil(t0 + 0.96);
    EXPECT_TRUE(Kinematic(p.panel));
    w.RunUntil(t0 + 1.04);
    EXPECT_FALSE(Kinematic(p.panel)) << "screw 0 is out";
    EXPECT_TRUE(Kinematic(p.screws[2])) << "the slow screw is still turning";
    EXPECT_NEAR(p.screws[0]->transform()->localEulerAngles().z, 120, 1) << "four spins of rot";
    EXPECT_LT(p.panel->GetComponent<engine::Rigidbody>()->velocity().z, -0.3f) << "the push of one step";

    w.RunUntil(t0 + 2.1);
    EXPECT_FALSE(Kinematic(p.screws[2]));
    // The same 4 x 30 = 120 degrees as screw 0 although this one took twice as long, so the total
    // turn does not depend on the speed.
    EXPECT_NEAR(p.screws[2]->transform()->localEulerAngles().z, 120, 1);
    // Leaves room for the 1 s of screw 0 followed by a 3 s swing of the fridge door.
    w.RunUntil(t0 + 4.1);
    EXPECT_LT(p.panel->transform()->position().y, panelStart.y - 0.2f) << "the panel fell";
    if (fridge) {
      // The angle reads back within 0 to 360, so -120 shows as 240.
      EXPECT_NEAR(p.fridgeDoor->transform()->localEulerAngles().y, 240, 0.5) << "(0, -120, 0) in 3 s";
    }

    // Used once: a second tap neither sounds nor starts anything.
    w.RunFor(0.5f);
    w.TapCentre();
    EXPECT_EQ(w.Plays("dismantle"), 1);
  }
}

TEST(DemontableTap, ArraysOfDifferentLengthAreReportedWithTheObjectAndDoNoHarm) {
  TapWorld w;
  Panel p = MakePanel(w, {0.2f, 0.2f, 0.2f}, false, 2);
  bool reported = false;
  for (const engine::LogLine& l : w.log.lines())
    reported = reported || (l.level == engine::LogLevel::Error && l.text.find("Fridge0") != std::string::npos &&
                            l.text.find("swrewEndPos (2)") != std::string::npos);
  EXPECT_TRUE(reported) << "an error naming the object and the short array";
  // Handed straight to the prop, so the result does not depend on the view; the 0.5 s that follow
  // are well past the 0.2 s each screw needs.
  p.prop->OnClick(NoHit());
  w.RunFor(0.5f);
  EXPECT_FALSE(Kinematic(p.screws[0]));
  EXPECT_FALSE(Kinematic(p.screws[1]));
  EXPECT_TRUE(Kinematic(p.screws[2])) << "the screw without an end point stays put";
}

// A crate at x 2.5 of three pieces, each a kinematic body of mass 1.
TEST(ShootableTap, PiecesFlyAlongTheFacingAtTapTimeAndShrink) {
  TapWorld w;
  engine::GameObject* root = w.engine().CreateObject("Crate");
  root->transform()->SetPosition({2.5f, 1.6f, kZ});
  root->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
  auto* prop = root->AddComponent<game::Shootable>();
  engine::ui::Canvas* hint = w.Hint(root);
  std::vector<engine::GameObject*> pieces;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* piece = w.engine().CreateObject("Piece" + std::to_string(i), root->transform());
    piece->transform()->SetLocalPosition({0, -0.2f + 0.2f * static_cast<float>(i), 0});
    piece->transform()->SetLocalScale({0.5f, 0.18f, 0.5f});
    piece->AddComponent<engine::BoxCollider>();
    TapWorld::Body(piece, true, false);
    pieces.push_back(piece);
  }
  w.Step();
  // The prop was added before its pieces existed, so the list has to be gathered later than that,
  // by the end of the first step.
  ASSERT_EQ(prop->_rigidbodies.size(), 3u);

  w.TapCentre();                    // the seeker faces +x
  w.PlaceSeeker({1.5f, 0, kZ}, 0);  // and turns away at once
  EXPECT_TRUE(prop->shot);
  EXPECT_FALSE(hint->enabled());
  EXPECT_EQ(w.Plays("shot"), 1);
  EXPECT_EQ(root->GetComponent<engine::BoxCollider>(), nullptr) << "its own collider is gone";
  w.Step();
  for (engine::GameObject* piece : pieces) {
    const engine::Vec3 v = piece->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_FALSE(Kinematic(piece));
    EXPECT_GT(v.x, 10) << piece->name << " flies along the facing when tapped";
    // Yaw 90 faces +x and yaw 0 faces +z, so a facing read after the turn would show up here as
    // speed along z.
    EXPECT_LT(std::abs(v.z), 2) << piece->name;
  }
  w.RunFor(4.1f);
  for (engine::GameObject* piece : pieces)
    EXPECT_NEAR(piece->transform()->localScale().x, 0.2f, 1e-3) << piece->name << " shrinks to 0.2 in 4 s";

  // The root has no collider left for the ray to hit, so the second tap has to be passed in
  // directly.
  prop->OnClick(NoHit());
  EXPECT_EQ(w.Plays("shot"), 1) << "a second tap is silent";
}

TEST(AnimatedTap, PlaysItsActionOnceAndGivesUpItsCollider) {
  TapWorld w;
  engine::GameObject* root = w.engine().CreateObject("Curtain");
  root->SetActive(false);
  root->transform()->SetPosition({2.5f, 1.6f, kZ});
  root->AddComponent<engine::BoxCollider>()->SetSize({0.1f, 2, 2});
  engine::GameObject* part = w.engine().CreateObject("Part", root->transform());
  auto* anim = root->AddComponent<engine::Animator>();
  anim->controller = "Animations/PropAction";
  root->AddComponent<game::Animated>();
  engine::ui::Canvas* hint = w.Hint(root);
  // Stands at x 3.2, behind the curtain at 2.5, and counts the taps that get past it.
  auto* behind = w.Pane("Behind", 3.2f)->AddComponent<Backstop>();
  root->SetActive(true);
  w.Step();

  w.TapCentre();
  EXPECT_EQ(w.Plays("shot"), 1);
  EXPECT_FALSE(hint->enabled());
  // Switched off but still on the object, unlike the crate's collider, which is removed.
  EXPECT_FALSE(root->GetComponent<engine::BoxCollider>()->enabled());
  w.RunFor(1.0f);
  EXPECT_NEAR(part->transform()->localScale().x, 0.12f, 0.01f) << "the action played";
  w.TapCentre();
  // One click after two taps: the curtain stopped the first and let the second through.
  EXPECT_EQ(behind->clicks, 1) << "the next tap goes through the used prop";
  EXPECT_EQ(w.Plays("shot"), 1);
}

}  // namespace
}  // namespace world_test
