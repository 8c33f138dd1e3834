#include "game/services/ads_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/device.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/core/sound_manager.hpp"
#include "game/services/analytics_manager.hpp"
#include "game/services/back_office.hpp"
#include "game/services/hub_registration.hpp"
#include "game/services/rate_manager.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(AdsManager, "AdsManager");

void AdsManager::Reflect(engine::TypeBuilder<AdsManager>& t) {
  t.Field("delayInterstitialOverride", &AdsManager::delayInterstitialOverride)
      .Field("rewardedResetDelayOverride", &AdsManager::rewardedResetDelayOverride);
}

namespace {
BXConfig* Config() {
  return FromHub(&BXManager::bxConfig);
}
}  // namespace

void AdsManager::Awake() {
  RegisterInHub(&BXManager::adsManager, this, "AdsManager");
  const BXConfig* cfg = Config();
  const bool anyUnit =
      cfg && (!cfg->AndroidInterstitial.empty() || !cfg->AndroidRewarded.empty() || !cfg->AndroidBanner.empty());
  // The advertising SDK connects through AttachMediationInternal; until then every format stays off.
  if (!anyUnit) BXConfig::LogWarning("[Ads] not init");
}

void AdsManager::Update() {
  if (_delayInterstitial > 0) _delayInterstitial -= engine::Time::unscaledDeltaTime();
}

std::string AdsManager::InterstitialUnit() const {
  const BXConfig* cfg = Config();
  return cfg ? cfg->AndroidInterstitial : std::string();
}
std::string AdsManager::RewardedUnit() const {
  const BXConfig* cfg = Config();
  return cfg ? cfg->AndroidRewarded : std::string();
}

float AdsManager::GetInterstitialDelay() const {
  if (delayInterstitialOverride >= 0) return delayInterstitialOverride;
  const BXConfig* cfg = Config();
  return cfg ? cfg->InterstitialInterval : 0.0f;
}

// ---- requests ----

bool AdsManager::IsInterstitial(bool force) const {
  if (!_canDisplayInterstitial) return false;
  if (!_isEnableInterstitial) return false;
  if (!(_delayInterstitial <= 0 || force)) return false;
  BXManager* hub = BXMANAGER.get();
  if (hub && hub->rateManager && hub->rateManager->IsShow()) return false;
  return _mediation && _mediation->IsInterstitialReady(InterstitialUnit());
}

bool AdsManager::ShowInterstitial(std::function<void()> action, float delai, bool force) {
  if (!IsInterstitial(force)) {
    _canDisplayInterstitial = true;
    if (action) action();
    return false;
  }
  PauseMusic();
  aInterstitial = std::move(action);
  if (delai <= 0)
    _ShowInterstitial();
  else
    Invoke("_ShowInterstitial", delai, [this] { _ShowInterstitial(); });
  return true;
}

void AdsManager::_ShowInterstitial() {
  if (_mediation) _mediation->ShowInterstitial(InterstitialUnit());
}

bool AdsManager::IsRewardBasedVideo() const {
  return _isEnableRewarded && _mediation && _mediation->IsRewardedAdReady(RewardedUnit());
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
  aRewarded = std::move(action);
  if (!IsRewardBasedVideo()) {
    if (auto cb = aRewarded) cb(false);  // a copy: the continuation may ask again
    return false;
  }
  PauseMusic();
  _finishRewarded = false;
  _mediation->ShowRewardedAd(RewardedUnit());
  return true;
}

// ---- display ----

void AdsManager::TimeScaleOff() {
  _onDisplayTimeScale = engine::Time::timeScale();
  engine::Time::SetTimeScale(0);
}

void AdsManager::TimeScaleOn() {
  engine::Time::SetTimeScale(_onDisplayTimeScale);
}

void AdsManager::PauseMusic() {
  if (BXManager* hub = BXMANAGER.get())
    if (SoundManager* s = hub->soundManager.get()) s->PauseMusic();
}

