// The simulated advertising SDKs: profiles, determinism, the advert screens' rules, the banner,
// the debugger, header bidding and the rating popup, on a bare engine driven frame by frame.
#include "engine/sdk/mediation_sdk.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/assets_system.hpp"
#include "engine/assets/prefs.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/device.hpp"
#include "engine/sdk/header_bidding.hpp"
#include "engine/sdk/rating_popup.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

namespace {

using engine::sdk::AdFormat;
using engine::sdk::AdInfo;
using engine::sdk::AdProfile;
using engine::sdk::ErrorInfo;
using engine::sdk::HeaderBidding;
using engine::sdk::MediationSdk;
using engine::sdk::RatingPopup;

// The step of every frame these tests run; waits given in seconds are turned into frames of this
// length.
constexpr float kDt = 1.0f / 60.0f;

/// An engine with the SDK started under a profile, and a log of every notification it raised.
struct SdkWorld {
  std::unique_ptr<engine::Engine> e;
  MediationSdk* sdk;
  std::vector<std::string> log;

  // The order matters: systems first, then the scene, the profile and the listeners, and
  // InitializeSdk last, so that the start already follows the profile and its notification reaches
  // the log. The three seconds at the end let the start finish before a test loads anything. The
  // listeners capture this, so a world has to stay where it was built; the tests keep it as a
  // local.
  explicit SdkWorld(AdProfile profile, std::uint64_t seed = 3) {
    engine::EngineConfig cfg;
    cfg.seed = seed;
    e = std::make_unique<engine::Engine>(cfg);
    engine::AssetsSystem::Install(*e);
    engine::Device::Install(*e);  // adverts and the rating popup open pages
    // The SDK's systems and the UI its screens are made of, in the engine's frame order.
    sdk = &MediationSdk::Install(*e);
    HeaderBidding::Install(*e);
    engine::ui::Ui::Install(*e);
    RatingPopup::Install(*e);
    e->CreateScene("Main");
    sdk->SetProfile(profile);
    // The three formats share one type of event group, so one loop can hook them all. The log
    // lines do not name the format; tests tell adverts apart by the unit name they chose, such as
    // i, r or b.
    for (auto* ev : {&sdk->interstitial, &sdk->rewarded, &sdk->banner}) {
      ev->OnAdLoaded.Add(
          [this](const std::string& u, const AdInfo& a) { log.push_back("loaded " + u + " " + a.networkName); });
      ev->OnAdLoadFailed.Add([this](const std::string& u, const ErrorInfo& err) {
        log.push_back("load failed " + u + " " + std::to_string(err.code));
      });
      ev->OnAdDisplayed.Add([this](const std::string& u, const AdInfo&) { log.push_back("displayed " + u); });
      ev->OnAdDisplayFailed.Add([this](const std::string& u, const ErrorInfo& err, const AdInfo&) {
        log.push_back("display failed " + u + " " + std::to_string(err.code));
      });
      ev->OnAdClicked.Add([this](const std::string& u, const AdInfo&) { log.push_back("clicked " + u); });
      ev->OnAdHidden.Add([this](const std::string& u, const AdInfo&) { log.push_back("hidden " + u); });
      ev->OnAdRevenuePaid.Add([this](const std::string& u, const AdInfo&) { log.push_back("revenue " + u); });
      ev->OnAdReceivedReward.Add([this](const std::string& u, const AdInfo&) { log.push_back("reward " + u); });
    }
    sdk->OnSdkInitialized.Add(
        [this](const engine::sdk::SdkConfiguration& c) { log.push_back("initialized " + c.countryCode); });
    sdk->InitializeSdk();
    Run(3);
  }
  // Rounds up to whole frames: 0.1 s takes at least 6 of them, since five add up to only 0.083 s.
  // Zero seconds runs none.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kDt) e->Frame(kDt);
  }
  bool Has(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  // Matches the start of a line, where Has needs the whole line. That lets "loaded i" count a line
  // that goes on with a network name, but it would count a unit called "inter" too, so unit names
  // within one test should not begin alike.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (auto& l : log) n += l.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST(MediationSdk, ProfilesDecideFillAndFailures) {
  struct Case {
    AdProfile profile;
    const char* afterLoad;  // the notification a load ends with (prefix)
    float within;           // real seconds
    const char* afterShow;  // the notification a show of a loaded advert ends with ("" when none loads)
  } cases[] = {{AdProfile::None, "load failed i 204", 2, ""},
               {AdProfile::FailingLoads, "load failed i -1009", 3.2f, ""},
               {AdProfile::FailingDisplays, "loaded i", 2, "display failed i -23"},
               {AdProfile::Slow, "loaded i", 12.2f, "displayed i"}};
  for (const Case& c : cases) {
    SdkWorld w(c.profile);
    const std::string name = engine::sdk::AdProfileName(c.profile);
    ASSERT_EQ(engine::sdk::ParseAdProfile(name), c.profile);
    w.sdk->LoadInterstitial("i");
    if (c.profile == AdProfile::Slow) {
      // The slow case waits here first and then for its own 12.2 s, so its load has 17.7 s in all
      // to finish.
      w.Run(5.5f);
      EXPECT_EQ(w.sdk->UnitStateInternal("i"), "loading") << "slow loads take at least 6 s";
    }
    w.Run(c.within);
    EXPECT_EQ(w.Count(c.afterLoad), 1) << name;
    // An empty afterShow marks a profile whose loads end in failure: there is no advert to show,
    // and the rest of the loop body would not apply.
    if (!*c.afterShow) {
      EXPECT_FALSE(w.sdk->IsInterstitialReady("i")) << name;
      continue;
    }
    ASSERT_TRUE(w.sdk->IsInterstitialReady("i")) << name;
    w.sdk->ShowInterstitial("i");
    EXPECT_EQ(w.Count(c.afterShow), 0) << "notifications never come from inside the call";
    w.Run(0.1f);
    EXPECT_EQ(w.Count(c.afterShow), 1) << name;
    // A failed display uses the advert up without putting a screen over the game, so of the
    // profiles that get this far only the slow one has an advert up.
    EXPECT_EQ(w.sdk->advertOnScreen(), c.profile != AdProfile::FailingDisplays) << name;
    EXPECT_FALSE(w.sdk->IsInterstitialReady("i")) << "a shown or failed advert is used up";
  }
  EXPECT_FALSE(engine::sdk::ParseAdProfile("sometimes").has_value());
}

// Each call plays six rewarded adverts in a new world and returns the country code followed by the
// network and revenue of each paid advert. Equal lists for one seed mean the simulated choices
// depend on the seed and not on what ran earlier in the program.
TEST(MediationSdk, SameSeedSameAdverts) {
  auto adverts = [](std::uint64_t seed) {
    SdkWorld w(AdProfile::Normal, seed);
    std::vector<std::string> seen;
    seen.push_back(w.sdk->configuration().countryCode);
    w.sdk->rewarded.OnAdRevenuePaid.Add(
        [&](const std::string&, const AdInfo& a) { seen.push_back(a.networkName + " " + std::to_string(a.revenue)); });
    for (int i = 0; i < 6; ++i) {
      w.sdk->LoadRewardedAd("r");
      w.Run(2);
      // A load that found no advert adds nothing to the list. The size check below therefore needs
      // the country code and at least three paid adverts out of the six tries.
      if (!w.sdk->IsRewardedAdReady("r")) continue;
      w.sdk->ShowRewardedAd("r");
      w.Run(0.1f);
      // The advert has to leave the screen before the next turn of the loop can load and show
      // another on the same unit.
      w.sdk->closeButtonInternal()->Click();
    }
    return seen;
  };
  const auto a = adverts(11);
  EXPECT_GT(a.size(), 3u) << "most loads fill";
  EXPECT_EQ(a, adverts(11));
  EXPECT_NE(a, adverts(12));
}

TEST(MediationSdk, InterstitialClosesOnlyAfterItsCountdownAndClicksOpenNothing) {
  // The slow profile costs a 12.2 s wait but its load and display both succeed, whereas a load
  // under the normal profile may go unfilled.
  SdkWorld w(AdProfile::Slow);
  w.sdk->LoadInterstitial("i");
  w.Run(12.2f);
  w.sdk->ShowInterstitial("i", "between screens");
  w.Run(0.1f);
  ASSERT_TRUE(w.sdk->advertOnScreen());
  const auto displayed = std::find(w.log.begin(), w.log.end(), "displayed i");
  ASSERT_NE(displayed, w.log.end());
  EXPECT_EQ(*(displayed + 1), "revenue i") << "the impression is paid as it displays";
  engine::ui::Button* close = w.sdk->closeButtonInternal();
  EXPECT_FALSE(close->interactable) << "no close during the countdown";
  // A click from code on a button that is not interactable is ignored, which is why the advert is
  // still up when it is checked again further down.
  close->Click();
  w.sdk->bodyButtonInternal()->Click();
  EXPECT_TRUE(w.Has("clicked i"));
  EXPECT_TRUE(engine::Device::OpenedUrls().empty()) << "a click opens nothing";
  w.Run(2.5f);
  EXPECT_TRUE(w.sdk->advertOnScreen());
  // This brings the time since the show to 0.1 + 2.5 + 0.5 = 3.1 s, by which the countdown must
  // have ended.
  w.Run(0.5f);
  EXPECT_TRUE(close->interactable);
  close->Click();
  // Closing is reported from within the click, with no frame run in between, unlike the result of
  // a show, which arrives in a later frame.
  EXPECT_TRUE(w.Has("hidden i"));
  EXPECT_FALSE(w.sdk->advertOnScreen());
  EXPECT_EQ(w.sdk->UnitStateInternal("i"), "idle");
}

TEST(MediationSdk, RewardedGrantsOnlyWhenWatchedToTheEnd) {
  SdkWorld w(AdProfile::Slow);
  // Both passes use one world and one unit, so the second also shows that closing an advert early
  // leaves the unit able to load again. The log is cleared so that Has sees the current pass
  // alone.
  for (bool watchAll : {false, true}) {
    w.log.clear();
    w.sdk->LoadRewardedAd("r");
    w.Run(12.2f);
    ASSERT_TRUE(w.sdk->IsRewardedAdReady("r"));
    w.sdk->ShowRewardedAd("r");
    w.Run(watchAll ? MediationSdk::kRewardedLength + 0.1f : MediationSdk::kRewardedLength * 0.5f);
    EXPECT_EQ(w.sdk->rewardGrantedInternal(), watchAll);
    w.sdk->closeButtonInternal()->Click();  // may close early
    EXPECT_EQ(w.Has("reward r"), watchAll);
    EXPECT_TRUE(w.Has("hidden r"));
    if (watchAll) {
      // Both iterators point into the same log, so comparing them compares the order of the
      // notifications: the reward has to come before the hiding.
      EXPECT_LT(std::find(w.log.begin(), w.log.end(), "reward r"), std::find(w.log.begin(), w.log.end(), "hidden r"));
    }
  }
}

TEST(MediationSdk, BannerSitsAtTheBottomCentreScaledToTheScreen) {
  SdkWorld w(AdProfile::Slow);
  w.sdk->ShowBanner("b");  // asked before it exists: it shows once loaded
  w.sdk->CreateBanner("b", engine::sdk::BannerPosition::BottomCenter);
  w.sdk->SetBannerPlacement("b", "MY_BANNER_PLACEMENT");
  EXPECT_FALSE(w.sdk->bannerShownInternal());
  w.Run(12.2f);
  ASSERT_TRUE(w.sdk->bannerShownInternal());
  EXPECT_EQ(w.Count("revenue b"), 1);
  auto* rt = w.sdk->bannerButtonInternal()->gameObject()->GetComponent<engine::ui::RectTransform>();
  const engine::ui::Rect r = rt->screenRect();
  const float W = static_cast<float>(w.e->screenWidth());
  // The banner takes 320 of every 360 parts of the screen width and keeps a 320 to 50 shape. On a
  // screen 1080 pixels wide that is 960 x 150.
  EXPECT_NEAR(r.width(), W * 320 / 360, 1.0f);
  EXPECT_NEAR(r.height(), r.width() * 50 / 320, 1.0f);
  EXPECT_NEAR(r.center().x, W / 2, 1.0f);
  EXPECT_NEAR(r.min.y, 0, 1.0f);
  w.sdk->bannerButtonInternal()->Click();
  EXPECT_TRUE(w.Has("clicked b"));
  // One refresh period plus room for a slow load of up to 12.2 s. The count must then be exactly
  // two: the first impression and one refresh.
  w.Run(MediationSdk::kBannerRefresh + 12.5f);
  EXPECT_EQ(w.Count("revenue b"), 2) << "a shown banner refreshes";
  w.sdk->HideBanner("b");
  EXPECT_FALSE(w.sdk->bannerShownInternal());
}

TEST(MediationSdk, DebuggerListsNetworksAndUnitsAndCloses) {
  SdkWorld w(AdProfile::None);
  w.sdk->SetSdkKey(std::string(86, 'k'));
  // Nothing fills under this profile, so the unit ends in a failed state, and the debugger is
  // expected to list it with its code and reason.
  w.sdk->LoadInterstitial("inter-unit");
  w.Run(2);
  w.sdk->ShowMediationDebugger();
  EXPECT_TRUE(w.sdk->mediationDebuggerShown());
  const std::string text = w.sdk->DebuggerText();
  for (const std::string& n : w.sdk->networks()) EXPECT_NE(text.find(n), std::string::npos) << n;
  EXPECT_NE(text.find("INTER inter-unit: failed (204 no fill)"), std::string::npos) << text;
  EXPECT_NE(text.find("SDK key: valid"), std::string::npos) << text;
  w.sdk->debuggerCloseButtonInternal()->Click();
  EXPECT_FALSE(w.sdk->mediationDebuggerShown());
}

TEST(HeaderBidding, AnswersABidOrAnErrorLaterAndStopDropsTheAnswer) {
  SdkWorld w(AdProfile::Normal);
  HeaderBidding& hb = HeaderBidding::Of(*w.e);
  std::vector<std::string> answers;
  // Returns the request's number, which Stop takes. The callback marks each answer with "ok " or
  // "error ", and the three characters of the first are cut off again before the price is read.
  auto ask = [&](const std::string& slot, int width, int height) {
    return hb.RequestBid(slot, width, height,
                         [&](bool ok, const std::string& v) { answers.push_back((ok ? "ok " : "error ") + v); });
  };
  ask("slot", 320, 480);
  EXPECT_TRUE(answers.empty()) << "the answer comes later";
  w.Run(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].rfind("error ", 0), 0u) << "not started yet";
  hb.Initialize("app");
  ask("slot", 320, 480);
  const int dropped = ask("banner-slot", 320, 50);
  // Two requests are open at this point and one is stopped, so the list grows from one answer to
  // two, not three.
  hb.Stop(dropped);
  w.Run(1);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].rfind("ok bid:", 0), 0u) << answers[1];
  EXPECT_GT(HeaderBidding::PriceOf(answers[1].substr(3)), 0);

  SdkWorld none(AdProfile::None);
  HeaderBidding::Of(*none.e).Initialize("app");
  // Starts as true so that the check fails if the callback is never called; only an answer of
  // false can pass it.
  bool ok = true;
  HeaderBidding::Of(*none.e).RequestBid("slot", 320, 50, [&](bool k, const std::string&) { ok = k; });
  none.Run(1);
  EXPECT_FALSE(ok) << "no bids without fill";
}

