#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "service_hub_fixture.hpp"

using game::AdsManager;
using testhub::kDt;
using testhub::ServiceHub;

namespace {

/// An advertising SDK with adverts always loaded; it only counts what it was asked.
struct FakeMediation : game::AdsMediation {
  bool interstitialReady = true;
  bool rewardedReady = true;
  int interstitialShows = 0, rewardedShows = 0, interstitialLoads = 0, rewardedLoads = 0;
  bool IsInterstitialReady(const std::string& unit) override { return !unit.empty() && interstitialReady; }
  void LoadInterstitial(const std::string&) override { ++interstitialLoads; }
  void ShowInterstitial(const std::string&) override { ++interstitialShows; }
  bool IsRewardedAdReady(const std::string& unit) override { return !unit.empty() && rewardedReady; }
  void LoadRewardedAd(const std::string&) override { ++rewardedLoads; }
  void ShowRewardedAd(const std::string&) override { ++rewardedShows; }
};

/// The hub with both formats configured and the fake SDK attached; no interstitial pause.
struct AdsWithSdk {
  ServiceHub h;
  FakeMediation sdk;
  AdsManager* ads;
  explicit AdsWithSdk(float pause = 0, testhub::Options o = {}) : h(o), ads(h.ads) {
    h.config->AndroidInterstitial = "inter-unit";
    h.config->AndroidRewarded = "rewarded-unit";
    ads->delayInterstitialOverride = pause;
    h.Start();
    ads->AttachMediationInternal(&sdk);
  }
};

TEST(AdsRequests, FreshManagerFallsThroughAtOnce) {
  engine::LogCapture log;
  ServiceHub h;
  h.Start();
  AdsManager* ads = h.ads;
  EXPECT_TRUE(log.Contains("[Sundrel][CONFIG]"));
  EXPECT_TRUE(log.Contains("[Ads] not init"));
  EXPECT_FALSE(ads->rewardedVisible());
  EXPECT_FALSE(ads->interstitialVisible());
  EXPECT_FALSE(ads->IsInterstitialOrRewardedVisible());
  EXPECT_FLOAT_EQ(ads->delayInterstitialOverride, -1);
  EXPECT_FALSE(ads->canDisplayInterstitialInternal());

  int ran = 0;
  EXPECT_FALSE(ads->ShowInterstitial([&] { ++ran; }, -1, false));
  EXPECT_EQ(ran, 1) << "the continuation runs inside the request";
  EXPECT_TRUE(ads->canDisplayInterstitialInternal()) << "the first request arms the next ones";
  EXPECT_FALSE(ads->ShowInterstitial([&] { ++ran; }, -1, true));
  EXPECT_EQ(ran, 2) << "without an SDK nothing is ever shown";
  EXPECT_FALSE(ads->ShowInterstitial(nullptr, -1, false)) << "an empty continuation is fine";

  std::vector<bool> results;
  EXPECT_FALSE(ads->ShowRewarded([&](bool ok) { results.push_back(ok); }));
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(ads->IsRewardBasedVideo());
  ads->SetDelayInterstitial(99);
  EXPECT_FLOAT_EQ(ads->delayInterstitial(), 0) << "the setter has no effect";
}

TEST(AdsRequests, FirstInterstitialNeverShowsEvenWhenLoaded) {
  AdsWithSdk a;
  EXPECT_TRUE(a.ads->isEnableInterstitialInternal());
  EXPECT_FLOAT_EQ(a.ads->delayInterstitial(), 0);
  int ran = 0;
  EXPECT_FALSE(a.ads->ShowInterstitial([&] { ++ran; }, -1, false));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(a.sdk.interstitialShows, 0);

  EXPECT_TRUE(a.ads->ShowInterstitial([&] { ++ran; }, -1, false));
  EXPECT_EQ(ran, 1) << "shown: the continuation waits for the close";
  EXPECT_EQ(a.sdk.interstitialShows, 1);

  a.ads->OnInterstitialDisplayedEvent();
  EXPECT_TRUE(a.ads->interstitialVisible());
  EXPECT_TRUE(a.ads->IsInterstitialOrRewardedVisible());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "game time stops under the advert";
  a.ads->OnInterstitialHiddenEvent();
  EXPECT_FALSE(a.ads->interstitialVisible());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(a.h.data->GetInterstitialsNb(), 1);
}

TEST(AdsRequests, ForceSkipsOnlyThePause) {
  AdsWithSdk a(20);
  EXPECT_FLOAT_EQ(a.ads->delayInterstitial(), 20) << "the pause starts when interstitials are set up";
  int ran = 0;
  EXPECT_FALSE(a.ads->ShowInterstitial([&] { ++ran; }, -1, true)) << "forcing does not skip the arming";
  EXPECT_FALSE(a.ads->IsInterstitial(false)) << "pause running";
  EXPECT_TRUE(a.ads->IsInterstitial(true));

  a.h.rate->SetOpenInternal(true);
  EXPECT_FALSE(a.ads->IsInterstitial(true)) << "never over the rating prompt";
  a.h.rate->SetOpenInternal(false);
  a.sdk.interstitialReady = false;
  EXPECT_FALSE(a.ads->IsInterstitial(true)) << "nothing loaded";
  a.sdk.interstitialReady = true;
  EXPECT_TRUE(a.ads->ShowInterstitial([&] { ++ran; }, -1, true));
  EXPECT_EQ(ran, 1);
}

TEST(AdsRequests, DisabledFormatNeverAsksTheSdk) {
  ServiceHub h;
  h.config->AndroidRewarded = "rewarded-unit";  // interstitials not configured
  h.ads->delayInterstitialOverride = 0;
  h.Start();
  FakeMediation sdk;
  h.ads->AttachMediationInternal(&sdk);
  h.ads->ShowInterstitial(nullptr);
  EXPECT_FALSE(h.ads->IsInterstitial(true));
  EXPECT_TRUE(h.ads->IsRewardBasedVideo());
}

TEST(AdsRequests, PauseRunsInRealTime) {
  AdsWithSdk a(20);
  a.ads->ShowInterstitial(nullptr);
  engine::Time::SetTimeScale(0);
  a.h.Frames(60 * 19);
  EXPECT_FALSE(a.ads->IsInterstitial(false));
  a.h.Frames(61);
  EXPECT_TRUE(a.ads->IsInterstitial(false)) << "the pause ran out though game time was stopped";
  engine::Time::SetTimeScale(1);

  // Closing an interstitial restarts it.
  EXPECT_TRUE(a.ads->ShowInterstitial(nullptr));
  a.ads->OnInterstitialDisplayedEvent();
  a.ads->OnInterstitialHiddenEvent();
  EXPECT_FLOAT_EQ(a.ads->delayInterstitial(), 20);
  EXPECT_FALSE(a.ads->IsInterstitial(false));
}

TEST(AdsRequests, RewardedReportsWhetherTheRewardWasEarned) {
  AdsWithSdk a(20);
  a.h.rate->SetOpenInternal(true);  // neither the rating prompt, the pause nor the arming matter
  std::vector<bool> results;
  EXPECT_TRUE(a.ads->ShowRewarded([&](bool ok) { results.push_back(ok); }));
  EXPECT_TRUE(results.empty());
  a.ads->OnRewardedAdDisplayedEvent();
  EXPECT_TRUE(a.ads->rewardedVisible());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  a.ads->OnRewardedAdReceivedRewardEvent();
  a.ads->OnRewardedAdHiddenEvent();
  EXPECT_FALSE(a.ads->rewardedVisible());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

  EXPECT_TRUE(a.ads->ShowRewarded([&](bool ok) { results.push_back(ok); }));
  a.ads->OnRewardedAdDisplayedEvent();
  a.ads->OnRewardedAdHiddenEvent();  // closed early
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  EXPECT_EQ(a.h.data->GetRewardedsNb(), 2);

  a.sdk.rewardedReady = false;
  EXPECT_FALSE(a.ads->ShowRewarded([&](bool ok) { results.push_back(ok); }));
  EXPECT_EQ(results.back(), false);
  EXPECT_EQ(results.size(), 3u);
}

TEST(AdsRequests, RewardedCloseRestartsThePauseOnlyWhenAsked) {
  struct Case {
    bool configFlag;
    AdsManager::RewardedResetDelayOverride override;
    bool restarts;
  } cases[] = {{false, AdsManager::RewardedResetDelayOverride::NoOverride, false},
               {true, AdsManager::RewardedResetDelayOverride::NoOverride, true},
               {false, AdsManager::RewardedResetDelayOverride::True, true},
               {true, AdsManager::RewardedResetDelayOverride::False, true},
               {false, AdsManager::RewardedResetDelayOverride::False, false}};
  for (const auto& c : cases) {
    AdsWithSdk a(5);
    a.h.config->rewardedResetDelay = c.configFlag;
    a.ads->rewardedResetDelayOverride = c.override;
    a.h.Frames(6 * 60);
    ASSERT_LE(a.ads->delayInterstitial(), 0);
    a.ads->ShowRewarded(nullptr);
    a.ads->OnRewardedAdDisplayedEvent();
    a.ads->OnRewardedAdHiddenEvent();
    EXPECT_EQ(a.ads->delayInterstitial() > 0, c.restarts)
        << "flag " << c.configFlag << " override " << static_cast<int>(c.override);
  }
}

TEST(AdsRequests, AdvertsPauseTheMusicAndAreReportedLocally) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("peekaboo-ads-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    testhub::Options o;
    o.dataDir = dir.string();
    AdsWithSdk a(0, o);
    a.h.sound->PlayMusic("Music", 1);
    engine::AudioSource* music = a.h.sound->musicSourceInternal();
    ASSERT_TRUE(music && music->isPlaying());
    a.ads->ShowInterstitial(nullptr);
    a.ads->ShowInterstitial(nullptr);
    EXPECT_FALSE(music->isPlaying()) << "paused by the show request";
    a.ads->OnInterstitialDisplayedEvent();
    a.ads->OnInterstitialHiddenEvent();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(a.h.mmp->sentInternal(), std::vector<std::string>{"bx_1_interstitials_watched"});
  }
  std::ifstream in(dir / "analytics.jsonl");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("\"event\":\"interstitial_show\""), std::string::npos) << all;
  EXPECT_NE(all.find("\"event\":\"bx_1_interstitials_watched\""), std::string::npos) << all;
  for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
    auto line = nlohmann::json::parse(all.substr(start, end - start), nullptr, false);
    EXPECT_FALSE(line.is_discarded()) << "one JSON object per line";
  }
  fs::remove_all(dir);
}

TEST(AdsRequests, ContinuationMayAskAgain) {
  ServiceHub h;
  h.Start();
  int calls = 0;
  std::function<void(bool)> again = [&](bool) {
    if (++calls < 3) h.ads->ShowRewarded(again);
  };
  h.ads->ShowRewarded(again);
  EXPECT_EQ(calls, 3);
}

TEST(AdsRequests, PrivacyPageOpensWhenNoConsentScreenApplies) {
  ServiceHub h;
  h.Start();
  h.ads->DisplayGDPR();
  ASSERT_EQ(engine::Device::OpenedUrls().size(), 1u);
  EXPECT_EQ(engine::Device::OpenedUrls()[0], AdsManager::DATA_PRIVACY_URL);
  engine::LogCapture log;
  h.ads->HideBanner(false);
  EXPECT_TRUE(log.Contains("[Ads] not init"));
}

}  // namespace
