#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/registry.hpp"
#include "game/core/base_manager.hpp"

namespace game {

/// The advertising SDK as the ad manager sees it (ad units are the configuration's identifiers).
class AdsMediation {
 public:
  virtual ~AdsMediation() = default;
  virtual bool IsInterstitialReady(const std::string& adUnit) = 0;
  virtual void LoadInterstitial(const std::string& adUnit) = 0;
  virtual void ShowInterstitial(const std::string& adUnit) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnit) = 0;
  virtual void LoadRewardedAd(const std::string& adUnit) = 0;
  virtual void ShowRewardedAd(const std::string& adUnit) = 0;
};

/// Adverts. Screens ask for an interstitial on every exit and paid actions ask for a rewarded advert;
/// whenever none can be shown the continuation runs at once (interstitial) or receives false at once
/// (rewarded), so the game never waits for an advert that will not come. The very first interstitial
/// request of a run never shows one. While an advert covers the screen, game time is stopped and the
/// per-frame work of the level waits (rewardedVisible / interstitialVisible).
class AdsManager : public BaseManager {
 public:
  enum class RewardedResetDelayOverride : std::int32_t { NoOverride = 0, True = 1, False = 2 };

  static constexpr const char* DATA_PRIVACY_URL = "https://peekaboo-house.example/privacy";

  /// Pause length used instead of the configured interval when >= 0 (the game sets 20).
  float delayInterstitialOverride = -1;
  /// Whether closing a rewarded advert restarts the interstitial pause (on top of the configuration).
  RewardedResetDelayOverride rewardedResetDelayOverride = RewardedResetDelayOverride::NoOverride;
  std::function<void(bool)> aRewarded;  ///< continuation of the last ShowRewarded
  std::function<void()> aInterstitial;  ///< continuation of the last interstitial shown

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
  void DisplayGDPR();  ///< the consent screen when it applies, else the privacy page
  std::string GetAppTrackingStatus() const { return ""; }

  // ---- SDK side ----
  /// Connects an advertising SDK: the formats with a configured ad unit become enabled and load.
  void AttachMediationInternal(AdsMediation* mediation);
  bool isEnableInterstitialInternal() const { return _isEnableInterstitial; }
  bool isEnableRewardedInternal() const { return _isEnableRewarded; }
  bool canDisplayInterstitialInternal() const { return _canDisplayInterstitial; }
  void OnInterstitialDisplayedEvent();
  void OnInterstitialDisplayFailedEvent();
  void OnInterstitialLoadFailedEvent();
  void OnInterstitialHiddenEvent();
  void OnRewardedAdDisplayedEvent();
  void OnRewardedAdDisplayFailedEvent();
  void OnRewardedAdLoadFailedEvent();
  void OnRewardedAdReceivedRewardEvent();
  void OnRewardedAdHiddenEvent();

  void Awake() override;
  void Update() override;

 private:
  void _ShowInterstitial();
  void LoadInterstitial();
  void LoadRewardedAd();
  void PauseMusic();
  void ResumeMusic();
  std::string InterstitialUnit() const;
  std::string RewardedUnit() const;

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
  float _onDisplayTimeScale = 0;
  AdsMediation* _mediation = nullptr;
};

}  // namespace game
