// The publisher hub: start-up, a second copy, the game brackets.
#include "game/core/bx_manager.hpp"

#include <gtest/gtest.h>

#include "engine/assets/resources.hpp"
#include "engine/core/game_object.hpp"
#include "game/core/bx_config.hpp"
#include "game/core/probes.hpp"
#include "game/core/spine_world.hpp"

using game::BXManager;
using spine_test::ProbeService;
using spine_test::World;

TEST(BXManagerStartup, BootCreatesOneHubKeptAcrossSceneLoads) {
  World w;
  w.Boot();
  ASSERT_TRUE(BXManager::instance);
  EXPECT_TRUE(w.log.Contains("[Sundrel] BXManager : Initialize !"));
  EXPECT_EQ(game::BaseManager::BXMANAGER.get(), BXManager::instance.get());
  EXPECT_EQ(BXManager::instance->gameObject()->scene(), w.engine->dontDestroyOnLoadScene());
  EXPECT_EQ(w.engine->activeScene(), nullptr) << "the boot leaves no placeholder scene behind";
  BXManager* hub = BXManager::instance.get();
  w.LoadMain();
  w.Frames(2);
  w.engine->LoadScene("Main");  // a single-mode reload of the main scene
  w.Frames(2);
  EXPECT_EQ(BXManager::instance.get(), hub);
  ASSERT_TRUE(hub->bxConfig);
  EXPECT_TRUE(BXManager::IsTestBuild()) << "developer builds keep the debug switches";
  EXPECT_EQ(hub->bxConfig->activeLogs, 1);
  EXPECT_TRUE(hub->bxConfig->ABDebugLog);
}

TEST(BXManagerStartup, SecondHubDestroysItselfBeforeItsServicesWake) {
  World w;
  ProbeService::awakes = 0;
  w.Boot();
  BXManager* first = BXManager::instance.get();
  ASSERT_TRUE(first);
  EXPECT_EQ(ProbeService::awakes, 1);
  w.LoadMain();
  // A hub template placed in a scene as well.
  engine::GameObject* second = w.engine->Instantiate(w.engine->resources().LoadTemplate("BXManager"));
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->activeSelf()) << "the copy shuts itself off at once";
  EXPECT_EQ(ProbeService::awakes, 1) << "the copy's services never register";
  w.Frames(1);
  EXPECT_EQ(BXManager::instance.get(), first);
  EXPECT_EQ(game::BaseManager::BXMANAGER.get(), first);
  EXPECT_EQ(game::BXBehaviour::BXMANAGER.get(), first);
  EXPECT_EQ(w.engine->FindObjectsOfType<BXManager>(true).size(), 1u) << "only the first survives";
  EXPECT_EQ(w.log.Count("[Sundrel] BXManager : Initialize !"), 1);
}

TEST(BXManagerGames, StartedAndFinishedAreCountedOncePerLevel) {
  World w;
  w.Boot();
  BXManager* hub = BXManager::instance.get();
  ASSERT_TRUE(hub);
  hub->OnGameFinished(true, 0);
  EXPECT_FALSE(hub->HasGameStarted()) << "finishing without a start changes nothing";
  hub->OnGameStarted(3);
  hub->OnGameStarted(3);
  EXPECT_TRUE(hub->HasGameStarted());
  hub->OnGameFinished(false, 0);
  EXPECT_FALSE(hub->HasGameStarted());
}

TEST(BXManagerDestroy, ServicesGetTheHookOnlyOutsideShutdown) {
  ProbeService::destroyedNotQuitting = 0;
  {
    World w;
    w.Boot();
  }
  EXPECT_EQ(ProbeService::destroyedNotQuitting, 0);
  {
    World w;
    w.Boot();
    engine::Destroy(BXManager::instance->gameObject());
    w.Frames(1);
    EXPECT_EQ(ProbeService::destroyedNotQuitting, 1);
  }
}
