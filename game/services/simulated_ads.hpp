/*
 * Declares the bridge between the ad manager and the engine's advertising SDKs. It holds no ad
 * state of its own, just the engine used to find the SDKs and the list of actions that undo its
 * subscriptions. The manager passed to InitializeSdk and Subscribe receives notifications until
 * Unsubscribe is called or this object is destroyed.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/services/ads_manager.hpp"

namespace engine {
class Engine;
}

namespace game {

/// The ad manager's view of this platform's advertising SDKs (the engine's simulated mediation and
/// header-bidding SDKs): calls are forwarded, notifications are handed to the manager's handlers.
class SimulatedAdsMediation final : public AdsMediation {
 public:
  explicit SimulatedAdsMediation(engine::Engine& engine);
  ~SimulatedAdsMediation() override;

  bool IsInterstitialReady(const std::string& adUnit) override;
  void LoadInterstitial(const std::string& adUnit) override;
  void ShowInterstitial(const std::string& adUnit) override;
  bool IsRewardedAdReady(const std::string& adUnit) override;
  void LoadRewardedAd(const std::string& adUnit) override;
  void ShowRewardedAd(const std::string& adUnit) override;

  // Reports to `listener` before returning when the SDK is already running.
  void InitializeSdk(const std::string& sdkKey, const std::string& userId, bool verbose, AdsManager* listener) override;
  void SetHasUserConsent(bool consent) override;
  void SetIsAgeRestrictedUser(bool restricted) override;
  void SetLocalExtraParameter(const std::string& adUnit, const std::string& key, const std::string& value) override;
  void Subscribe(AdsManager* listener, engine::sdk::AdFormat format) override;
  // Covers all formats together; there is no way to drop a single one.
  void Unsubscribe() override;
  void CreateBanner(const std::string& adUnit) override;
  void SetBannerPlacement(const std::string& adUnit, const std::string& placement) override;
  void ShowBanner(const std::string& adUnit) override;
  void HideBanner(const std::string& adUnit) override;
  void ShowMediationDebugger() override;
  std::string PlatformName() const override;
  std::string SdkVersion() const override;
  bool InitializeHeaderBidding(const std::string& appId) override;
  int RequestBid(const std::string& slot, int width, int height,
                 std::function<void(bool ok, const std::string& value)> done) override;
  void StopBid(int request) override;
  std::string BidResponseKey() const override;
  std::string BidErrorKey() const override;

 private:
  // Not owned; it must outlive this object, whose destructor still reaches into the SDK's events.
  engine::Engine& engine_;
  // One action per attached handler, in the order of attachment.
  std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace game
