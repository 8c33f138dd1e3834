// The settings panel of the shipped hub template, in the headless game: opened from home and the
// slate, its toggles, the language button, the privacy button and the version line's double tap.
#include "game/services/setting_manager.hpp"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/device.hpp"
#include "engine/sdk/mediation_sdk.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/i18n_manager.hpp"
#include "game/core/sound_manager.hpp"
#include "game/services/back_office.hpp"
#include "game/ui/menu_ardoise.hpp"
#include "game/ui/menu_home.hpp"
#include "game/ui/ui_world.hpp"
#include "service_hub_fixture.hpp"

namespace ui_test {

// The button's own object must carry an Image, as the result is used without a null check. The
// function stands outside the unnamed namespace so that the hand-built panel's test at the end can
// call it too.
engine::Color ColourOf(engine::ui::Button* b) {
  return b->gameObject()->GetComponent<engine::ui::Image>()->color;
}

namespace {

using game::SettingManager;

game::BXManager* Hub() {
  return game::BXBehaviour::bxManager();
}
// Gives null both without a hub and with a hub that has no panel, so a test can assert on one
// pointer.
SettingManager* Settings() {
  return Hub() ? Hub()->settingManager.get() : nullptr;
}

TEST(SettingManager, OpensFromHomeAndSlateAndClosesBothWays) {
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  SettingManager* s = Settings();
  ASSERT_NE(s, nullptr) << "the hub template carries the panel";
  EXPECT_FALSE(s->isShown());
  w.TapButton(w.home()->bSetting.get());
  EXPECT_TRUE(s->isShown());
  w.TapButton(s->bClose.get());
  EXPECT_FALSE(s->isShown());
  w.PlayAndWaitControl();
  w.FindKid(0);
  // Finding a kid brings up the slate, which slides in. The wait ends when its settings button is
  // shown, and the extra 1.5 s let the board come to rest, so that the tap lands where the button
  // is.
  ASSERT_TRUE(w.Until([&] { return World::Shown(w.slate()->bSetting.get()); }, 5));
  w.RunFor(1.5f);
  w.TapButton(w.slate()->bSetting.get());
  EXPECT_TRUE(s->isShown()) << "from the slate too";
  w.Tap(engine::Vec2(40, 40));  // the dark background, outside the panel
  EXPECT_FALSE(s->isShown());
}

TEST(SettingManager, MusicToggleStopsAndResumesTheMusicAndColoursItsButton) {
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  SettingManager* s = Settings();
  // The source is fetched once and kept, so the checks below follow the same source through
  // stopping and resuming.
  engine::AudioSource* music = Hub()->soundManager->musicSourceInternal();
  ASSERT_TRUE(music && music->isPlaying()) << "the music plays from the start";
  s->Show();
  w.Step();
  EXPECT_EQ(ColourOf(s->bSoundMusic.get()), SettingManager::COLOR_ON);
  w.TapButton(s->bSoundMusic.get());
  // The music toggle is followed in three places: the stored preference, the playing source and
  // the button's colour. The two toggles further down are checked for preference and colour only.
  EXPECT_FALSE(Hub()->dataManager->GetSoundMusic());
  EXPECT_FALSE(music->isPlaying()) << "off at once";
  EXPECT_EQ(ColourOf(s->bSoundMusic.get()), SettingManager::COLOR_OFF);
  w.TapButton(s->bSoundMusic.get());
  EXPECT_TRUE(music->isPlaying()) << "on again where it was";
  EXPECT_EQ(ColourOf(s->bSoundMusic.get()), SettingManager::COLOR_ON);
  w.TapButton(s->bVibration.get());
  EXPECT_FALSE(Hub()->dataManager->GetVibration());
  EXPECT_EQ(ColourOf(s->bVibration.get()), SettingManager::COLOR_OFF);
  w.TapButton(s->bSoundEffect.get());
  EXPECT_FALSE(Hub()->dataManager->GetSoundEffect());
  EXPECT_EQ(ColourOf(s->bSoundEffect.get()), SettingManager::COLOR_OFF);
}

TEST(SettingManager, LanguageButtonCyclesTheTablesAndShowsTheFlag) {
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  SettingManager* s = Settings();
  game::I18nManager* i18n = Hub()->i18nManager.get();
  ASSERT_TRUE(s->bLang->gameObject()->activeSelf()) << "several languages have text tables";
  s->Show();
  w.Step();
  std::vector<std::string> seen;
  // Each turn asks only that the language differs from the one just before. With two tables the
  // third tap would return to the language of the first, and the test would still hold.
  for (int i = 0; i < 3; ++i) {
    const std::string before = i18n->GetLanguage();
    // The flag is compared with the language in force before this turn's tap, so each turn also
    // checks the result of the tap before it.
    EXPECT_EQ(s->bLang->gameObject()->GetComponent<engine::ui::Image>()->sprite, "Sprites/I18n/" + before);
    w.TapButton(s->bLang.get());
    EXPECT_NE(i18n->GetLanguage(), before);
    seen.push_back(i18n->GetLanguage());
  }
  // The last tap has no following turn to check its flag, so it is checked here.
  EXPECT_EQ(s->bLang->gameObject()->GetComponent<engine::ui::Image>()->sprite, "Sprites/I18n/" + seen.back());
}

TEST(SettingManager, VersionLineDoubleTapOpensTheMediationDebugger) {
  // The two gaps lie on either side of the double tap's limit: taps 0.2 s apart must open the
  // debugger, taps 0.5 s apart must not.
  struct Case {
    float gap;
    bool opens;
  } cases[] = {{0.2f, true}, {0.5f, false}};
  for (const Case& c : cases) {
    // A new world for each case keeps the first case's taps and its open debugger out of the
    // second.
    World w;
    ASSERT_TRUE(w.WaitHomeReady());
    SettingManager* s = Settings();
    EXPECT_EQ(TextOf(s->tVersion.get()),
              std::string("v") + game::BXManager::VERSION + "  sdk" + game::BXConfig::VERSION);
    s->Show();
    w.Step();
    w.TapButton(s->bVersion.get());
    // The first tap's own frames count towards the gap. At 1/60 s a frame, a gap of 0.2 s is 12
    // frames: 2 for the tap and 10 run here.
    w.RunFor(c.gap - 2 * kDt);  // a tap takes two frames
    w.TapButton(s->bVersion.get());
    EXPECT_EQ(engine::sdk::MediationSdk::Of(w.engine()).mediationDebuggerShown(), c.opens) << "gap " << c.gap;
  }
}

TEST(SettingManager, PrivacyButtonOpensThePrivacyPageOrTheConsentScreen) {
  // The simulated SDK draws the player's country from the seed; try seeds until both cases are seen.
  bool seen[2] = {false, false};
  // Seeds 1 to 39 are tried at most, and the loop stops as soon as both kinds of country have been
  // met.
  for (std::uint64_t seed = 1; seed < 40 && !(seen[0] && seen[1]); ++seed) {
    WorldOptions o;
    o.seed = seed;
    World w(o);
    ASSERT_TRUE(w.WaitHomeReady());
    SettingManager* s = Settings();
    const bool consentApplies = w.ads()->hasDataPrivacyInternal();
    // The bool serves as index, 0 where consent does not apply and 1 where it does. A kind already
    // checked is skipped, so each branch below runs once at most.
    if (seen[consentApplies]) continue;
    seen[consentApplies] = true;
    s->Show();
    w.Step();
    w.TapButton(s->bDataPrivacy.get());
    game::GdprManager* gdpr = Hub()->gdprManager.get();
    if (!consentApplies) {
      // Exactly one address is expected, so the list must be empty when this world starts,
      // whatever earlier seeds opened.
      ASSERT_EQ(engine::Device::OpenedUrls().size(), 1u);
      EXPECT_EQ(engine::Device::OpenedUrls()[0], game::AdsManager::DATA_PRIVACY_URL);
      EXPECT_FALSE(gdpr->isShown());
      continue;
    }
    EXPECT_TRUE(engine::Device::OpenedUrls().empty());
    ASSERT_TRUE(gdpr->isShown()) << "our consent screen, over the settings";
    EXPECT_TRUE(gdpr->pendingAdsInternal()) << "pre-filled from the stored consent";
    // The tap changes only the choice pending on the screen. The stored value stays true until the
    // close button writes it, and the SDK's consent is then read back as well.
    w.TapButton(gdpr->bAds.get());
    EXPECT_TRUE(Hub()->dataManager->GetGdprAds()) << "stored only when closed";
    w.TapButton(gdpr->bClose.get());
    EXPECT_FALSE(gdpr->isShown());
    EXPECT_FALSE(Hub()->dataManager->GetGdprAds());
    EXPECT_FALSE(engine::sdk::MediationSdk::Of(w.engine()).hasUserConsent()) << "the SDK is told again";
  }
  // Without this check the test could pass having met only one kind of country, with the other
  // branch never run.
  EXPECT_TRUE(seen[0] && seen[1]);
}

}  // namespace
}  // namespace ui_test

