/*
 * Runs interstitial, rewarded and banner adverts through one AdsMediation and reports views,
 * clicks and revenue to analytics. Awake or an attached mediation leads to MediationStartUp; the
 * SDK answers with OnSdkInitializedEvent, which passes on consent and then enables, subscribes and
 * loads the formats that have a unit id. A show request pauses the music and stores a
 * continuation; the hidden or display-failed notification resumes the music, loads the next advert
 * and runs that continuation. Config, data and analytics are fetched from the hub when needed and
 * may be null.
 */
#include "game/services/ads_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/device.hpp"
#include "engine/ui/image.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/core/sound_manager.hpp"
#include "game/services/analytics_manager.hpp"
#include "game/services/back_office.hpp"
#include "game/services/hub_registration.hpp"
#include "game/services/mmp_manager.hpp"
#include "game/services/rate_manager.hpp"
#include "game/services/simulated_ads.hpp"

namespace game {

using engine::sdk::AdFormat;
using engine::sdk::AdInfo;

void AdsMediation::InitializeSdk(const std::string&, const std::string&, bool, AdsManager* listener) {
  // An SDK without a start-up of its own counts as started at once, outside any consent region.
  engine::sdk::SdkConfiguration c;
  c.countryCode = "US";
  // OnSdkInitializedEvent reacts to 1; a 2 does not set _hasDataPrivacy, so DisplayGDPR goes on to
  // open the web page.
  c.consentDialogState = 2;
  if (listener) listener->OnSdkInitializedEvent(c);
}

void AdsManager::Reflect(engine::TypeBuilder<AdsManager>& t) {
  t.Field("iInterstitial", &AdsManager::iInterstitial)
      .Field("iLoader", &AdsManager::iLoader)
      .Field("iBanner", &AdsManager::iBanner)
      .Field("delayInterstitialOverride", &AdsManager::delayInterstitialOverride)
      .Field("rewardedResetDelayOverride", &AdsManager::rewardedResetDelayOverride);
}

namespace {
BXConfig* Config() {
  return FromHub(&BXManager::bxConfig);
}
BXDataManager* Data() {
  return FromHub(&BXManager::dataManager);
}
AnalyticsManager* Analytics() {
  return FromHub(&BXManager::analyticsManager);
}
void SetShown(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}
}  // namespace

void AdsManager::Awake() {
  RegisterInHub(&BXManager::adsManager, this, "AdsManager");
  SetShown(iBanner.get(), false);
  SetShown(iInterstitial.get(), false);
  const BXConfig* cfg = Config();
  const bool anyUnit =
      cfg && (!cfg->AndroidInterstitial.empty() || !cfg->AndroidRewarded.empty() || !cfg->AndroidBanner.empty());
  if (!anyUnit) {
    BXConfig::LogWarning("[Ads] not init");
    return;
  }
  // A mediation attached before this point is kept. Otherwise _platformMediation owns the new one
  // and _mediation merely points to it, which is how OnDestroy tells the two cases apart.
  if (!_mediation) {
    _platformMediation = std::make_unique<SimulatedAdsMediation>(engine::Engine::Get());
    _mediation = _platformMediation.get();
  }
  MediationStartUp();
}

void AdsManager::OnDestroy() {
  // Only the platform's SDK is ours to disconnect: an SDK attached from outside may be gone already.
  if (_platformMediation) _platformMediation->Unsubscribe();
  // Cleared before the owner frees the object, so the pointer does not dangle and a late bid
  // answer finds null and stops.
  _mediation = nullptr;
  _platformMediation.reset();
}

void AdsManager::Update() {
  LoaderRotate();
  // Unscaled time keeps the countdown going while an advert on display holds the time scale at 0.
  // It may end slightly below 0, which IsInterstitial accepts.
  if (_delayInterstitial > 0) _delayInterstitial -= engine::Time::unscaledDeltaTime();
}

void AdsManager::LoaderRotate() {
  if (engine::ui::Image* loader = iLoader.get())
    loader->transform()->Rotate(engine::Vec3(0, 0, -270 * engine::Time::deltaTime()));
}

std::string AdsManager::InterstitialUnit() const {
  const BXConfig* cfg = Config();
  return cfg ? cfg->AndroidInterstitial : std::string();
}
std::string AdsManager::RewardedUnit() const {
  const BXConfig* cfg = Config();
  return cfg ? cfg->AndroidRewarded : std::string();
}
std::string AdsManager::BannerUnit() const {
  const BXConfig* cfg = Config();
  return cfg ? cfg->AndroidBanner : std::string();
}

float AdsManager::GetInterstitialDelay() const {
  // An override of 0 counts and means no wait; a negative one leaves the interval to the config.
  if (delayInterstitialOverride >= 0) return delayInterstitialOverride;
  const BXConfig* cfg = Config();
  return cfg ? cfg->InterstitialInterval : 0.0f;
}

// ---------------------------------------------------------------- start-up

void AdsManager::AttachMediationInternal(AdsMediation* mediation) {
  // The old SDK is disconnected first, so that its notifications do not mix with those of the new
  // one. Clearing the enable flags refuses requests until the new SDK reports its start, and the
  // first-load flags let the header bidder be asked again. Passing null leaves adverts off.
  if (_mediation) _mediation->Unsubscribe();
  _mediation = mediation;
  _isEnableInterstitial = _isEnableRewarded = _isEnableBanner = false;
  isInterstitialFirstLoad = isRewardedFirstLoad = true;
  if (mediation) MediationStartUp();
}

void AdsManager::MediationStartUp() {
  const BXConfig* cfg = Config();
  if (!_mediation || !cfg) return;
  // Header bidding comes first because InitializeSdk may call back at once, and that callback can
  // already request bids.
  if (!cfg->hbAppId.empty()) _mediation->InitializeHeaderBidding(cfg->hbAppId);
  _mediation->InitializeSdk(SDK_KEY, cfg->deviceKey, (cfg->activeLogs & SDAds) != 0, this);
}

void AdsManager::OnSdkInitializedEvent(const engine::sdk::SdkConfiguration& configuration) {
  // Stored before the rest, since its country code goes into the revenue data and the
  // ImpressionReport key. Consent is passed on before InitAds, so that the first loads are made
  // with it.
  _sdkConfiguration = configuration;
  if (MmpManager* mmp = FromHub(&BXManager::mmpManager)) mmp->Init();
  if (configuration.consentDialogState == 1) _hasDataPrivacy = true;
  InitConsent();
  InitAds();
}

void AdsManager::InitConsent() {
  if (!_mediation) return;
  const BXDataManager* data = Data();
  _mediation->SetHasUserConsent(data && data->GetGdprAds());
  _mediation->SetIsAgeRestrictedUser(false);
}

void AdsManager::InitAds() {
  if (const BXDataManager* data = Data())
    _tooSmallRevenuesLP = data->GetLumaPeakRevenue();
  else
    _tooSmallRevenuesLP.clear();
  InitBanner();
  InitInterstitial();
  InitRewarded();
}

void AdsManager::InitInterstitial() {
  if (InterstitialUnit().empty()) return;
  _isEnableInterstitial = true;
  // The wait starts in full, so an unforced interstitial cannot come before it has run down, even
  // if one is already loaded.
  _delayInterstitial = GetInterstitialDelay();
  // Subscribed before loading, so that a failure reported at once still reaches the retry.
  _mediation->Subscribe(this, AdFormat::Interstitial);
  LoadInterstitial();
}

void AdsManager::InitRewarded() {
  if (RewardedUnit().empty()) return;
  _isEnableRewarded = true;
  _mediation->Subscribe(this, AdFormat::Rewarded);
  LoadRewardedAd();
}

void AdsManager::InitBanner() {
  const BXConfig* cfg = Config();
  if (!cfg || BannerUnit().empty()) return;
  _isEnableBanner = true;
  if (cfg->hbBanner.empty()) {
    CreateMediationBanner();
  } else {
    // The id of an earlier bid is about to be overwritten, so that bid is stopped while it can
    // still be named.
    if (bannerAdRequest) _mediation->StopBid(bannerAdRequest);
    engine::Ref<AdsManager> self(this);
    const std::string unit = BannerUnit();
    bannerAdRequest = _mediation->RequestBid(cfg->hbBanner, 320, 50, [self, unit](bool ok, const std::string& value) {
      // The answer may arrive after this manager or its mediation has gone, hence the handle and
      // both tests.
      AdsManager* m = self.get();
      if (!m || !m->_mediation) return;
      m->_mediation->SetLocalExtraParameter(unit, ok ? m->_mediation->BidResponseKey() : m->_mediation->BidErrorKey(),
                                            value);
      m->CreateMediationBanner();
    });
  }
  _mediation->Subscribe(this, AdFormat::Banner);
  if (cfg->BannerDisplayOnInit) HideBanner(false);
}

void AdsManager::CreateMediationBanner() {
  _mediation->CreateBanner(BannerUnit());
  _mediation->SetBannerPlacement(BannerUnit(), BANNER_PLACEMENT);
}

// ---------------------------------------------------------------- loading

void AdsManager::LoadInterstitial() {
  const BXConfig* cfg = Config();
  LoadFormat(InterstitialUnit(), cfg ? cfg->hbInterstitial : std::string(), isInterstitialFirstLoad,
             interstitialAdRequest, true);
}

void AdsManager::LoadRewardedAd() {
  const BXConfig* cfg = Config();
  LoadFormat(RewardedUnit(), cfg ? cfg->hbRewarded : std::string(), isRewardedFirstLoad, rewardedAdRequest, false);
}

void AdsManager::LoadFormat(const std::string& unit, const std::string& bidSlot, bool& firstLoad, int& bidRequest,
                            bool interstitial) {
  // Both full-screen formats share this path; firstLoad and bidRequest refer to the caller's own
  // members, so each format keeps its own bidding state. With a bid slot set, the first call sends
  // a bid and loads from its answer, won or lost. After that, or with no slot, the load goes out
  // directly.
  if (!_mediation) return;
  const auto load = [interstitial](AdsMediation& ads, const std::string& u) {
    if (interstitial)
      ads.LoadInterstitial(u);
    else
      ads.LoadRewardedAd(u);
  };
  if (firstLoad && !bidSlot.empty()) {
    // Only the first load asks the header bidder; retries go straight to the mediation.
    firstLoad = false;
    engine::Ref<AdsManager> self(this);
    bidRequest = _mediation->RequestBid(bidSlot, 320, 480, [self, unit, load](bool ok, const std::string& value) {
      AdsManager* m = self.get();
      if (!m || !m->_mediation) return;
      m->_mediation->SetLocalExtraParameter(unit, ok ? m->_mediation->BidResponseKey() : m->_mediation->BidErrorKey(),
                                            value);
      load(*m->_mediation, unit);
    });
    return;
  }
  load(*_mediation, unit);
}

// ---------------------------------------------------------------- requests

bool AdsManager::IsInterstitial(bool force) const {
  if (!_canDisplayInterstitial) return false;
  if (!_isEnableInterstitial) return false;
  // force bypasses the countdown and nothing else: a closed gate, a disabled format, a rateManager
  // that is showing or an advert that is not ready still refuses.
  if (!(_delayInterstitial <= 0 || force)) return false;
  BXManager* hub = BXMANAGER.get();
  if (hub && hub->rateManager && hub->rateManager->IsShow()) return false;
  return _mediation && _mediation->IsInterstitialReady(InterstitialUnit());
}

bool AdsManager::ShowInterstitial(std::function<void()> action, float delai, bool force) {
  // On refusal the action runs at once and false is returned, so the caller's flow goes on with or
  // without an advert. The refusal also opens _canDisplayInterstitial for the next request.
  if (!IsInterstitial(force)) {
    _canDisplayInterstitial = true;
    if (action) action();
    return false;
  }
  // A negative delai shows the advert at once without the waiting image, 0 shows it at once with
  // the image, and 1.5 puts the image up first and shows the advert after that delay.
  SetShown(iInterstitial.get(), delai >= 0);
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
  // Cleared before each display, so a reward earned in an earlier video cannot count for this one.
  _finishRewarded = false;
  _mediation->ShowRewardedAd(RewardedUnit());
  return true;
}

// ---------------------------------------------------------------- display

void AdsManager::TimeScaleOff() {
  // Calls must come in off/on pairs: a second TimeScaleOff before TimeScaleOn would save 0, and
  // time would stay stopped.
  _onDisplayTimeScale = engine::Time::timeScale();
  engine::Time::SetTimeScale(0);
}

void AdsManager::TimeScaleOn() {
  engine::Time::SetTimeScale(_onDisplayTimeScale);
}

void AdsManager::PauseMusic() {
  if (SoundManager* s = FromHub(&BXManager::soundManager)) s->PauseMusic();
}

void AdsManager::ResumeMusic() {
  if (SoundManager* s = FromHub(&BXManager::soundManager)) s->UnPauseMusic();
}

void AdsManager::HideBanner(bool hide) {
  if (!_isEnableBanner) {
    BXConfig::LogWarning("[Ads] not init");
    return;
  }
  _bannerHide = hide;
  if (_mediation) {
    if (hide)
      _mediation->HideBanner(BannerUnit());
    else
      _mediation->ShowBanner(BannerUnit());
  }
  SetShown(iBanner.get(), !hide);
}

void AdsManager::DisplayGDPR() {
  if (!_hasDataPrivacy) {
    engine::Device::OpenUrl(DATA_PRIVACY_URL);
    return;
  }
  const bool bannerWasShown = !_bannerHide;
  if (bannerWasShown) HideBanner(true);
  if (GdprManager* gdpr = FromHub(&BXManager::gdprManager)) {
    engine::Ref<AdsManager> self(this);
    gdpr->Show([self, bannerWasShown] {
      AdsManager* m = self.get();
      if (!m) return;
      m->InitConsent();
      if (bannerWasShown) {
        m->HideBanner(true);
        m->HideBanner(false);
      }
    });
  }
}

void AdsManager::ShowMediationDebugger() {
  if (_mediation) _mediation->ShowMediationDebugger();
}

std::string AdsManager::SdkVersion() const {
  return _mediation ? _mediation->SdkVersion() : std::string();
}

// ---------------------------------------------------------------- notifications

void AdsManager::OnInterstitialDisplayedEvent() {
  _interstitialVisible = true;
  TimeScaleOff();
  if (AnalyticsManager* a = Analytics()) a->InterstitialShow();
  if (BXDataManager* d = Data()) d->IncrementInterstitialsNb();
}

void AdsManager::OnInterstitialDisplayFailedEvent() {
  // Nothing was displayed, so the time scale is left alone, and the countdown is not restarted:
  // the next request need not wait again.
  LoadInterstitial();
  // The show request paused the music and kept the continuation: go on as when no advert is ready.
  ResumeMusic();
  SetShown(iInterstitial.get(), false);
  if (auto cb = aInterstitial) cb();
}

void AdsManager::OnInterstitialLoadFailedEvent() {
  // Each failure schedules one more attempt, so loading goes on until it succeeds.
  Invoke("LoadInterstitial", kRetryDelay, [this] { LoadInterstitial(); });
}

void AdsManager::OnInterstitialHiddenEvent() {
  _interstitialVisible = false;
  TimeScaleOn();
  LoadInterstitial();
  ResumeMusic();
  SetShown(iInterstitial.get(), false);
  // A copy, since the continuation may request another interstitial and so replace aInterstitial
  // while it runs.
  if (auto cb = aInterstitial) cb();
  _delayInterstitial = GetInterstitialDelay();
}

void AdsManager::OnInterstitialClickedEvent() {
  if (AnalyticsManager* a = Analytics()) a->InterstitialClick();
}

void AdsManager::OnInterstitialRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo) {
  // AddAd receives each payment, however small, while ImpressionReport may hold it back to add it
  // to later ones.
  if (AnalyticsManager* a = Analytics()) a->AddAd("ads_interstitial", OnAdRevenuePaidEvent(adUnitId, adInfo));
  ImpressionReport(adUnitId, adInfo);
}

