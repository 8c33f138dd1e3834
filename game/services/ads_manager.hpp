#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "engine/sdk/mediation_sdk.hpp"
#include "game/core/base_manager.hpp"
#include "game/services/analytics_manager.hpp"

namespace engine::ui {
class Image;
}

namespace game {

class AdsManager;

/// The advertising SDKs as the ad manager sees them (ad units are the configuration's identifiers):
/// the mediation SDK with a header-bidding SDK in front of it. Only the first six calls are needed
/// by an SDK that is already started and has no banner; the others default to an SDK that starts at
/// once, serves no banner and offers no header bidding.
class AdsMediation {
 public:
  virtual ~AdsMediation() = default;
  virtual bool IsInterstitialReady(const std::string& adUnit) = 0;
  virtual void LoadInterstitial(const std::string& adUnit) = 0;
  virtual void ShowInterstitial(const std::string& adUnit) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnit) = 0;
  virtual void LoadRewardedAd(const std::string& adUnit) = 0;
  virtual void ShowRewardedAd(const std::string& adUnit) = 0;

  /// Starts the SDK; the manager's OnSdkInitializedEvent follows once it has started.
  virtual void InitializeSdk(const std::string& sdkKey, const std::string& userId, bool verbose, AdsManager* listener);
  virtual void SetHasUserConsent(bool consent) { (void)consent; }
  virtual void SetIsAgeRestrictedUser(bool restricted) { (void)restricted; }
  virtual void SetLocalExtraParameter(const std::string& adUnit, const std::string& key, const std::string& value) {
    (void)adUnit, (void)key, (void)value;
  }
  /// Connects the notifications of one format to the manager's handlers.
  virtual void Subscribe(AdsManager* listener, engine::sdk::AdFormat format) { (void)listener, (void)format; }
  /// Drops every connection made by Subscribe and InitializeSdk.
  virtual void Unsubscribe() {}

  virtual void CreateBanner(const std::string& adUnit) { (void)adUnit; }  ///< bottom centre
  virtual void SetBannerPlacement(const std::string& adUnit, const std::string& placement) {
    (void)adUnit, (void)placement;
  }
  virtual void ShowBanner(const std::string& adUnit) { (void)adUnit; }
  virtual void HideBanner(const std::string& adUnit) { (void)adUnit; }
  virtual void ShowMediationDebugger() {}
  virtual std::string PlatformName() const { return "mediation"; }  ///< "ad_platform" of the impressions
  virtual std::string SdkVersion() const { return ""; }

  /// Header bidding: true when it started with this application identifier.
  virtual bool InitializeHeaderBidding(const std::string& appId) {
    (void)appId;
    return false;
  }
  /// A bid request for a slot and a size; `done(ok, value)` comes later (at once when there is no
  /// header bidding). Returns the request's id, 0 for none.
  virtual int RequestBid(const std::string& slot, int width, int height,
                         std::function<void(bool ok, const std::string& value)> done) {
    (void)slot, (void)width, (void)height;
    done(false, "no header bidding");
    return 0;
  }
  virtual void StopBid(int request) { (void)request; }
  virtual std::string BidResponseKey() const { return "hb_bid_response"; }
  virtual std::string BidErrorKey() const { return "hb_bid_error"; }
};

/// Adverts. Screens ask for an interstitial on every exit and paid actions ask for a rewarded advert;
/// whenever none can be shown the continuation runs at once (interstitial) or receives false at once
/// (rewarded), so the game never waits for an advert that will not come. The very first interstitial
/// request of a run never shows one. While an advert covers the screen, game time is stopped, the
/// music waits and the per-frame work of the level waits (rewardedVisible / interstitialVisible).
///
/// At its creation the manager starts the platform's mediation SDK when at least one ad unit is
/// configured (else it logs "[Ads] not init" and stays inert). Once the SDK reports it started, the
/// banner, interstitials and rewarded adverts are set up in that order and loaded; failed loads are
/// retried 2 s of game time later; every close, load failure and display failure asks for the next
/// advert. A display failure resumes the music and runs the continuation as if no advert had been
/// available. Paid impressions are summed per format, network and country until they reach
/// 0.0001 USD, then reported as "ad_impression"; the unreported sums are kept in the save.
class AdsManager : public BaseManager {
 public:
  enum class RewardedResetDelayOverride : std::int32_t { NoOverride = 0, True = 1, False = 2 };

  static constexpr const char* DATA_PRIVACY_URL = "https://peekaboo-house.example/privacy";
  /// The mediation SDK key (86 letters, digits, '-' and '_').
  static constexpr const char* SDK_KEY =
      "pKh0use-Sim_4dK3y-9x7Qm2Lw8Rt5Vb1Nc6Zd3Fg0Hj4Kl7Mn2Pq5Rs8Tu1Vw4Xy7Za0Bc3De6Fg9Hi2Jk5Lm";
  static constexpr const char* BANNER_PLACEMENT = "MY_BANNER_PLACEMENT";
  static constexpr float kRetryDelay = 2;  ///< game seconds before a failed load is retried

  bool isConsentFlowShown = false;
  int consentFlowStatus = 0;
  engine::Ref<engine::ui::Image> iInterstitial;  ///< cover while a delayed interstitial is pending
  engine::Ref<engine::ui::Image> iLoader;        ///< spinner, turned every frame
  engine::Ref<engine::ui::Image> iBanner;        ///< placeholder behind the banner
  /// Pause length used instead of the configured interval when >= 0 (the game sets 20).
  float delayInterstitialOverride = -1;
  /// Whether closing a rewarded advert restarts the interstitial pause (on top of the configuration).
  RewardedResetDelayOverride rewardedResetDelayOverride = RewardedResetDelayOverride::NoOverride;
  std::function<void(bool)> aRewarded;  ///< continuation of the last ShowRewarded
  std::function<void()> aInterstitial;  ///< continuation of the last interstitial shown
  bool isInterstitialFirstLoad = true;  ///< the next interstitial load goes through header bidding
  bool isRewardedFirstLoad = true;
  int interstitialAdRequest = 0;  ///< header-bidding requests (ids, 0 none)
  int rewardedAdRequest = 0;
  int bannerAdRequest = 0;

