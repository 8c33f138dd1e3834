/*
 * Loads a small scene from JSON and checks how TweenAnimation components move their transforms.
 * The fixture writes the scene into a temporary resources folder, builds an engine on that folder
 * and loads it, so its tests start from the same three objects. Time then advances through Step in
 * frames of 0.125 s, which makes the linear values exact fractions. The last test builds its own
 * engine, because it loads scenes whose fields hold unknown names.
 */
#include "engine/anim/tween_animation.hpp"

#include <gtest/gtest.h>

#include "anim_fixture.hpp"
#include "engine/assets/assets_system.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"

using namespace engine;

namespace {

// A dog bobbing up and down for ever, and a fan blade that turns once after a delay.
const char* kScene = R"({"objects": [
  {"id": 1, "name": "Dog", "position": [0, 2, 0], "components": [
    {"type": "TweenAnimation", "fields": {"kind": "LocalMove", "endValue": [0, 1, 0], "relative": true,
      "duration": 0.5, "ease": "Linear", "loops": -1, "loopType": "Yoyo"}}]},
  {"id": 2, "name": "Fan", "children": [{"id": 3, "name": "Blade"}], "components": [
    {"type": "TweenAnimation", "fields": {"kind": "LocalRotate", "target": {"ref": 3}, "endValue": [0, 0, 90],
      "duration": 0.25, "delay": 0.25, "ease": "linear"}}]},
  {"id": 4, "name": "Idle", "components": [
    {"type": "TweenAnimation", "fields": {"kind": "Scale", "endValue": [2, 2, 2], "autoPlay": false}}]}
]})";

class TweenAnimationTest : public anim_test::EngineFixture {
 protected:
  void SetUp() override {
    // The file must be on disk before LoadScene looks for it. The fatal assertion keeps the test
    // bodies from running on a scene that failed to load.
    res.Write("Scenes/Yard.json", kScene);
    MakeEngine(res.root());
    ASSERT_NE(engine->LoadScene("Yard"), nullptr);
  }
  float DogY() const { return engine->Find("Dog")->transform()->localPosition().y; }
  anim_test::TempResources res;
};

TEST_F(TweenAnimationTest, PlaysOnStartFromTheSceneFileSettings) {
  Step(2);  // 0.25 s
  // Half of the 0.5 s way up adds half of the relative 1 to the start at y = 2.
  EXPECT_NEAR(DogY(), 2.5f, 1e-5f);
  Step(6);  // 1.0 s: up and back down once
  EXPECT_NEAR(DogY(), 2.0f, 1e-5f);
  Transform* blade = engine->Find("Fan")->transform()->Find("Blade");
  // The blade waits 0.25 s and turns for 0.25 s, so it has been still since 0.5 s.
  anim_test::ExpectAngles(blade->localEulerAngles(), {0, 0, 90}, 0.05f, "delayed blade turn, on the target");
  EXPECT_EQ(engine->Find("Fan")->transform()->localEulerAngles(), Vec3(0, 0, 0));
  EXPECT_EQ(engine->Find("Idle")->transform()->localScale(), Vec3(1, 1, 1)) << "autoPlay off";
  engine->Find("Idle")->GetComponent<TweenAnimation>()->Play();
  // The scene gives Idle no duration, so this needs the component's default to end within 1 s.
  Step(8);
  EXPECT_EQ(engine->Find("Idle")->transform()->localScale(), Vec3(2, 2, 2));
}

TEST_F(TweenAnimationTest, RewindLeavesItPausedAtTheStartAndPlayResumes) {
  auto* anim = engine->Find("Dog")->GetComponent<TweenAnimation>();
  Step(3);
  EXPECT_NEAR(DogY(), 2.75f, 1e-5f);
  anim->Rewind();
  EXPECT_NEAR(DogY(), 2.0f, 1e-5f);
  EXPECT_FALSE(anim->IsPlaying());
  Step(4);
  EXPECT_NEAR(DogY(), 2.0f, 1e-5f);
  anim->Play();
  Step(1);
  // One frame is a quarter of the way up, so play resumed from the start and not from 2.75.
  EXPECT_NEAR(DogY(), 2.25f, 1e-5f);
  // A completed one-shot stays, so it can be replayed.
  auto* fan = engine->Find("Fan")->GetComponent<TweenAnimation>();
  Step(8);
  EXPECT_TRUE(fan->tween().IsComplete());
  fan->Restart();
  Transform* blade = engine->Find("Fan")->transform()->Find("Blade");
  anim_test::ExpectAngles(blade->localEulerAngles(), {0, 0, 0}, 0.05f, "restarted from the start");
}

TEST_F(TweenAnimationTest, ARewindBeforeStartKeepsItFromPlaying) {
  GameObject* original = engine->Find("Dog");
  GameObject* copy = engine->Instantiate(original);
  copy->GetComponent<TweenAnimation>()->Rewind();  // same frame as its creation: not started yet
  // A playing copy would be at the top of its bob, y = 1, after four frames.
  copy->transform()->SetLocalPosition({7, 0, 0});
  Step(4);
  EXPECT_EQ(copy->transform()->localPosition(), Vec3(7, 0, 0));
  EXPECT_FALSE(copy->GetComponent<TweenAnimation>()->IsPlaying());
}

TEST_F(TweenAnimationTest, PausesWhileDisabledAndDiesWithItsObject) {
  auto* anim = engine->Find("Dog")->GetComponent<TweenAnimation>();
  Step(1);
  anim->SetEnabled(false);
  Step(2);
  EXPECT_NEAR(DogY(), 2.25f, 1e-5f);
  anim->SetEnabled(true);
  Step(1);
  EXPECT_NEAR(DogY(), 2.5f, 1e-5f);
  // Compared as a difference, since the fan's finished tween is kept as well.
  const int before = Tween::ActiveCount();
  engine->Destroy(engine->Find("Dog"));
  Step(2);
  EXPECT_EQ(Tween::ActiveCount(), before - 1);
}

TEST(TweenAnimationFile, BadEaseOrKindIsReportedWithTheField) {
  anim_test::TempResources res;
  res.Write("Scenes/Bad.json", R"({"objects": [{"id": 1, "name": "X", "components": [
    {"type": "TweenAnimation", "fields": {"ease": "Wobbly"}}]}]})");
  res.Write("Scenes/Odd.json", R"({"objects": [{"id": 1, "name": "Y", "components": [
    {"type": "TweenAnimation", "fields": {"kind": "Spin"}}]}]})");
  EngineConfig config;
  config.resourcesDir = res.root();
  Engine e(config);
  engine::AssetsSystem::Install(e);
  engine::InstallAnimSystems(e);
  LogCapture log;
  // An unknown ease makes the whole load fail, while an unknown kind further down still gives a
  // scene and is only logged.
  EXPECT_EQ(e.LoadScene("Bad"), nullptr);
  EXPECT_TRUE(log.Contains("ease")) << (log.lines().empty() ? "" : log.lines()[0].text);
  EXPECT_TRUE(log.Contains("Wobbly"));
  ASSERT_NE(e.LoadScene("Odd"), nullptr);
  e.Frame(0.1f);
  EXPECT_TRUE(log.Contains("unknown kind \"Spin\""));
}

}  // namespace