void AdsManager::OnRewardedAdDisplayedEvent() {
  _rewardedVisible = true;
  TimeScaleOff();
  if (AnalyticsManager* a = Analytics()) a->RewardedShow();
  if (BXDataManager* d = Data()) d->IncrementRewardedsNb();
}

void AdsManager::OnRewardedAdDisplayFailedEvent() {
  LoadRewardedAd();
  ResumeMusic();
  if (auto cb = aRewarded) cb(false);
}

void AdsManager::OnRewardedAdLoadFailedEvent() {
  Invoke("LoadRewardedAd", kRetryDelay, [this] { LoadRewardedAd(); });
}

void AdsManager::OnRewardedAdReceivedRewardEvent() {
  // Just noted here; the caller hears of it when the video is hidden, so this has to arrive before
  // OnRewardedAdHiddenEvent to count.
  _finishRewarded = true;
}

void AdsManager::OnRewardedAdHiddenEvent() {
  _rewardedVisible = false;
  TimeScaleOn();
  LoadRewardedAd();
  ResumeMusic();
  if (auto cb = aRewarded) cb(_finishRewarded);
  const BXConfig* cfg = Config();
  // A rewarded video can restart the interstitial wait too, whether or not the reward was earned;
  // either the config or an override of True is enough.
  if ((cfg && cfg->rewardedResetDelay) || rewardedResetDelayOverride == RewardedResetDelayOverride::True)
    _delayInterstitial = GetInterstitialDelay();
}

