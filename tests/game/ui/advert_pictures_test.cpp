// Pictures of the adverts, the settings panel, the rating prompt and the mediation debugger over the
// game, for looking at them: set PEEKABOO_UI_SHOTS to a folder and run
//   PEEKABOO_UI_SHOTS=/tmp/shots SDL_VIDEODRIVER=offscreen game_tests --gtest_filter='AdvertPictures.*'
// Without the variable the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/sdk/mediation_sdk.hpp"
#include "engine/sdk/rating_popup.hpp"
#include "engine/ui/button.hpp"
#include "game/core/bx_manager.hpp"
#include "game/services/back_office.hpp"
#include "game/services/rate_manager.hpp"
#include "game/services/setting_manager.hpp"
#include "game/ui/menu_home.hpp"
#include "ui_world.hpp"

namespace ui_test {
namespace {

TEST(AdvertPictures, AdvertsSettingsRatingAndDebugger) {
  const char* d = std::getenv("PEEKABOO_UI_SHOTS");
  if (!d || !*d) GTEST_SKIP() << "PEEKABOO_UI_SHOTS is not set";
  const std::string dir = d;
  WorldOptions o = WorldOptions().Render();
  o.adsProfile = engine::sdk::AdProfile::Normal;
  World w(o);
  engine::sdk::MediationSdk& sdk = engine::sdk::MediationSdk::Of(w.engine());
  game::BXManager* hub = game::BXBehaviour::bxManager();
  ASSERT_TRUE(w.WaitHomeReady());

  w.TapButton(w.home()->bSetting.get());
  w.Step(2);
  EXPECT_TRUE(w.Shot(dir + "/settings.png"));
  hub->gdprManager->Show(nullptr);  // the consent screen, as the privacy button opens it where consent applies
  w.Step(2);
  EXPECT_TRUE(w.Shot(dir + "/consent.png"));
  w.TapButton(hub->gdprManager->bClose.get());
  w.TapButton(hub->settingManager->bClose.get());

  w.PlayAndWaitControl();
  sdk.CreateBanner("picture-banner", engine::sdk::BannerPosition::BottomCenter);
  sdk.ShowBanner("picture-banner");
  ASSERT_TRUE(w.Until([&] { return sdk.bannerShownInternal(); }, 10));
  w.Step(2);
  EXPECT_TRUE(w.Shot(dir + "/banner.png"));

  game::AdsManager* ads = w.ads();
  ads->ShowInterstitial(nullptr);  // the first request never shows one
  ASSERT_TRUE(w.Until([&] { return ads->IsInterstitial(true); }, 20));
  ASSERT_TRUE(ads->ShowInterstitial(nullptr, -1, true));
  w.RunFor(1.2f);
  EXPECT_TRUE(w.Shot(dir + "/interstitial.png"));
  w.RunFor(engine::sdk::MediationSdk::kInterstitialCountdown);
  w.TapButton(sdk.closeButtonInternal());

  ASSERT_TRUE(w.Until([&] { return ads->IsRewardBasedVideo(); }, 20));
  ASSERT_TRUE(ads->ShowRewarded(nullptr));
  w.RunFor(engine::sdk::MediationSdk::kRewardedLength / 2);
  EXPECT_TRUE(w.Shot(dir + "/rewarded_half.png"));
  w.RunFor(engine::sdk::MediationSdk::kRewardedLength / 2 + 0.1f);
  w.TapButton(sdk.closeButtonInternal());

  hub->rateManager->Show(true);
  w.Step(2);
  EXPECT_TRUE(w.Shot(dir + "/rating.png"));
  w.TapButton(engine::sdk::RatingPopup::Of(w.engine()).notNowButtonInternal());

  ads->ShowMediationDebugger();
  w.Step(2);
  EXPECT_TRUE(w.Shot(dir + "/debugger.png"));
}

}  // namespace
}  // namespace ui_test
