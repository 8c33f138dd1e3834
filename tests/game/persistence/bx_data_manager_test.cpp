/*
 * Runs BXDataManager in a started ServiceHub and compares what its getters return with what lands
 * in the preference store, where each name carries a trailing 1. Finishing a level also reports to
 * the mmp and analytics services, whose recorded output is read back. Each test has its own hub;
 * the timestamp test alone names a data directory, because it needs a second run to find what the
 * first one stored.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "../services/service_hub_fixture.hpp"

using game::BXDataManager;
using testhub::Options;
using testhub::ServiceHub;
namespace fs = std::filesystem;

namespace {

// After the defaults, each setter is checked through the raw store. One toggle leaves vibration
// and sound effects at 0, two bring music back to 1, and a launch count set to 7 and then
// incremented reads 8.
TEST(BXDataManager, FreshDefaultsAndFullKeys) {
  ServiceHub h;
  h.Start();
  BXDataManager* d = h.data;
  EXPECT_TRUE(d->GetVibration());
  EXPECT_TRUE(d->GetSoundEffect());
  EXPECT_TRUE(d->GetSoundMusic());
  EXPECT_EQ(d->GetPlayerGameCount(), 0);
  EXPECT_EQ(d->GetLevelPlayed(), 0);
  EXPECT_EQ(d->GetLevelWon(), 0);
  EXPECT_EQ(d->GetInterstitialsNb(), 0);
  EXPECT_EQ(d->GetRewardedsNb(), 0);
  EXPECT_TRUE(d->GetLumaPeakRevenue().empty());
  EXPECT_TRUE(d->GetGdprAds());
  EXPECT_TRUE(d->GetGdprAnalytics());
  EXPECT_FALSE(d->HasPlayerSample());
  EXPECT_EQ(d->GetPlayerSample(), "");
  EXPECT_EQ(d->GetAdvertisingId(), "");
  EXPECT_FALSE(d->GetIosConsentFlowShown());

  d->ToggleVibration();
  d->ToggleSoundEffect();
  d->ToggleSoundMusic();
  d->ToggleSoundMusic();
  d->IncrementPlayerGameCount();
  d->SetPlayerLaunchCount(7);
  d->IncrementPlayerLaunchCount();
  d->SetGdprAds(false);
  d->SetPlayerSample("B");
  d->SetAdvertisingId("abc");
  d->SetIosConsentFlowShown();
  d->SetLanguage("FR");
  auto& p = h.e->prefs();
  struct Case {
    const char* key;
    int value;
  } ints[] = {{"VIBRATION1", 0},
              {"SOUNDEFFECT1", 0},
              {"SOUNDMUSIC1", 1},
              {"BX_PLAYER_GAME_COUNT1", 1},
              {"BX_PLAYER_LAUNCH_COUNT1", 8},
              {"GDPR_ADS1", 0},
              {"IOS_CONSENT_SHOWN1", 1}};
  for (const auto& c : ints) {
    EXPECT_EQ(p.KindOf(c.key), engine::PrefStore::Kind::Int) << c.key;
    // The fallback -99 matches none of the expected values, so a missing key cannot pass for a
    // stored 0.
    EXPECT_EQ(p.GetInt(c.key, -99), c.value) << c.key;
  }
  EXPECT_EQ(p.GetString("BX_PLAYER_SAMPLE1"), "B");
  EXPECT_EQ(p.GetString("ADVERTISING_ID1"), "abc");
  EXPECT_EQ(p.GetString("LANGUAGE1"), "FR");
  EXPECT_TRUE(p.HasKey("TIMESTAMP1"));
  d->DeletePlayerSample();
  EXPECT_FALSE(p.HasKey("BX_PLAYER_SAMPLE1"));
  // Since 2 counts as off, the toggle below must go to 1 and not to 0.
  p.SetInt("VIBRATION1", 2);
  EXPECT_FALSE(d->GetVibration()) << "only 1 is on";
  d->ToggleVibration();
  EXPECT_EQ(p.GetInt("VIBRATION1"), 1) << "a toggle from off stores 1";
}

TEST(BXDataManager, TimestampIsWrittenOnceAtTheFirstRun) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("peekaboo-bx-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Options o;
  o.dataDir = dir.string();
  int first = 0;
  {
    // The inner scope destroys the first hub before the second one opens the same directory.
    ServiceHub h(o);
    const int before = BXDataManager::GetTimestamp();
    h.Start();
    first = h.e->prefs().GetInt("TIMESTAMP1");
    EXPECT_GE(first, before);
    EXPECT_LE(first, BXDataManager::GetTimestamp());
    EXPECT_GE(h.data->GetDiffTimestamp(), 0);
    h.e->prefs().SetInt("TIMESTAMP1", first - 100);  // as if the first run was 100 s ago
    h.Frames(1);
  }
  ServiceHub h(o);
  h.Start();
  // The stamp was moved back by 100 s, so a second start that wrote it again would give a larger
  // number here.
  EXPECT_EQ(h.e->prefs().GetInt("TIMESTAMP1"), first - 100);
  EXPECT_GE(h.data->GetDiffTimestamp(), 100);
  fs::remove_all(dir);
}

// The flag says whether the level was won: both calls count as played, the second alone as won.
// The mmp list is compared whole, so an extra or repeated event fails too.
TEST(BXDataManager, FinishedLevelsAreCountedAndReported) {
  ServiceHub h;
  h.Start();
  h.data->IncrementLevelPlayed(false);
  h.data->IncrementLevelPlayed(true);
  EXPECT_EQ(h.data->GetLevelPlayed(), 2);
  EXPECT_EQ(h.data->GetLevelWon(), 1);
  EXPECT_EQ(h.mmp->sentInternal(), (std::vector<std::string>{"bx_1_level_played", "bx_1_level_reached"}));
  int finished = 0;
  for (const auto& line : h.analytics->linesInternal()) {
    auto j = nlohmann::json::parse(line);
    if (j["event"] == "bx_level_finished") ++finished;
  }
  EXPECT_EQ(finished, 2);

  // Without analytics consent nothing is written.
  h.data->SetGdprAnalytics(false);
  // Earlier lines stay in the list, so the test compares its length before and after instead of
  // expecting it to be empty.
  const size_t lines = h.analytics->linesInternal().size();
  h.data->IncrementLevelPlayed(true);
  EXPECT_EQ(h.analytics->linesInternal().size(), lines);
}

TEST(BXDataManager, RevenueTableRoundTripsAsJson) {
  ServiceHub h;
  h.Start();
  h.data->SetLumaPeakRevenue({{"INTERSTITIALnetFR", 0.00003}, {"REWARDEDnetUS", 0.5}});
  auto back = h.data->GetLumaPeakRevenue();
  // This must stop the test on a wrong size, because indexing the map below would quietly insert a
  // missing key.
  ASSERT_EQ(back.size(), 2u);
  EXPECT_DOUBLE_EQ(back["INTERSTITIALnetFR"], 0.00003);
  EXPECT_DOUBLE_EQ(back["REWARDEDnetUS"], 0.5);
  EXPECT_EQ(h.e->prefs().GetString("LUMAPEAK_REVENUE1").front(), '{');
  h.e->prefs().SetString("LUMAPEAK_REVENUE1", "[oops");
  EXPECT_TRUE(h.data->GetLumaPeakRevenue().empty());
}

// Adding 1 to INT_MAX is undefined for a signed int, so the counters must check before they add.
// Bumping twice shows that the value stays put.
TEST(BXDataManager, CountersAtTheIntegerLimitStayThere) {
  ServiceHub h;
  h.Start();
  BXDataManager* d = h.data;
  auto& p = h.e->prefs();
  struct Counter {
    const char* key;
    void (*bump)(BXDataManager&);
  } counters[] = {
      {"BX_PLAYER_LAUNCH_COUNT1", [](BXDataManager& x) { x.IncrementPlayerLaunchCount(); }},
      {"BX_PLAYER_GAME_COUNT1", [](BXDataManager& x) { x.IncrementPlayerGameCount(); }},
      {"LEVEL_PLAYED1", [](BXDataManager& x) { x.IncrementLevelPlayed(false); }},
      {"LEVEL_WON1", [](BXDataManager& x) { x.IncrementLevelPlayed(true); }},
      {"INTERSTITIALS_NB1", [](BXDataManager& x) { x.IncrementInterstitialsNb(); }},
      {"REWARDEDS_NB1", [](BXDataManager& x) { x.IncrementRewardedsNb(); }},
  };
  for (const Counter& c : counters) {
    p.SetInt(c.key, INT_MAX);
    c.bump(*d);
    c.bump(*d);
    EXPECT_EQ(p.GetInt(c.key), INT_MAX) << c.key;
  }
  // The current time minus INT_MIN is larger than an int can hold, so the difference has to be
  // clamped.
  p.SetInt("TIMESTAMP1", INT_MIN);
  EXPECT_EQ(d->GetDiffTimestamp(), INT_MAX) << "held, not wrapped";
}

}  // namespace
