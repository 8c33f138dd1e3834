#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/event.hpp"
#include "engine/core/random.hpp"
#include "engine/sdk/ad_profile.hpp"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace engine::sdk {

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* AdFormatName(AdFormat f);  ///< "INTER", "REWARDED", "BANNER"

/// One advert as the SDK reports it.
struct AdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;  ///< AdFormatName
  std::string networkName;
  std::string networkPlacement;
  std::string placement;  ///< as given to the show or banner call
  std::string creativeIdentifier;
  double revenue = 0;  ///< US dollars for this impression
};

struct ErrorInfo {
  int code = 0;  ///< 204 no fill, -1009 network, -23 display failed, -24 not ready, -5 not started
  std::string message;
};

/// What the SDK learned at its start.
struct SdkConfiguration {
  std::string countryCode;     ///< two letters, upper case
  int consentDialogState = 0;  ///< 0 not determined, 1 applies, 2 does not apply
};

enum class BannerPosition { BottomCenter, TopCenter };

/// The notifications of one format, in the order an advert's life raises them. Every notification
/// comes from the SDK's own frame step or from a tap on its screen, on the main thread, never from
/// inside the call that caused it.
struct AdEvents {
  Event<const std::string&, const AdInfo&> OnAdLoaded;
  Event<const std::string&, const ErrorInfo&> OnAdLoadFailed;
  Event<const std::string&, const AdInfo&> OnAdDisplayed;
  Event<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailed;
  Event<const std::string&, const AdInfo&> OnAdClicked;
  Event<const std::string&, const AdInfo&> OnAdHidden;
  Event<const std::string&, const AdInfo&> OnAdRevenuePaid;
  Event<const std::string&, const AdInfo&> OnAdReceivedReward;  ///< rewarded adverts only
};

/// The advertising mediation SDK of this platform: a local stand-in that serves adverts of its own.
/// An interstitial is a card over the game whose close button comes after a short countdown; a
/// rewarded advert plays a progress bar and grants its reward only when watched to the end; a banner
/// is a 320 x 50 strip (scaled to the screen) at the bottom centre. Taps on an advert's body count a
/// click and open nothing. Fill, latency and failures follow the profile; networks, countries and
/// revenue come from a random source seeded by the engine's seed, so a headless run with the same
/// seed gets the same adverts. All timing is real time (adverts run while game time is stopped).
/// Nothing goes over a network.
class MediationSdk final : public EngineSystem {
 public:
  static constexpr const char* kPlatformName = "Peekaboo Mediation";
  static constexpr const char* kVersion = "7.2.1";
  static constexpr float kInterstitialCountdown = 3;  ///< seconds before the close button works
  static constexpr float kRewardedLength = 6;         ///< seconds to watch for the reward
  static constexpr float kBannerRefresh = 30;         ///< seconds between banner refreshes
  static constexpr int kSortingOrder = 30000;         ///< advert screens draw above everything

  explicit MediationSdk(Engine* engine);
  ~MediationSdk() override;
  static MediationSdk& Install(Engine& engine);  ///< once; later calls return the same one
  static MediationSdk& Of(Engine& engine);       ///< the installed one (a missing one is an error)
  static MediationSdk& Get();                    ///< of the current engine

  void SetProfile(AdProfile p) { profile_ = p; }
  AdProfile profile() const { return profile_; }
  AdProfileSpec spec() const { return SpecOf(profile_); }
  std::vector<std::string> networks() const;  ///< the simulated networks
  Random& randomInternal() { return random_; }

  // ---- start-up ----
  void SetSdkKey(const std::string& key);
  void SetUserId(const std::string& id) { userId_ = id; }
  void SetVerboseLogging(bool on) { verbose_ = on; }
  /// Starts the SDK; OnSdkInitialized follows after the profile's delay (once).
  void InitializeSdk();
  bool isInitialized() const { return initialized_; }
  const SdkConfiguration& configuration() const { return configuration_; }
  Event<const SdkConfiguration&> OnSdkInitialized;
  bool sdkKeyValid() const { return keyValid_; }  ///< 86 letters, digits, '-' or '_'

  void SetHasUserConsent(bool consent) { consent_ = consent; }
  void SetIsAgeRestrictedUser(bool restricted) { ageRestricted_ = restricted; }
  bool hasUserConsent() const { return consent_; }
  bool isAgeRestrictedUser() const { return ageRestricted_; }

  /// Extra parameters of an ad unit (a header-bidding answer, for one): read by its next load.
  void SetLocalExtraParameter(const std::string& adUnit, const std::string& key, const std::string& value);
  std::string LocalExtraParameter(const std::string& adUnit, const std::string& key) const;

