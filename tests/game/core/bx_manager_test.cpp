// The publisher hub: start-up, a second copy, the game brackets.
#include "game/core/bx_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/game_object.hpp"
#include "game/core/bx_config.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/core/game.hpp"
#include "game/core/probes.hpp"
#include "game/core/spine_world.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/mmp_manager.hpp"

using game::BXManager;
using spine_test::ProbeService;
using spine_test::World;

// Starts a fresh World per run, calls Boot, then reads the hub through BXManager::instance; tests
// that need the main scene call LoadMain after Boot. Launch counts and the first timestamp live in
// the engine's preferences, so those tests either reuse one data folder across worlds or write the
// count before Boot. ProbeService counts in static fields that outlive a World, so a test resets a
// counter before relying on it.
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
  // The counter is static and still holds wake-ups from worlds built by earlier tests, so it must
  // be zeroed before Boot.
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
  // The copy is only switched off at first; this step lets its destruction finish, so the search
  // below finds one hub. The pointer to the copy must not be used after it.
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
  ASSERT_TRUE(hub && hub->dataManager);
  hub->OnGameFinished(true, 0);
  EXPECT_FALSE(hub->HasGameStarted()) << "finishing without a start changes nothing";
  EXPECT_EQ(hub->dataManager->GetLevelPlayed(), 0);
  hub->OnGameStarted(3);
  hub->OnGameStarted(3);
  EXPECT_TRUE(hub->HasGameStarted());
  EXPECT_EQ(hub->dataManager->GetPlayerGameCount(), 1) << "a level is counted once";
  // The first finish closes the open game; the second finds none open, so played and won both stay
  // at 1 instead of reaching 2.
  hub->OnGameFinished(true, 0);
  hub->OnGameFinished(true, 0);
  EXPECT_FALSE(hub->HasGameStarted());
  EXPECT_EQ(hub->dataManager->GetLevelPlayed(), 1);
  EXPECT_EQ(hub->dataManager->GetLevelWon(), 1);
}

namespace {
/// A fresh data folder per test, removed afterwards.
struct DataDir {
  explicit DataDir(const std::string& name)
      : path((std::filesystem::temp_directory_path() / ("peekaboo_spine_" + name)).string()) {
    // Clears what a run that ended before its destructor may have left; old preferences would
    // shift the launch counts.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~DataDir() { std::filesystem::remove_all(path); }
  std::string path;
};
}  // namespace

TEST(BXManagerLaunches, CountedAtEachStartWithTheFirstTimestampKept) {
  // Declared outside the loop so the folder outlives both worlds; the second one reads what the
  // first stored.
  DataDir dir("launches");
  int firstStamp = 0;
  for (int run = 1; run <= 2; ++run) {
    World w("core/world", 1, dir.path);
    w.Boot();
    BXManager* hub = BXManager::instance.get();
    ASSERT_TRUE(hub && hub->dataManager);
    w.Frames(1);
    EXPECT_EQ(hub->GetPlayerLaunchCount(), run);
    EXPECT_EQ(hub->IsFirstTimeAppLaunched(), run == 1);
    ASSERT_TRUE(w.engine->prefs().HasKey("TIMESTAMP1"));
    if (run == 1)
      firstStamp = w.engine->prefs().GetInt("TIMESTAMP1");
    else
      EXPECT_EQ(w.engine->prefs().GetInt("TIMESTAMP1"), firstStamp) << "the first run's time stays";
    EXPECT_EQ(w.engine->prefs().GetInt("BX_PLAYER_LAUNCH_COUNT1"), run);
  }
}

TEST(BXManagerLaunches, TheAttributionEventGoesOutOnlyOnTheTwentiethLaunch) {
  // The start adds one to the stored count: 18 becomes launch 19 and sends nothing, 19 becomes 20
  // and sends the event, 20 becomes 21 and sends nothing.
  for (int before : {18, 19, 20}) {
    World w;
    // Must be written before Boot, since the count is raised during the hub's start.
    w.engine->prefs().SetInt("BX_PLAYER_LAUNCH_COUNT1", before);
    w.Boot();
    w.Frames(3);
    BXManager* hub = BXManager::instance.get();
    ASSERT_TRUE(hub && hub->mmpManager);
    const auto& sent = hub->mmpManager->sentInternal();
    const bool has = std::find(sent.begin(), sent.end(), "20_game_launch") != sent.end();
    EXPECT_EQ(has, before + 1 == 20) << "launch " << before + 1;
  }
}

TEST(BXManagerGames, TheControllerSetsTheInterstitialPauseOverrideAtItsStart) {
  World w;
  w.Boot();
  w.LoadMain();
  ASSERT_TRUE(BXManager::instance->adsManager);
  w.Frames(1);
  EXPECT_FLOAT_EQ(BXManager::instance->adsManager->delayInterstitialOverride, 20.0f);
  EXPECT_EQ(game::Game::GameState, game::Game::States::Home);
}

TEST(BXManagerDestroy, ServicesGetTheHookOnlyOutsideShutdown) {
  // Zeroed once for both blocks: leaving the first scope tears the whole world down and must add
  // nothing, so the 1 at the end comes from the explicit Destroy alone.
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
    // Destruction is completed by the frame step, so the hook is checked after it and while the
    // engine is still running.
    w.Frames(1);
    EXPECT_EQ(ProbeService::destroyedNotQuitting, 1);
  }
}
