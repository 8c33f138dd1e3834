/*
 * Adapts the engine's mediation and header-bidding SDKs to the interface the ad manager uses.
 * Calls go one way: they look up the SDK belonging to the stored engine and forward their
 * arguments. Notifications go the other way: InitializeSdk and Subscribe attach small lambdas to
 * the SDK's events, which call the manager's handlers and drop the arguments those do not take.
 * Each attachment leaves a closure in one shared list, which Unsubscribe runs and empties, also on
 * destruction.
 */
#include "game/services/simulated_ads.hpp"

#include "engine/core/engine.hpp"
#include "engine/sdk/header_bidding.hpp"
#include "engine/sdk/mediation_sdk.hpp"

namespace game {

using engine::sdk::AdFormat;
using engine::sdk::AdInfo;
using engine::sdk::ErrorInfo;
using engine::sdk::HeaderBidding;
using engine::sdk::MediationSdk;

namespace {
MediationSdk& Sdk(engine::Engine& e) {
  return MediationSdk::Of(e);
}

// Subscribes `fn` to `event` for as long as `owner` lives; returns how to unsubscribe.
template <class E, class F>
std::function<void()> Connect(E& event, F fn, const AdsManager* owner) {
  const int id = event.Add(std::move(fn), owner);
  // The closure holds the event by reference, so it must be run while the SDK that owns the event
  // still exists. The id is enough to remove the handler, which has itself been moved into the
  // event.
  return [&event, id] { event.Remove(id); };
}
}  // namespace

SimulatedAdsMediation::SimulatedAdsMediation(engine::Engine& engine) : engine_(engine) {}

SimulatedAdsMediation::~SimulatedAdsMediation() {
  // Detaches what is still subscribed, so no handler added through this object stays behind in the
  // SDK. The engine must still exist at this point.
  Unsubscribe();
}

bool SimulatedAdsMediation::IsInterstitialReady(const std::string& adUnit) {
  return Sdk(engine_).IsInterstitialReady(adUnit);
}
void SimulatedAdsMediation::LoadInterstitial(const std::string& adUnit) {
  Sdk(engine_).LoadInterstitial(adUnit);
}
void SimulatedAdsMediation::ShowInterstitial(const std::string& adUnit) {
  Sdk(engine_).ShowInterstitial(adUnit);
}
bool SimulatedAdsMediation::IsRewardedAdReady(const std::string& adUnit) {
  return Sdk(engine_).IsRewardedAdReady(adUnit);
}
void SimulatedAdsMediation::LoadRewardedAd(const std::string& adUnit) {
  Sdk(engine_).LoadRewardedAd(adUnit);
}
void SimulatedAdsMediation::ShowRewardedAd(const std::string& adUnit) {
  Sdk(engine_).ShowRewardedAd(adUnit);
}

void SimulatedAdsMediation::InitializeSdk(const std::string& sdkKey, const std::string& userId, bool verbose,
                                          AdsManager* listener) {
  MediationSdk& sdk = Sdk(engine_);
  // Attached before the SDK is started, so the notification is caught even if it is raised during
  // InitializeSdk. `listener` must not be null: the lambda and the direct call below both go
  // through it.
  unsubscribe_.push_back(Connect(
      sdk.OnSdkInitialized, [listener](const engine::sdk::SdkConfiguration& c) { listener->OnSdkInitializedEvent(c); },
      listener));
  // Key, user id and logging are set first, so they are in place when start-up begins.
  sdk.SetSdkKey(sdkKey);
  sdk.SetUserId(userId);
  sdk.SetVerboseLogging(verbose);
  if (sdk.isInitialized())
    listener->OnSdkInitializedEvent(sdk.configuration());  // a second manager joins a started SDK
  else
    sdk.InitializeSdk();
}

void SimulatedAdsMediation::SetHasUserConsent(bool consent) {
  Sdk(engine_).SetHasUserConsent(consent);
}
void SimulatedAdsMediation::SetIsAgeRestrictedUser(bool restricted) {
  Sdk(engine_).SetIsAgeRestrictedUser(restricted);
}
void SimulatedAdsMediation::SetLocalExtraParameter(const std::string& adUnit, const std::string& key,
                                                   const std::string& value) {
  Sdk(engine_).SetLocalExtraParameter(adUnit, key, value);
}

// Attaches the manager's handlers for one format. Each call adds a new set without looking for an
// earlier one, so a format should be asked for once between two calls of Unsubscribe.
void SimulatedAdsMediation::Subscribe(AdsManager* m, AdFormat format) {
  MediationSdk& sdk = Sdk(engine_);
  auto& u = unsubscribe_;
  switch (format) {
    case AdFormat::Interstitial: {
      // A reference, not a copy: Connect keeps hold of the event it is given, and a handler added
      // to a copy would miss what the SDK raises.
      engine::sdk::AdEvents& ev = sdk.interstitial;
      u.push_back(Connect(
          ev.OnAdLoadFailed, [m](const std::string&, const ErrorInfo&) { m->OnInterstitialLoadFailedEvent(); }, m));
      u.push_back(Connect(
          ev.OnAdDisplayed, [m](const std::string&, const AdInfo&) { m->OnInterstitialDisplayedEvent(); }, m));
      u.push_back(Connect(
          ev.OnAdDisplayFailed,
          [m](const std::string&, const ErrorInfo&, const AdInfo&) { m->OnInterstitialDisplayFailedEvent(); }, m));
      u.push_back(Connect(
          ev.OnAdClicked, [m](const std::string&, const AdInfo&) { m->OnInterstitialClickedEvent(); }, m));
      u.push_back(Connect(
          ev.OnAdHidden, [m](const std::string&, const AdInfo&) { m->OnInterstitialHiddenEvent(); }, m));
      // Revenue is the one interstitial notification that passes on its ad unit and ad details;
      // the other handlers take no arguments.
      u.push_back(Connect(
          ev.OnAdRevenuePaid, [m](const std::string& id, const AdInfo& a) { m->OnInterstitialRevenuePaidEvent(id, a); },
          m));
      break;
    }
    case AdFormat::Rewarded: {
      engine::sdk::AdEvents& ev = sdk.rewarded;
      u.push_back(Connect(
          ev.OnAdLoadFailed, [m](const std::string&, const ErrorInfo&) { m->OnRewardedAdLoadFailedEvent(); }, m));
      u.push_back(Connect(
          ev.OnAdDisplayed, [m](const std::string&, const AdInfo&) { m->OnRewardedAdDisplayedEvent(); }, m));
      u.push_back(Connect(
          ev.OnAdDisplayFailed,
          [m](const std::string&, const ErrorInfo&, const AdInfo&) { m->OnRewardedAdDisplayFailedEvent(); }, m));
      // The reward arrives as its own notification, apart from the ad being hidden, so closing the
      // ad does not by itself report a reward.
      u.push_back(Connect(
          ev.OnAdReceivedReward, [m](const std::string&, const AdInfo&) { m->OnRewardedAdReceivedRewardEvent(); }, m));
      u.push_back(Connect(
          ev.OnAdClicked, [m](const std::string&, const AdInfo&) { m->OnRewardedAdClickedEvent(); }, m));
      u.push_back(Connect(
          ev.OnAdHidden, [m](const std::string&, const AdInfo&) { m->OnRewardedAdHiddenEvent(); }, m));
      u.push_back(Connect(
          ev.OnAdRevenuePaid, [m](const std::string& id, const AdInfo& a) { m->OnRewardedAdRevenuePaidEvent(id, a); },
          m));
      break;
    }
    case AdFormat::Banner: {
      // Banners report a successful load, which the two other formats do not pass on, and have no
      // handlers for failed loads, display or hiding.
      engine::sdk::AdEvents& ev = sdk.banner;
      u.push_back(Connect(
          ev.OnAdClicked, [m](const std::string&, const AdInfo&) { m->OnBannerClickedEvent(); }, m));
      u.push_back(Connect(
          ev.OnAdLoaded, [m](const std::string&, const AdInfo&) { m->OnBannerLoadedEvent(); }, m));
      u.push_back(Connect(
          ev.OnAdRevenuePaid, [m](const std::string& id, const AdInfo& a) { m->OnBannerRevenuePaidEvent(id, a); }, m));
      break;
    }
  }
}

// Also removes the start-up handler added by InitializeSdk, not just those of Subscribe. The list
// is emptied so that a second call, such as the destructor's after an explicit one, finds nothing
// to remove.
void SimulatedAdsMediation::Unsubscribe() {
  for (auto& f : unsubscribe_) f();
  unsubscribe_.clear();
}

void SimulatedAdsMediation::CreateBanner(const std::string& adUnit) {
  Sdk(engine_).CreateBanner(adUnit, engine::sdk::BannerPosition::BottomCenter);
}
void SimulatedAdsMediation::SetBannerPlacement(const std::string& adUnit, const std::string& placement) {
  Sdk(engine_).SetBannerPlacement(adUnit, placement);
}
void SimulatedAdsMediation::ShowBanner(const std::string& adUnit) {
  Sdk(engine_).ShowBanner(adUnit);
}
void SimulatedAdsMediation::HideBanner(const std::string& adUnit) {
  Sdk(engine_).HideBanner(adUnit);
}
void SimulatedAdsMediation::ShowMediationDebugger() {
  Sdk(engine_).ShowMediationDebugger();
}
std::string SimulatedAdsMediation::PlatformName() const {
  return MediationSdk::kPlatformName;
}
std::string SimulatedAdsMediation::SdkVersion() const {
  return MediationSdk::kVersion;
}

bool SimulatedAdsMediation::InitializeHeaderBidding(const std::string& appId) {
  HeaderBidding& hb = HeaderBidding::Of(engine_);
  hb.Initialize(appId);
  hb.SetMediationNetwork(MediationSdk::kPlatformName);
  hb.SetGeolocationEnabled(true);
  // The result is the SDK's own state, read once the set-up calls are done.
  return hb.isInitialized();
}

// The returned number identifies the request and is what StopBid takes to end it.
int SimulatedAdsMediation::RequestBid(const std::string& slot, int width, int height,
                                      std::function<void(bool ok, const std::string& value)> done) {
  return HeaderBidding::Of(engine_).RequestBid(slot, width, height, std::move(done));
}

void SimulatedAdsMediation::StopBid(int request) {
  HeaderBidding::Of(engine_).Stop(request);
}
std::string SimulatedAdsMediation::BidResponseKey() const {
  return HeaderBidding::kBidResponseKey;
}
std::string SimulatedAdsMediation::BidErrorKey() const {
  return HeaderBidding::kBidErrorKey;
}

}  // namespace game