  // ---- full-screen adverts ----
  void LoadInterstitial(const std::string& adUnit);
  bool IsInterstitialReady(const std::string& adUnit) const;
  void ShowInterstitial(const std::string& adUnit, const std::string& placement = "");
  void LoadRewardedAd(const std::string& adUnit);
  bool IsRewardedAdReady(const std::string& adUnit) const;
  void ShowRewardedAd(const std::string& adUnit, const std::string& placement = "", const std::string& customData = "");
  AdEvents interstitial;
  AdEvents rewarded;

  // ---- banner ----
  /// Creates the banner of an ad unit (hidden) and starts loading it.
  void CreateBanner(const std::string& adUnit, BannerPosition position);
  void SetBannerPlacement(const std::string& adUnit, const std::string& placement);
  void ShowBanner(const std::string& adUnit);
  void HideBanner(const std::string& adUnit);
  AdEvents banner;

  // ---- debugging screen ----
  void ShowMediationDebugger();
  void HideMediationDebugger();
  bool mediationDebuggerShown() const;
  std::string DebuggerText() const;  ///< what the debugger lists

  // ---- what is on screen (tests, the autoplay bot) ----
  bool advertOnScreen() const;  ///< an interstitial or rewarded advert covers the screen
  AdFormat advertFormatInternal() const { return showing_.format; }
  ui::Button* closeButtonInternal() const;  ///< the advert's close button (not interactable until allowed)
  ui::Button* bodyButtonInternal() const;   ///< the advert's body
  float watchedInternal() const { return showing_.watched; }  ///< seconds of the advert seen
  bool rewardGrantedInternal() const { return showing_.rewarded; }
  bool bannerShownInternal() const;  ///< a banner is drawn
  ui::Button* bannerButtonInternal() const;
  ui::Button* debuggerCloseButtonInternal() const;
  std::string UnitStateInternal(const std::string& adUnit) const;  ///< "idle", "loading", "ready", ...
  int loadsInternal(const std::string& adUnit) const;

  void OnInput() override;
  void OnShutdown() override;

 private:
  enum class State { Idle, Loading, Ready, Showing, Failed };
  struct Unit {
    AdFormat format = AdFormat::Interstitial;
    State state = State::Idle;
    AdInfo ad;
    ErrorInfo error;
    std::map<std::string, std::string> extras;
    int loads = 0, shows = 0, clicks = 0;
    // banner
    bool created = false, shown = false;
    std::string placement;
    double nextRefresh = 0;
  };
  struct Showing {
    std::string unit;
    AdFormat format = AdFormat::Interstitial;
    AdInfo ad;
    float watched = 0;
    bool rewarded = false;
    Ref<GameObject> root;
    Ref<ui::Button> close;
    Ref<ui::Button> body;
    Ref<ui::Text> closeLabel;
    Ref<ui::Image> progress;
    Ref<ui::Text> status;
  };
  struct Pending {
    double at;
    long seq;
    std::function<void()> fn;
  };

  Unit& UnitOf(const std::string& adUnit, AdFormat format);
  const Unit* FindUnit(const std::string& adUnit) const;
  AdEvents& EventsOf(AdFormat f);
  void Load(const std::string& adUnit, AdFormat format);
  void Show(const std::string& adUnit, AdFormat format, const std::string& placement);
  AdInfo MakeAd(const std::string& adUnit, Unit& u);
  void Later(double delay, std::function<void()> fn);
  double Now() const;
  void Close();
  void TickShowing(float dt);
  void BuildAdvertScreen();
  void BuildBanner(const std::string& adUnit);
  void RefreshBannerView();
  void BannerImpression(const std::string& adUnit);
  void Verbose(const std::string& line) const;

  Engine* engine_;
  AdProfile profile_ = AdProfile::Normal;
  Random random_;
  std::string sdkKey_, userId_;
  bool verbose_ = false, keyValid_ = false;
  bool initStarted_ = false, initialized_ = false;
  bool consent_ = false, ageRestricted_ = false;
  SdkConfiguration configuration_;
  std::map<std::string, Unit> units_;
  std::vector<Pending> pending_;
  long seq_ = 0;
  int creatives_ = 0;
  Showing showing_;
  std::string bannerUnit_;
  Ref<GameObject> bannerRoot_;
  Ref<ui::Button> bannerButton_;
  Ref<ui::Text> bannerText_;
  Ref<GameObject> debuggerRoot_;
  Ref<ui::Text> debuggerText_;
  Ref<ui::Button> debuggerClose_;
};

}  // namespace engine::sdk