void AdsManager::OnRewardedAdClickedEvent() {
  if (AnalyticsManager* a = Analytics()) a->RewardedClick();
}

void AdsManager::OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo) {
  if (AnalyticsManager* a = Analytics()) a->AddAd("ads_rewarded", OnAdRevenuePaidEvent(adUnitId, adInfo));
  ImpressionReport(adUnitId, adInfo);
}

void AdsManager::OnBannerClickedEvent() {
  if (AnalyticsManager* a = Analytics()) a->BannerClick();
}

void AdsManager::OnBannerLoadedEvent() {
  if (AnalyticsManager* a = Analytics()) a->BannerShow();
}

void AdsManager::OnBannerRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo) {
  if (AnalyticsManager* a = Analytics()) a->AddAd("ads_banner", OnAdRevenuePaidEvent(adUnitId, adInfo));
  ImpressionReport(adUnitId, adInfo);
}

// ---------------------------------------------------------------- revenue

AnalyticsManager::AdData AdsManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo) {
  AnalyticsManager::AdData d;
  d.revenue = static_cast<float>(adInfo.revenue);
  d.country_code = _sdkConfiguration.countryCode;
  d.network_name = adInfo.networkName;
  d.ad_unit_id = adUnitId;
  d.network_placement = adInfo.networkPlacement;
  d.placement = adInfo.placement;
  d.creative_id = adInfo.creativeIdentifier;
  return d;
}

