/*
 * Wires the settings panel to the stored options and shows their state by colour. Awake decides
 * from the configuration which option buttons are visible and composes the version line; Start
 * attaches the click handlers and reveals the language button when there is a choice. A tap flips
 * the value in the data manager, then UpdateIHM reads it back and tints the buttons, so this class
 * keeps no copy of the option state. Other managers are fetched from the hub at the moment of use
 * and skipped when absent.
 */
#include "game/services/setting_manager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/core/i18n_manager.hpp"
#include "game/core/i18n_resources_manager.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/vibration_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/back_office.hpp"
#include "game/services/hub_registration.hpp"

namespace game {

void SettingManager::Reflect(engine::TypeBuilder<SettingManager>& t) {
  t.Field("content", &SettingManager::content)
      .Field("bClose", &SettingManager::bClose)
      .Field("bCloseBlackBG", &SettingManager::bCloseBlackBG)
      .Field("bDataPrivacy", &SettingManager::bDataPrivacy)
      .Field("bSoundEffect", &SettingManager::bSoundEffect)
      .Field("bSoundMusic", &SettingManager::bSoundMusic)
      .Field("bVibration", &SettingManager::bVibration)
      .Field("panelBts", &SettingManager::panelBts)
      .Field("bLang", &SettingManager::bLang)
      .Field("tVersion", &SettingManager::tVersion)
      .Field("bVersion", &SettingManager::bVersion);
}

namespace {
void SetShown(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}
bool Active(const engine::Component* c) {
  return c && c->gameObject()->activeSelf();
}
void Colour(engine::ui::Button* b, bool on) {
  if (!b) return;
  if (auto* img = b->gameObject()->GetComponent<engine::ui::Image>())
    img->color = on ? SettingManager::COLOR_ON : SettingManager::COLOR_OFF;
}
}  // namespace

void SettingManager::Awake() {
  RegisterInHub(&BXManager::settingManager, this, "SettingManager");
  const BXConfig* cfg = FromHub(&BXManager::bxConfig);
  // An option turned off in the configuration, or a missing configuration, hides its button.
  SetShown(bSoundEffect.get(), cfg && cfg->SoundEffect);
  SetShown(bSoundMusic.get(), cfg && cfg->SoundMusic);
  SetShown(bVibration.get(), cfg && cfg->Vibration);
  // Hidden until Start has counted the languages; with fewer than two it stays hidden.
  SetShown(bLang.get(), false);
  if (tVersion) {
    std::string line = std::string("v") + BXManager::VERSION + "  sdk" + BXConfig::VERSION;
    if (ABTestingManager* ab = FromHub(&BXManager::abTestingManager)) {
      const std::string sample = ab->GetPlayerSample();
      // An empty sample adds no brackets to the line.
      if (!sample.empty()) line += " (" + sample + ")";
    }
    tVersion->text = line;
  }
  if (bVersion) bVersion->onClick.Add([this] { OnVersionClick(); }, this);
}

void SettingManager::OnVersionClick() {
  const float now = engine::Time::time();
  // A first tap cannot pair up: with the field at -1000, a tap at 5.0 gives 1005, far above 0.3.
  // Taps at 5.0 and 5.2 give 0.2 and open the debugger. The time is stored after every tap, so a
  // third at 5.4 opens it again.
  if (now - _versionLastClick < kDoubleTap)
    if (AdsManager* ads = FromHub(&BXManager::adsManager)) ads->ShowMediationDebugger();
  _versionLastClick = now;
}

void SettingManager::ShowFlag() {
  I18nManager* i18n = FromHub(&BXManager::i18nManager);
  if (!i18n || !bLang) return;
  if (auto* img = bLang->gameObject()->GetComponent<engine::ui::Image>()) img->sprite = i18n->GetCurrentStrite();
  // The code under the flag, for players who do not know it.
  if (auto* code = bLang->gameObject()->GetComponentInChildren<engine::ui::Text>()) code->text = i18n->GetLanguage();
}

void SettingManager::Start() {
  I18nManager* i18n = FromHub(&BXManager::i18nManager);
  if (i18n && i18n->i18NResourcesManager && i18n->i18NResourcesManager->i18ns.size() >= 2 && bLang) {
    SetShown(bLang.get(), true);
    ShowFlag();
    bLang->onClick.Add(
        [this] {
          if (I18nManager* t = FromHub(&BXManager::i18nManager)) t->NextLanguages();
          ShowFlag();
        },
        this);
  }
  // Runs after the language button is decided, since that button alone can keep the group visible.
  // Each button's own active flag is read, not its state in the hierarchy, so a hidden parent does
  // not count as having no options.
  if (panelBts)
    panelBts->SetActive(Active(bSoundEffect.get()) || Active(bSoundMusic.get()) || Active(bVibration.get()) ||
                        Active(bLang.get()));
  if (bClose) bClose->onClick.Add([this] { Hide(); }, this);
  if (bCloseBlackBG) bCloseBlackBG->onClick.Add([this] { Hide(); }, this);
  if (bDataPrivacy)
    bDataPrivacy->onClick.Add(
        [] {
          if (AdsManager* ads = FromHub(&BXManager::adsManager)) ads->DisplayGDPR();
        },
        this);
  if (bSoundEffect)
    bSoundEffect->onClick.Add(
        [this] {
          if (BXDataManager* d = FromHub(&BXManager::dataManager)) d->ToggleSoundEffect();
          UpdateIHM();
        },
        this);
  if (bSoundMusic)
    bSoundMusic->onClick.Add(
        [this] {
          if (BXDataManager* d = FromHub(&BXManager::dataManager)) d->ToggleSoundMusic();
          // Comes after the toggle, so the music is checked against the new setting.
          if (SoundManager* s = FromHub(&BXManager::soundManager)) s->CheckStartStopMusic();
          UpdateIHM();
        },
        this);
  if (bVibration)
    bVibration->onClick.Add(
        [this] {
          if (BXDataManager* d = FromHub(&BXManager::dataManager)) d->ToggleVibration();
          if (VibrationManager* v = FromHub(&BXManager::vibrationManager)) v->LightImpact(0.03f, "");
          UpdateIHM();
        },
        this);
  UpdateIHM();
}

// Does nothing unless both the configuration and the saved data are in the hub. Options disabled
// in the configuration are skipped because Awake has hidden their buttons.
void SettingManager::UpdateIHM() {
  const BXConfig* cfg = FromHub(&BXManager::bxConfig);
  const BXDataManager* d = FromHub(&BXManager::dataManager);
  if (!cfg || !d) return;
  if (cfg->SoundEffect) Colour(bSoundEffect.get(), d->GetSoundEffect());
  if (cfg->SoundMusic) Colour(bSoundMusic.get(), d->GetSoundMusic());
  if (cfg->Vibration) Colour(bVibration.get(), d->GetVibration());
}

void SettingManager::Show() {
  if (content) content->SetActive(true);
}

void SettingManager::Hide() {
  if (content) content->SetActive(false);
}

bool SettingManager::isShown() const {
  // An active panel under an inactive parent counts as not shown.
  return content && content->activeInHierarchy();
}

}  // namespace game
