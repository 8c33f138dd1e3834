// Shared references, timed callbacks and the destruction hook of the component base.
#include "game/core/bx_behaviour.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "game/content/resources_manager.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/game.hpp"
#include "game/core/probes.hpp"
#include "game/core/spine_world.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/cam.hpp"
#include "game/seeker/player.hpp"

using game::BXBehaviour;
using spine_test::ProbeBehaviour;
using spine_test::World;

// Loading the main scene is enough to fill the shared statics: the test assigns none of them
// itself.
TEST(BXBehaviourDiscovery, MainSceneFillsAllSixIncludingInactiveObjects) {
  World w;
  w.Boot();
  w.LoadMain();
  ASSERT_TRUE(BXBehaviour::GAME) << "the controller is a root of the main scene";
  EXPECT_TRUE(BXBehaviour::DATAMANAGER);
  EXPECT_TRUE(BXBehaviour::RESOURCESMANAGER);
  EXPECT_TRUE(BXBehaviour::PLAYER);
  ASSERT_TRUE(BXBehaviour::CAM) << "the camera object starts inactive and must still be found";
  EXPECT_FALSE(BXBehaviour::CAM->gameObject()->activeSelf());
  EXPECT_EQ(BXBehaviour::BXMANAGER.get(), game::BXManager::instance.get());
  EXPECT_EQ(BXBehaviour::game(), BXBehaviour::GAME.get()) << "accessors only return the statics";
}

// The map scene holds a second camera and controller as decoys. References that are already set
// must survive its arrival, while the hub is assigned again whenever a component is created.
TEST(BXBehaviourDiscovery, MapSceneComponentsOnlyRefreshTheHub) {
  World w;
  w.Boot();
  w.LoadMain();
  game::Cam* mainCam = BXBehaviour::CAM.get();
  game::Game* mainGame = BXBehaviour::GAME.get();
  ASSERT_TRUE(mainCam && mainGame);
  BXBehaviour::BXMANAGER.reset();  // must come back from the next creation alone
  auto op = w.engine->LoadSceneAsync("Maps/Probe");
  ASSERT_TRUE(w.Until([&] { return op->isDone(); }));
  ASSERT_TRUE(op->succeeded()) << op->error();
  auto* probe = w.engine->FindObjectOfType<ProbeBehaviour>();
  ASSERT_TRUE(probe);
  // The probe stored these references during its own Awake, so they show what a map component sees
  // at that moment and not what was filled in later.
  EXPECT_EQ(probe->hubAtAwake.get(), game::BXManager::instance.get()) << "BXMANAGER is refreshed on every creation";
  EXPECT_EQ(probe->camAtAwake.get(), mainCam) << "the map's decoy camera must not replace the main one";
  EXPECT_EQ(BXBehaviour::GAME.get(), mainGame) << "the map's inactive decoy controller must not replace GAME";
}

TEST(BXBehaviourDiscovery, OnlyTheActiveSceneIsSearched) {
  // A main scene without a camera: a map scene that has one is loaded additively, yet CAM stays
  // empty because the active scene (the main one) is the only one searched.
  World w;
  w.Boot();
  w.engine->LoadScene("Main");
  // Removed immediately and not at the end of the frame, so no search during the following load
  // can still find the main camera.
  for (engine::GameObject* root : w.engine->activeScene()->GetRootGameObjects())
    if (root->name == "Camera") engine::DestroyImmediate(root);
  // Emptied so that the probe's creation has a reason to search again; a reference that is still
  // set would prove nothing about where the search looks.
  BXBehaviour::CAM.reset();
  auto op = w.engine->LoadSceneAsync("Maps/Probe");
  ASSERT_TRUE(w.Until([&] { return op->isDone(); }));
  auto* probe = w.engine->FindObjectOfType<ProbeBehaviour>();
  ASSERT_TRUE(probe);
  EXPECT_FALSE(probe->camAtAwake) << "the decoy camera lives in the map scene, not the active one";
  EXPECT_TRUE(probe->gameAtAwake);
}