void AdsManager::ResumeMusic() {
  if (BXManager* hub = BXMANAGER.get())
    if (SoundManager* s = hub->soundManager.get()) s->UnPauseMusic();
}

void AdsManager::HideBanner(bool hide) {
  if (!_isEnableBanner) {
    BXConfig::LogWarning("[Ads] not init");
    return;
  }
  _bannerHide = hide;
}

void AdsManager::DisplayGDPR() {
  if (!_hasDataPrivacy) {
    engine::Device::OpenUrl(DATA_PRIVACY_URL);
    return;
  }
  const bool bannerWasShown = !_bannerHide;
  if (bannerWasShown) HideBanner(true);
  BXManager* hub = BXMANAGER.get();
  if (GdprManager* gdpr = hub ? hub->gdprManager.get() : nullptr) {
    gdpr->Show([this, bannerWasShown] {
      if (bannerWasShown) {
        HideBanner(true);
        HideBanner(false);
      }
    });
  }
}

// ---- SDK side ----

void AdsManager::AttachMediationInternal(AdsMediation* mediation) {
  _mediation = mediation;
  if (!mediation) {
    _isEnableInterstitial = _isEnableRewarded = false;
    return;
  }
  if (!InterstitialUnit().empty()) {
    _isEnableInterstitial = true;
    _delayInterstitial = GetInterstitialDelay();
    LoadInterstitial();
  }
  if (!RewardedUnit().empty()) {
    _isEnableRewarded = true;
    LoadRewardedAd();
  }
}

void AdsManager::LoadInterstitial() {
  if (_mediation) _mediation->LoadInterstitial(InterstitialUnit());
}
void AdsManager::LoadRewardedAd() {
  if (_mediation) _mediation->LoadRewardedAd(RewardedUnit());
}

void AdsManager::OnInterstitialDisplayedEvent() {
  _interstitialVisible = true;
  TimeScaleOff();
  BXManager* hub = BXMANAGER.get();
  if (!hub) return;
  if (hub->analyticsManager) hub->analyticsManager->InterstitialShow();
  if (hub->dataManager) hub->dataManager->IncrementInterstitialsNb();
}

void AdsManager::OnInterstitialDisplayFailedEvent() {
  LoadInterstitial();
}

void AdsManager::OnInterstitialLoadFailedEvent() {
  Invoke("LoadInterstitial", 2, [this] { LoadInterstitial(); });
}

void AdsManager::OnInterstitialHiddenEvent() {
  _interstitialVisible = false;
  TimeScaleOn();
  LoadInterstitial();
  ResumeMusic();
  if (auto cb = aInterstitial) cb();
  _delayInterstitial = GetInterstitialDelay();
}

void AdsManager::OnRewardedAdDisplayedEvent() {
  _rewardedVisible = true;
  TimeScaleOff();
  BXManager* hub = BXMANAGER.get();
  if (!hub) return;
  if (hub->analyticsManager) hub->analyticsManager->RewardedShow();
  if (hub->dataManager) hub->dataManager->IncrementRewardedsNb();
}

void AdsManager::OnRewardedAdDisplayFailedEvent() {
  LoadRewardedAd();
}

void AdsManager::OnRewardedAdLoadFailedEvent() {
  Invoke("LoadRewardedAd", 2, [this] { LoadRewardedAd(); });
}

void AdsManager::OnRewardedAdReceivedRewardEvent() {
  _finishRewarded = true;
}

void AdsManager::OnRewardedAdHiddenEvent() {
  _rewardedVisible = false;
  TimeScaleOn();
  LoadRewardedAd();
  ResumeMusic();
  if (auto cb = aRewarded) cb(_finishRewarded);
  const BXConfig* cfg = Config();
  if ((cfg && cfg->rewardedResetDelay) || rewardedResetDelayOverride == RewardedResetDelayOverride::True)
    _delayInterstitial = GetInterstitialDelay();
}

}  // namespace game