namespace {

// A panel built by hand on the test hub, to switch the options the configuration offers.
TEST(SettingManagerOptions, OptionsTheGameDoesNotOfferAreHiddenAndNeverColoured) {
  // In the first case only vibration is missing. In the second all three toggles are off, and the
  // language button alone is enough to keep the group shown.
  struct Case {
    bool effect, music, vibration;
    bool groupShown;  // the language button is there too (the packaged tables have several)
  } cases[] = {{true, true, false, true}, {false, false, false, true}};
  for (const Case& c : cases) {
    testhub::ServiceHub h;
    // The options are set while the hub is still inactive, so they are already in place when the
    // panel wakes in Start.
    h.config->SoundEffect = c.effect;
    h.config->SoundMusic = c.music;
    h.config->Vibration = c.vibration;
    engine::GameObject* panel = h.e->CreateObject("Panel", h.hubObject->transform());
    auto button = [&](const char* name) {
      engine::GameObject* go = h.e->CreateObject(name, panel->transform());
      // A start colour that is neither the on nor the off colour makes any colouring by the panel
      // visible in the check below.
      go->AddComponent<engine::ui::Image>()->color = engine::Color(0.2f, 0.3f, 0.4f, 1);
      return go->AddComponent<engine::ui::Button>();
    };
    // Added to the inactive hub object, the panel does not wake before its fields below are filled
    // in. A real template would bring these references with it.
    auto* s = h.hubObject->AddComponent<game::SettingManager>();
    s->content = panel;
    s->panelBts = panel;
    s->bSoundEffect = button("effect");
    s->bSoundMusic = button("music");
    s->bVibration = button("vibration");
    s->bLang = button("lang");
    h.Start();
    EXPECT_EQ(s->bVibration->gameObject()->activeSelf(), c.vibration);
    EXPECT_EQ(s->bSoundEffect->gameObject()->activeSelf(), c.effect);
    if (!c.vibration) {
      EXPECT_EQ(ui_test::ColourOf(s->bVibration.get()), engine::Color(0.2f, 0.3f, 0.4f, 1)) << "never coloured";
    }
    EXPECT_EQ(panel->activeSelf(), c.groupShown);
  }
}

}  // namespace