void AdsManager::ImpressionReport(const std::string& adUnitId, const AdInfo& adInfo) {
  // Sums are kept apart by format, network and country, so small payments from different sources
  // are not mixed.
  const std::string key = adInfo.adFormat + adInfo.networkName + _sdkConfiguration.countryCode;
  double value = adInfo.revenue;
  if (auto it = _tooSmallRevenuesLP.find(key); it != _tooSmallRevenuesLP.end()) value += it->second;
  // 0.00004 is stored; a later 0.00007 under the same key makes 0.00011, which is reported whole,
  // and the stored sum is erased so that it is not counted twice.
  if (value >= 0.0001) {
    _tooSmallRevenuesLP.erase(key);
    if (AnalyticsManager* a = Analytics()) {
      nlohmann::ordered_json p;
      p["ad_platform"] = _mediation ? _mediation->PlatformName() : std::string("mediation");
      p["ad_source"] = adInfo.networkName;
      p["ad_unit_name"] = adUnitId;
      p["ad_format"] = adInfo.adFormat;
      p["value"] = value;
      p["currency"] = "USD";
      a->LogEvent("ad_impression", p);
    }
  } else {
    _tooSmallRevenuesLP[key] = value;
  }
  // Handed over after each payment, so that InitAds can take the unreported sums up again from the
  // data manager.
  if (BXDataManager* d = Data()) d->SetLumaPeakRevenue(_tooSmallRevenuesLP);
}

}  // namespace game