TEST(RatingPopup, PacedPromptsNeverAskAgainAndFiveStarsOpenTheStore) {
  SdkWorld w(AdProfile::None);
  RatingPopup& p = RatingPopup::Of(*w.e);
  p.SetStoreIdentifiers("ios-id", "com.example.game");
  EXPECT_FALSE(p.Show(false)) << "the first paced request waits";
  EXPECT_TRUE(p.Show(false));
  EXPECT_TRUE(p.isOpen());
  p.notNowButtonInternal()->Click();
  EXPECT_FALSE(p.isOpen());
  // Paced requests are refused for two separate reasons: the first of a pair is held back by
  // count, the second here by the time since the last prompt. Two calls are needed to get past the
  // count and reach the other reason.
  EXPECT_FALSE(p.Show(false));
  EXPECT_FALSE(p.Show(false)) << "too soon after the last prompt";
  EXPECT_TRUE(p.Show(true)) << "forced";
  p.starButtonInternal(3)->Click();
  EXPECT_TRUE(engine::Device::OpenedUrls().empty()) << "three stars only thank";
  EXPECT_TRUE(p.Show(true));
  p.neverButtonInternal()->Click();
  EXPECT_TRUE(p.neverAsk());
  EXPECT_EQ(w.e->prefs().GetInt(RatingPopup::kNeverAskKey), 1) << "kept in the save";
  // With the waiting time over and two requests made, neither pacing reason is left, so the
  // refusal must come from the player's choice never to be asked. A forced request still opens the
  // popup.
  w.Run(RatingPopup::kMinSecondsBetween + 1);
  EXPECT_FALSE(p.Show(false) || p.Show(false)) << "never asked again";
  EXPECT_TRUE(p.Show(true));
  p.starButtonInternal(5)->Click();
  ASSERT_EQ(engine::Device::OpenedUrls().size(), 1u);
  EXPECT_EQ(engine::Device::OpenedUrls()[0], "market://details?id=com.example.game");
}

}  // namespace
