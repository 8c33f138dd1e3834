/*
 * Gives the screens short calls into the services held by the hub and answers in their place when
 * one is absent. A service call looks up the hub and then the manager, and if either is null it
 * falls back: it runs the action, reports no reward, returns the key or does nothing. No pointer
 * is cached here, so a hub that comes or goes between two calls is noticed.
 */
#include "game/ui/screen_calls.hpp"

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/i18n_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/back_office.hpp"
#if __has_include("game/services/setting_manager.hpp")
#include "game/services/setting_manager.hpp"
// Defined only if the header exists; without it ShowSettings compiles to an empty body.
#define PEEKABOO_UI_HAS_SETTINGS 1
#endif

namespace game::screens {

namespace {
BXManager* Hub() {
  return BXBehaviour::bxManager();
}

// The connectivity service grows its check with the back-office work; until then there is nothing
// to show or hide.
template <class T>
void CheckInternetOf(T* manager) {
  // The test is made at compile time and has to sit in a template: there a manager type without
  // the method yields an empty function, not a compile error.
  if constexpr (requires { manager->CheckInternet(); }) manager->CheckInternet();
}

#ifdef PEEKABOO_UI_HAS_SETTINGS
template <class T>
void ShowSettingsOf(T* manager) {
  if constexpr (requires { manager->Show(); }) manager->Show();
}
#endif
}  // namespace

AdsManager* Ads() {
  BXManager* hub = Hub();
  return hub ? hub->adsManager.get() : nullptr;
}

bool AdvertOnScreen() {
  AdsManager* ads = Ads();
  return ads && (ads->rewardedVisible() || ads->interstitialVisible());
}

void ShowInterstitial(std::function<void()> action) {
  if (AdsManager* ads = Ads()) {
    // The callback is moved into the manager, so the return must follow; the fall-back below would
    // be testing a moved-from function.
    ads->ShowInterstitial(std::move(action), -1, false);
    return;
  }
  // Calling an empty std::function throws, so a screen may pass none.
  if (action) action();
}

void ShowRewarded(std::function<void(bool)> action) {
  if (AdsManager* ads = Ads()) {
    ads->ShowRewarded(std::move(action));
    return;
  }
  if (action) action(false);
}

bool RewardedReady() {
  AdsManager* ads = Ads();
  return ads && ads->IsRewardBasedVideo();
}

void ShowSettings() {
#ifdef PEEKABOO_UI_HAS_SETTINGS
  if (BXManager* hub = Hub())
    if (SettingManager* s = hub->settingManager.get()) ShowSettingsOf(s);
#endif
}

void CheckInternet() {
  if (BXManager* hub = Hub())
    if (NoInternetManager* n = hub->noInternetManager.get()) CheckInternetOf(n);
}

std::string GetString(const std::string& key) {
  BXManager* hub = Hub();
  I18nManager* texts = hub ? hub->i18nManager.get() : nullptr;
  return texts ? texts->GetString(key) : key;
}

void SetShown(engine::Component* c, bool shown) {
  if (c) SetShown(c->gameObject(), shown);
}

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

bool IsShown(const engine::Component* c) {
  // Reads the object's own switch, so the answer can be true under an inactive parent.
  return c && c->gameObject()->activeSelf();
}

}  // namespace game::screens