  static void Reflect(engine::TypeBuilder<AdsManager>& t);

  // ---- requests ----
  /// Shows an interstitial if one may be shown now, else runs `action` before returning (false).
  bool ShowInterstitial(std::function<void()> action, float delai = -1, bool force = false);
  /// Shows a rewarded advert whose close reports whether the reward was earned; with none ready,
  /// calls `action(false)` before returning false.
  bool ShowRewarded(std::function<void(bool)> action);
  bool IsRewardBasedVideo() const;  ///< rewarded adverts enabled and one ready
  /// Armed, enabled, pause over (or forced), rating prompt closed, an interstitial ready.
  bool IsInterstitial(bool force) const;
  bool IsInterstitialOrRewardedVisible() const { return _rewardedVisible || _interstitialVisible; }
  bool rewardedVisible() const { return _rewardedVisible; }
  bool interstitialVisible() const { return _interstitialVisible; }
  float delayInterstitial() const { return _delayInterstitial; }
  void SetDelayInterstitial(float) {}  ///< no effect: the pause is the manager's own
  /// delayInterstitialOverride when >= 0, else the configured interval.
  float GetInterstitialDelay() const;

  // ---- display ----
  void TimeScaleOff();  ///< saves the game time scale and stops game time
  void TimeScaleOn();   ///< restores the saved time scale
  void HideBanner(bool hide);
  bool bannerHidden() const { return _bannerHide; }
  void DisplayGDPR();  ///< the consent screen when it applies, else the privacy page
  std::string GetAppTrackingStatus() const { return ""; }
  /// The mediation SDK's debugging screen (networks and ad units).
  void ShowMediationDebugger();
  std::string SdkVersion() const;  ///< "" without an SDK

  /// The analytics record of one paid impression.
  AnalyticsManager::AdData OnAdRevenuePaidEvent(const std::string& adUnitId, const engine::sdk::AdInfo& adInfo);

  // ---- SDK side ----
  /// Connects an advertising SDK in place of the current one and starts it as at creation.
  void AttachMediationInternal(AdsMediation* mediation);
  AdsMediation* mediationInternal() const { return _mediation; }
  bool isEnableInterstitialInternal() const { return _isEnableInterstitial; }
  bool isEnableRewardedInternal() const { return _isEnableRewarded; }
  bool isEnableBannerInternal() const { return _isEnableBanner; }
  bool canDisplayInterstitialInternal() const { return _canDisplayInterstitial; }
  bool hasDataPrivacyInternal() const { return _hasDataPrivacy; }
  const std::map<std::string, double>& tooSmallRevenuesInternal() const { return _tooSmallRevenuesLP; }
  const engine::sdk::SdkConfiguration& sdkConfigurationInternal() const { return _sdkConfiguration; }

  // Notifications of the mediation SDK.
  void OnSdkInitializedEvent(const engine::sdk::SdkConfiguration& configuration);
  void OnInterstitialDisplayedEvent();
  void OnInterstitialDisplayFailedEvent();
  void OnInterstitialLoadFailedEvent();
  void OnInterstitialHiddenEvent();
  void OnInterstitialClickedEvent();
  void OnInterstitialRevenuePaidEvent(const std::string& adUnitId, const engine::sdk::AdInfo& adInfo);
  void OnRewardedAdDisplayedEvent();
  void OnRewardedAdDisplayFailedEvent();
  void OnRewardedAdLoadFailedEvent();
  void OnRewardedAdReceivedRewardEvent();
  void OnRewardedAdHiddenEvent();
  void OnRewardedAdClickedEvent();
  void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const engine::sdk::AdInfo& adInfo);
  void OnBannerClickedEvent();
  void OnBannerLoadedEvent();
  void OnBannerRevenuePaidEvent(const std::string& adUnitId, const engine::sdk::AdInfo& adInfo);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void MediationStartUp();
  void InitConsent();
  void InitAds();
  void InitInterstitial();
  void InitRewarded();
  void InitBanner();
  void CreateMediationBanner();
  void _ShowInterstitial();
  void LoadInterstitial();
  void LoadRewardedAd();
  /// Loads one full-screen format, through header bidding on its first load when a bid slot is set.
  void LoadFormat(const std::string& unit, const std::string& bidSlot, bool& firstLoad, int& bidRequest,
                  bool interstitial);
  void ImpressionReport(const std::string& adUnitId, const engine::sdk::AdInfo& adInfo);
  void LoaderRotate();
  void PauseMusic();
  void ResumeMusic();
  std::string InterstitialUnit() const;
  std::string RewardedUnit() const;
  std::string BannerUnit() const;

  bool _rewardedVisible = false;
  bool _interstitialVisible = false;
  float _delayInterstitial = 0;
  bool _isEnableInterstitial = false;
  bool _isEnableRewarded = false;
  bool _isEnableBanner = false;
  bool _bannerHide = true;
  bool _canDisplayInterstitial = false;
  bool _finishRewarded = false;
  bool _hasDataPrivacy = false;
  engine::sdk::SdkConfiguration _sdkConfiguration;
  float _onDisplayTimeScale = 0;
  std::map<std::string, double> _tooSmallRevenuesLP;
  AdsMediation* _mediation = nullptr;
  std::unique_ptr<AdsMediation> _platformMediation;  ///< the platform's SDK, attached by default
};

}  // namespace game