// Even a delay of 0 goes through the frame loop, so the caller can finish its own work before the
// callback runs.
TEST(BXBehaviourInvokeCallback, ZeroDelayWaitsForTheNextFrame) {
  World w;
  engine::GameObject* go = w.engine->CreateObject("Probe");
  auto* p = go->AddComponent<ProbeBehaviour>();
  int calls = 0;
  EXPECT_TRUE(p->InvokeCallback(0, [&] { ++calls; }));
  EXPECT_EQ(calls, 0) << "never synchronous";
  w.Frames(1);
  EXPECT_EQ(calls, 1);
  w.Frames(3);
  EXPECT_EQ(calls, 1) << "runs once";
}

// Two equal waits that differ in the last argument, which chooses real time. The default frame is
// 1/60 s, so 60 frames are twice the wait. After the pause the game-time wait starts from zero: 29
// frames give 0.483 s and 31 give 0.517 s.
TEST(BXBehaviourInvokeCallback, TimeScaleZeroStopsGameTimeButNotRealTime) {
  World w;
  auto* p = w.engine->CreateObject("Probe")->AddComponent<ProbeBehaviour>();
  bool gameTime = false, realTime = false;
  p->InvokeCallback(
      0.5f, [&] { gameTime = true; }, false);
  p->InvokeCallback(
      0.5f, [&] { realTime = true; }, true);
  engine::Time::SetTimeScale(0);
  w.Frames(60);  // one real second
  EXPECT_TRUE(realTime) << "a real-time wait goes on while the game is paused";
  EXPECT_FALSE(gameTime) << "a game-time wait is frozen at time scale 0";
  engine::Time::SetTimeScale(1);
  w.Frames(29);
  EXPECT_FALSE(gameTime) << "0.483 s of game time so far";
  w.Frames(2);
  EXPECT_TRUE(gameTime);
}

// A loses its callback by being switched off and B by being destroyed, each before the 0.1 s are
// over.
TEST(BXBehaviourInvokeCallback, DiesWithDeactivationOrDestruction) {
  World w;
  engine::GameObject* a = w.engine->CreateObject("A");
  engine::GameObject* b = w.engine->CreateObject("B");
  auto* pa = a->AddComponent<ProbeBehaviour>();
  auto* pb = b->AddComponent<ProbeBehaviour>();
  int calls = 0;
  pa->InvokeCallback(0.1f, [&] { ++calls; });
  pb->InvokeCallback(0.1f, [&] { ++calls; });
  a->SetActive(false);
  engine::Destroy(b);
  w.Frames(1);
  // Switching A back on does not revive its callback: the 30 frames that follow are 0.5 s, five
  // times the delay, and the count stays at zero.
  a->SetActive(true);
  w.Frames(30);
  EXPECT_EQ(calls, 0);
}

TEST(BXBehaviourDestroy, HookRunsOnDestroyButNotAtShutdown) {
  // The counter is static and outlives every world, so it has to start from zero whatever ran
  // before.
  ProbeBehaviour::destroyedNotQuitting = 0;
  {
    World w;
    engine::GameObject* a = w.engine->CreateObject("A");
    a->AddComponent<ProbeBehaviour>();
    w.engine->CreateObject("B")->AddComponent<ProbeBehaviour>();
    // A goes while the engine is still running and counts once. B is left for the end of the
    // scope, where the world shuts down and the count must not move.
    engine::Destroy(a);
    w.Frames(1);
    EXPECT_EQ(ProbeBehaviour::destroyedNotQuitting, 1);
  }
  EXPECT_EQ(ProbeBehaviour::destroyedNotQuitting, 1) << "B was destroyed by the shutdown: no hook";
}

TEST(BXBehaviourScreenScale, ReferenceResolutionIsOne) {
  World w;
  EXPECT_FLOAT_EQ(BXBehaviour::ScreenScaleW(), 1.0f);
  // Half the reference width and twice the reference height: 624 / 1248 = 0.5 and 5376 / 2688 = 2.
  // The opposite changes show that each scale depends on its own side of the screen, and that the
  // size is read at the time of the call.
  w.engine->SetScreenSize(624, 5376);
  EXPECT_FLOAT_EQ(BXBehaviour::ScreenScaleW(), 0.5f);
  EXPECT_FLOAT_EQ(BXBehaviour::ScreenScaleH(), 2.0f);
}
