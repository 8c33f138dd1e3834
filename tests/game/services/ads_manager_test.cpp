/*
 * Exercises advert requests, the pause between interstitials, revenue sums, consent and the rating
 * prompt on a hub of game services. Some tests attach a counting SDK and play its part by sending
 * the displayed, reward and hidden events themselves; others run the platform's simulated SDKs,
 * where frames must pass for start-up, loading and closing. A request that cannot show returns
 * false and runs its continuation at once, while one that shows returns true and holds the
 * continuation until the advert closes or fails. The first interstitial request only arms later
 * ones, so many tests spend one before the request they measure.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/prefs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/sdk/header_bidding.hpp"
#include "engine/sdk/mediation_sdk.hpp"
#include "engine/sdk/rating_popup.hpp"
#include "engine/ui/button.hpp"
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
  // An empty unit is never ready, so a format without an identifier cannot look loaded by
  // accident, while the flag lets a test take a loaded advert away.
  bool IsInterstitialReady(const std::string& unit) override { return !unit.empty() && interstitialReady; }
  void LoadInterstitial(const std::string&) override { ++interstitialLoads; }
  // Showing only counts. No displayed or hidden event follows, so a shown advert stays pending
  // until the test sends those events.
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
  // The hub is declared first because the ads pointer is read from it in the initialiser list.
  explicit AdsWithSdk(float pause = 0, testhub::Options o = {}) : h(o), ads(h.ads) {
    h.config->AndroidInterstitial = "inter-unit";
    h.config->AndroidRewarded = "rewarded-unit";
    // The identifiers and the pause are in place before the hub starts and the SDK is attached,
    // since the formats are set up from them.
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
  // A rewarded request that cannot show still answers, with false, so the caller is told that
  // nothing was earned.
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
  // The advert is loaded and the pause is 0, so only the arming rule can explain this refusal.
  EXPECT_FALSE(a.ads->ShowInterstitial([&] { ++ran; }, -1, false));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(a.sdk.interstitialShows, 0);

  EXPECT_TRUE(a.ads->ShowInterstitial([&] { ++ran; }, -1, false));
  EXPECT_EQ(ran, 1) << "shown: the continuation waits for the close";
  EXPECT_EQ(a.sdk.interstitialShows, 1);

  // The test now acts as the SDK. The displayed event marks the advert visible and stops game
  // time; the hidden event undoes both, runs the waiting continuation, taking ran from 1 to 2, and
  // leaves one interstitial counted in the save data.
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

  // Each condition is switched alone and then put back, so each refusal has a single cause even
  // though the request is forced.
  a.h.rate->SetOpenInternal(true);
  EXPECT_FALSE(a.ads->IsInterstitial(true)) << "never over the rating prompt";
  a.h.rate->SetOpenInternal(false);
  a.sdk.interstitialReady = false;
  EXPECT_FALSE(a.ads->IsInterstitial(true)) << "nothing loaded";
  a.sdk.interstitialReady = true;
  EXPECT_TRUE(a.ads->ShowInterstitial([&] { ++ran; }, -1, true));
  // This is still the 1 from the arming request: the advert was shown and no hidden event was
  // sent, so its continuation is waiting.
  EXPECT_EQ(ran, 1);
}

TEST(AdsRequests, DisabledFormatNeverAsksTheSdk) {
  ServiceHub h;
  h.config->AndroidRewarded = "rewarded-unit";  // interstitials not configured
  h.ads->delayInterstitialOverride = 0;
  h.Start();
  FakeMediation sdk;
  h.ads->AttachMediationInternal(&sdk);
  // This spends the arming request, so the refusal below comes from the absent identifier and not
  // from the arming rule.
  h.ads->ShowInterstitial(nullptr);
  EXPECT_FALSE(h.ads->IsInterstitial(true));
  EXPECT_TRUE(h.ads->IsRewardBasedVideo());
}

TEST(AdsRequests, PauseRunsInRealTime) {
  AdsWithSdk a(20);
  a.ads->ShowInterstitial(nullptr);
  engine::Time::SetTimeScale(0);
  // At 60 frames a second this is 19 s, just short of the pause of 20 s; the 61 frames further
  // down bring the total to a little over 20 s.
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
  // The two closes differ only in this event: with it the request reports true, without it false.
  // The second result also shows that an earned reward does not carry over to the next advert.
  a.ads->OnRewardedAdReceivedRewardEvent();
  a.ads->OnRewardedAdHiddenEvent();
  EXPECT_FALSE(a.ads->rewardedVisible());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

  EXPECT_TRUE(a.ads->ShowRewarded([&](bool ok) { results.push_back(ok); }));
  a.ads->OnRewardedAdDisplayedEvent();
  a.ads->OnRewardedAdHiddenEvent();  // closed early
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  // An advert closed early counts as well, so the total covers displays and not earned rewards.
  EXPECT_EQ(a.h.data->GetRewardedsNb(), 2);

  a.sdk.rewardedReady = false;
  EXPECT_FALSE(a.ads->ShowRewarded([&](bool ok) { results.push_back(ok); }));
  EXPECT_EQ(results.back(), false);
  EXPECT_EQ(results.size(), 3u);
}

TEST(AdsRequests, RewardedCloseRestartsThePauseOnlyWhenAsked) {
  // The pause restarts when either the configuration flag or an override of True asks for it. An
  // override of False does not cancel a flag that is set, as the fourth row shows.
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
    // Six seconds outlast the 5 s pause, so a positive delay after the close can only come from a
    // restart.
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
  // The process id in the name keeps test runs going on at the same time out of each other's
  // directory; clearing it first removes leftovers from an earlier process with the same id.
  const fs::path dir = fs::temp_directory_path() / ("peekaboo-ads-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    // The hub lives in this inner scope, so it is gone before the log file is read below.
    testhub::Options o;
    o.dataDir = dir.string();
    AdsWithSdk a(0, o);
    a.h.sound->PlayMusic("Music", 1);
    engine::AudioSource* music = a.h.sound->musicSourceInternal();
    ASSERT_TRUE(music && music->isPlaying());
    // The first of these two requests arms and the second one shows.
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
  // Each pass takes the text up to the next newline, so a tail without one is not parsed. With
  // exceptions switched off, a bad line comes back as a discarded value and fails the check
  // instead of throwing.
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
  // The type is written out because the lambda passes itself on by name. Without an SDK each
  // request falls through at once, so the calls nest: the manager is entered again before the
  // outer request has returned, and the third call ends the chain.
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
  // The capture begins only here because Start() logs the same text; what it finds must come from
  // HideBanner.
  engine::LogCapture log;
  h.ads->HideBanner(false);
  EXPECT_TRUE(log.Contains("[Ads] not init"));
}

// ---------------------------------------------------------------- with the platform's SDKs

/// The hub with every format and header bidding configured, started on the platform's simulated
/// SDKs under a profile, run until the SDK has started.
struct AdsOnPlatform {
  ServiceHub h;
  explicit AdsOnPlatform(engine::sdk::AdProfile profile, float pause = 20, testhub::Options o = {}) : h(o) {
    h.config->AndroidInterstitial = "inter-unit";
    h.config->AndroidRewarded = "rewarded-unit";
    h.config->AndroidBanner = "banner-unit";
    h.config->hbAppId = "hb-app";
    h.config->hbInterstitial = "hb-inter";
    h.config->hbRewarded = "hb-rewarded";
    h.config->hbBanner = "hb-banner";
    h.config->BannerDisplayOnInit = true;
    h.ads->delayInterstitialOverride = pause;
    // The profile has to be chosen before Start(), which brings the SDK up under it.
    engine::sdk::MediationSdk::Of(*h.e).SetProfile(profile);
    h.Start();
    // Half a second is enough for a quick start. The Slow profile needs about 2 s, so tests that
    // use it run many more frames before their first request.
    h.Frames(30);
  }
  engine::sdk::MediationSdk& sdk() { return engine::sdk::MediationSdk::Of(*h.e); }
  engine::sdk::HeaderBidding& hb() { return engine::sdk::HeaderBidding::Of(*h.e); }
  AdsManager* ads() { return h.ads; }
};

TEST(AdsPlatform, StartsTheSdkAndBidsOnlyOnTheFirstLoadOfEachFormat) {
  AdsOnPlatform a(engine::sdk::AdProfile::None);
  EXPECT_TRUE(a.sdk().isInitialized());
  EXPECT_TRUE(a.sdk().sdkKeyValid()) << "the key is 86 letters, digits, '-' or '_'";
  EXPECT_EQ(std::string(AdsManager::SDK_KEY).size(), 86u);
  EXPECT_TRUE(a.ads()->isEnableBannerInternal());
  EXPECT_TRUE(a.ads()->isEnableInterstitialInternal());
  EXPECT_TRUE(a.ads()->isEnableRewardedInternal());
  EXPECT_TRUE(a.hb().isInitialized());
  EXPECT_EQ(a.hb().mediationNetwork(), engine::sdk::MediationSdk::kPlatformName);
  EXPECT_TRUE(a.hb().geolocationEnabled());
  EXPECT_EQ(a.hb().requestsInternal(), 3) << "banner, interstitial and rewarded each bid once";
  EXPECT_EQ(a.sdk().hasUserConsent(), a.h.data->GetGdprAds()) << "the stored consent";
  EXPECT_FALSE(a.sdk().isAgeRestrictedUser());
  EXPECT_FALSE(a.ads()->bannerHidden()) << "shown at start when the configuration says so";

  // No fill: each failure is retried 2 s of game time later, straight to the mediation SDK.
  const int loads = a.sdk().loadsInternal("inter-unit");
  ASSERT_GE(loads, 1);
  // With game time stopped for 5 s, a retry timer of 2 s running on real time would have fired, so
  // an unchanged count shows that the timer follows game time.
  engine::Time::SetTimeScale(0);
  a.h.Frames(5 * 60);
  EXPECT_EQ(a.sdk().loadsInternal("inter-unit"), loads) << "retries wait for game time";
  engine::Time::SetTimeScale(1);
  // Eight seconds hold several rounds of a 2 s wait plus the load itself; asking for only two more
  // loads keeps the check independent of how long a load takes.
  a.h.Frames(8 * 60);
  EXPECT_GE(a.sdk().loadsInternal("inter-unit"), loads + 2);
  EXPECT_EQ(a.hb().requestsInternal(), 3) << "header bidding is never retried";
  int ran = 0;
  a.ads()->ShowInterstitial([&] { ++ran; });
  // Forcing skips the running pause and the request above did the arming, so only the lack of a
  // loaded advert can make this one fall through.
  a.ads()->ShowInterstitial([&] { ++ran; }, -1, true);
  EXPECT_EQ(ran, 2) << "nothing to show: every request falls through";
}

TEST(AdsPlatform, DisplayFailureResumesTheMusicAndRunsTheContinuation) {
  AdsOnPlatform a(engine::sdk::AdProfile::FailingDisplays, 0);
  a.h.sound->PlayMusic("Music", 1);
  engine::AudioSource* music = a.h.sound->musicSourceInternal();
  a.h.Frames(3 * 60);
  ASSERT_TRUE(a.ads()->IsRewardBasedVideo());
  // This refusal is expected, since it is the arming request; the one after it is the first that
  // can reach the SDK.
  ASSERT_TRUE(a.ads()->ShowInterstitial(nullptr) == false);  // arms
  int ran = 0;
  ASSERT_TRUE(a.ads()->ShowInterstitial([&] { ++ran; }));
  EXPECT_FALSE(music->isPlaying()) << "paused by the show request";
  // The request was accepted and the failure arrives only within the next frames, so it has to
  // undo the pause of the music and run the continuation without any hidden event from a close.
  a.h.Frames(2);
  EXPECT_EQ(ran, 1) << "the screen goes on as when no advert is available";
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(a.ads()->interstitialVisible());

  std::vector<bool> results;
  ASSERT_TRUE(a.ads()->ShowRewarded([&](bool ok) { results.push_back(ok); }));
  a.h.Frames(2);
  // An advert that could not be displayed pays nothing, so its request reports false.
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  a.h.Frames(3 * 60);
  EXPECT_TRUE(a.ads()->IsRewardBasedVideo()) << "a new advert was asked for";
}

TEST(AdsPlatform, AWatchedRewardedAdvertStopsGameTimeAndPaysItsReward) {
  AdsOnPlatform a(engine::sdk::AdProfile::Slow);
  // Thirteen seconds cover the slow start of the SDK and a slow load.
  a.h.Frames(13 * 60);
  ASSERT_TRUE(a.ads()->IsRewardBasedVideo());
  std::vector<bool> results;
  ASSERT_TRUE(a.ads()->ShowRewarded([&](bool ok) { results.push_back(ok); }));
  a.h.Frames(2);
  EXPECT_TRUE(a.ads()->rewardedVisible());
  // The game clock is sampled once the advert is up and time has stopped, so any later change
  // would mean that time ran underneath it.
  const double gameTime = a.h.e->clock().time;
  // The advert is watched to its full length, plus 5 frames of margin, before it is closed; that
  // is what makes the result true.
  a.h.Frames(static_cast<int>(engine::sdk::MediationSdk::kRewardedLength * 60) + 5);
  EXPECT_NEAR(a.h.e->clock().time, gameTime, 1e-6) << "game time stands still under the advert";
  a.sdk().closeButtonInternal()->Click();
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_FALSE(a.ads()->rewardedVisible());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  ASSERT_EQ(a.h.analytics->ads("ads_rewarded").size(), 1u);
  const auto& d = a.h.analytics->ads("ads_rewarded")[0];
  EXPECT_EQ(d.ad_unit_id, "rewarded-unit");
  EXPECT_EQ(d.country_code, a.sdk().configuration().countryCode);
  EXPECT_FALSE(d.network_name.empty());
}

TEST(AdsPlatform, ClosedInterstitialHoldsTheNextBackTwentyRealSecondsEvenWhilePaused) {
  AdsOnPlatform a(engine::sdk::AdProfile::Slow);
  a.h.Frames(23 * 60);                 // the SDK starts after 2 s, the pause runs 20 s from there
  a.ads()->ShowInterstitial(nullptr);  // the first request never shows
  ASSERT_TRUE(a.ads()->ShowInterstitial(nullptr));
  // The countdown has to run out, with 5 frames to spare, before the close button is clicked.
  a.h.Frames(static_cast<int>(engine::sdk::MediationSdk::kInterstitialCountdown * 60) + 5);
  a.sdk().closeButtonInternal()->Click();
  ASSERT_FALSE(a.ads()->interstitialVisible());
  engine::Time::SetTimeScale(0);  // the game is paused meanwhile
  // 19 * 60 + 50 is 1190 frames, or 19.83 s; the 20 frames below bring it to 1210, or 20.17 s. The
  // two checks therefore fall on either side of the 20 s pause.
  a.h.Frames(19 * 60 + 50);
  EXPECT_FALSE(a.ads()->IsInterstitial(false));
  EXPECT_TRUE(a.ads()->IsInterstitial(true)) << "forcing skips the pause only";
  a.h.Frames(20);
  EXPECT_TRUE(a.ads()->IsInterstitial(false));
  engine::Time::SetTimeScale(1);
}

TEST(AdsPlatform, ARatingPromptHoldsInterstitialsBack) {
  AdsOnPlatform a(engine::sdk::AdProfile::Slow, 0);
  a.h.Frames(13 * 60);
  // This arms, so the later refusal can be put down to the rating prompt alone.
  a.ads()->ShowInterstitial(nullptr);
  ASSERT_TRUE(a.ads()->IsInterstitial(false));
  a.h.rate->Show(true);
  EXPECT_TRUE(a.h.rate->IsShow());
  int ran = 0;
  // Even a forced request gives way to the prompt, and it still runs its continuation at once so
  // the game can go on.
  EXPECT_FALSE(a.ads()->ShowInterstitial([&] { ++ran; }, -1, true));
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(a.ads()->IsRewardBasedVideo()) << "rewarded adverts do not wait for the prompt";
  engine::sdk::RatingPopup::Of(*a.h.e).notNowButtonInternal()->Click();
  EXPECT_FALSE(a.h.rate->IsShow());
  EXPECT_TRUE(a.ads()->IsInterstitial(false));
}

TEST(AdsImpressions, SmallRevenuesAddUpToOneReportAndSurviveARestart) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("peekaboo-revenue-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  testhub::Options o;
  o.dataDir = dir.string();
  engine::sdk::AdInfo info;
  info.adFormat = "INTER";
  info.networkName = "Meadow Ads";
  // Two impressions make 0.00006, three 0.00009 and four 0.00012. Only the fourth is reported, so
  // the limit lies above 0.00009 and no higher than 0.00012.
  info.revenue = 0.00003;
  // Picks the parameters of the ad_impression events out of the logged lines. The ordered JSON
  // type keeps keys as they were written, which the check of the key order below depends on.
  auto impressions = [](AdsWithSdk& a) {
    std::vector<nlohmann::ordered_json> out;
    for (const std::string& l : a.h.analytics->linesInternal()) {
      auto j = nlohmann::ordered_json::parse(l);
      if (j["event"] == "ad_impression") out.push_back(j["params"]);
    }
    return out;
  };
  {
    AdsWithSdk a(0, o);
    a.ads->OnInterstitialRevenuePaidEvent("inter-unit", info);
    a.ads->OnInterstitialRevenuePaidEvent("inter-unit", info);
    EXPECT_TRUE(impressions(a).empty());
    // Each impression still gets its own interstitial record; only the ad_impression event waits
    // for the sum.
    EXPECT_EQ(a.h.analytics->ads("ads_interstitial").size(), 2u);
    // The sums are written out here so that the next hub, which uses the same data directory, can
    // load them.
    a.h.e->prefs().Save();
  }
  {
    AdsWithSdk a(0, o);  // a restart: the sums come back from the save
    // The key joins format, network and country: INTER, Meadow Ads and US.
    const std::string key = "INTERMeadow AdsUS";
    ASSERT_EQ(a.ads->tooSmallRevenuesInternal().count(key), 1u);
    EXPECT_NEAR(a.ads->tooSmallRevenuesInternal().at(key), 0.00006, 1e-12);
    a.ads->OnInterstitialRevenuePaidEvent("inter-unit", info);
    EXPECT_TRUE(impressions(a).empty()) << "three impressions make 0.00009";
    engine::sdk::AdInfo other = info;
    other.networkName = "Kite Network";
    // This impression arrives while the first network stands at 0.00009. Added to the same sum it
    // would reach 0.00012 and be reported, so the silence shows that the sums are separate.
    a.ads->OnInterstitialRevenuePaidEvent("inter-unit", other);
    EXPECT_TRUE(impressions(a).empty()) << "another network sums apart";
    a.ads->OnInterstitialRevenuePaidEvent("inter-unit", info);
    const auto logged = impressions(a);
    ASSERT_EQ(logged.size(), 1u);
    std::vector<std::string> keys;
    for (auto it = logged[0].begin(); it != logged[0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}));
    EXPECT_EQ(logged[0]["ad_source"], "Meadow Ads");
    EXPECT_EQ(logged[0]["ad_unit_name"], "inter-unit");
    EXPECT_EQ(logged[0]["ad_format"], "INTER");
    EXPECT_NEAR(logged[0]["value"].get<double>(), 0.00012, 1e-12);
    EXPECT_EQ(logged[0]["currency"], "USD");
    EXPECT_EQ(a.ads->tooSmallRevenuesInternal().count(key), 0u) << "reported sums are dropped";
    // The other network's 0.00003 stays in the save data under its own key and goes on adding up.
    EXPECT_EQ(a.h.data->GetLumaPeakRevenue().count("INTERKite NetworkUS"), 1u) << "the rest is kept";
  }
  fs::remove_all(dir);
}

TEST(AdsConsent, TheConsentScreenReappliesConsentAndBringsTheBannerBack) {
  struct ConsentSdk : FakeMediation {
    int consentCalls = 0, shows = 0, hides = 0;
    // Answers inside the call instead of some frames later, so attaching this SDK already runs the
    // manager's whole start-up, including the first consent call.
    void InitializeSdk(const std::string&, const std::string&, bool, game::AdsManager* m) override {
      engine::sdk::SdkConfiguration c;
      c.countryCode = "FR";
      c.consentDialogState = 1;  // the consent dialog applies
      m->OnSdkInitializedEvent(c);
    }
    void SetHasUserConsent(bool) override { ++consentCalls; }
    void ShowBanner(const std::string&) override { ++shows; }
    void HideBanner(const std::string&) override { ++hides; }
  };
  ServiceHub h;
  h.config->AndroidBanner = "banner-unit";
  h.Start();
  ConsentSdk sdk;
  h.ads->AttachMediationInternal(&sdk);
  EXPECT_TRUE(h.ads->hasDataPrivacyInternal());
  EXPECT_EQ(sdk.consentCalls, 1);
  // The banner is hidden first, so finding it visible afterwards must be the work of the consent
  // flow.
  h.ads->HideBanner(false);
  // No frames run between this call and the checks: here the consent screen opens and closes
  // within the call, which is why the second consent call can be counted straight away.
  h.ads->DisplayGDPR();
  EXPECT_EQ(h.gdpr->shownCountInternal(), 1);
  EXPECT_TRUE(engine::Device::OpenedUrls().empty()) << "the consent screen, not the privacy page";
  EXPECT_EQ(sdk.consentCalls, 2) << "consent given again when the screen closes";
  EXPECT_FALSE(h.ads->bannerHidden()) << "the banner is back";
  EXPECT_EQ(sdk.shows, 2);
  // The local SDK is destroyed before the hub, so the hub lets go of it first.
  h.ads->AttachMediationInternal(nullptr);
}

TEST(RateManager, PromptsOnlyWhenConfiguredAndAfterAWin) {
  // The same games are played with the prompt off and on, so the run with it off shows that
  // nothing but the setting decides whether it can appear.
  for (bool configured : {false, true}) {
    ServiceHub h;
    h.config->RateBoxShow = configured;
    h.config->appleId = "apple-1";
    h.Start();
    engine::sdk::RatingPopup& popup = engine::sdk::RatingPopup::Of(*h.e);
    EXPECT_EQ(popup.iosId(), configured ? "apple-1" : "") << "store identifiers only when the prompt is used";
    EXPECT_FALSE(h.rate->IsShow());
    h.rate->OnGameFinished(false);
    h.rate->OnGameFinished(false);
    EXPECT_FALSE(h.rate->IsShow()) << "a lost level never prompts";
    // The first won level does not prompt yet; the check comes after the second.
    h.rate->OnGameFinished(true);
    h.rate->OnGameFinished(true);
    EXPECT_EQ(h.rate->IsShow(), configured) << "paced: the second won level";
    if (!configured) continue;
    // Five stars close the prompt and open the store page of the game, built from its Android
    // identifier.
    popup.starButtonInternal(5)->Click();
    EXPECT_FALSE(h.rate->IsShow()) << "closed once answered";
    ASSERT_EQ(engine::Device::OpenedUrls().size(), 1u);
    EXPECT_EQ(engine::Device::OpenedUrls()[0], "market://details?id=" + game::BXConfig::GetAndroidId());
  }
}

}  // namespace
