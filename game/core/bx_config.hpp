#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

namespace game {

/// Log categories of the publisher services (bits of BXConfig::activeLogs).
enum BXLogCategory : int {
  BXLogNone = 0,
  SDResourceLoad = 1,  ///< resource tables ("[Sundrel - Ressource Loader] ")
  SDSound = 2,         ///< sound service
  SDAds = 4,           ///< the mediation SDK's verbose log
  SDAnalytics = 8,
  SDI18n = 16,
  SDData = 32,
};

/// The publisher configuration: a component on the packaged template "Config/BXConfig", shared by
/// everyone who references it (the hub holds it as bxConfig).
class BXConfig : public engine::Component {
 public:
  static constexpr const char* VERSION = "1.39.0";

  // Whether each feature exists at all in this application (the player's switches come on top).
  bool Vibration = true;
  bool SoundEffect = true;
  bool SoundMusic = true;

  int activeLogs = 0;       ///< BXLogCategory bits; 0 = none
  bool ABDebugLog = false;  ///< debug logging of A/B sampling

  std::string gameId;  ///< the game's publisher identifier
  std::string appName;
  std::string appleId;    ///< iOS store identifier
  std::string androidId;  ///< the application's package name
  std::string deviceKey;

  // Notifications.
  bool notificationAuthorization = false;
  bool automaticNotifications = false;

  // A/B sampling.
  int abVersion = 0;
  std::vector<std::string> abSamples;

  bool RateBoxShow = false;

  // Adverts.
  bool BannerDisplayOnInit = false;
  bool BannerDisplayOnStart = false;
  float InterstitialInterval = 30;
  bool rewardedResetDelay = false;
  std::string AndroidInterstitial;  ///< mediation ad units; empty disables the format
  std::string AndroidRewarded;
  std::string AndroidBanner;
  std::string hbAppId;  ///< header bidding; empty disables it
  std::string hbInterstitial;
  std::string hbRewarded;
  std::string hbBanner;
  std::string socialAppId;

  // Attribution.
  bool mmpEnabled = false;
  std::string mmpToken;

  bool HasLog(BXLogCategory c) const { return (activeLogs & c) != 0; }
  /// The application's package name.
  static std::string GetAndroidId();
  /// Publisher configuration warning: "[Sundrel][CONFIG]" + message.
  static void LogWarning(const std::string& message);

  template <class T>
  static void Reflect(T& t) {
    t.Field("Vibration", &BXConfig::Vibration)
        .Field("SoundEffect", &BXConfig::SoundEffect)
        .Field("SoundMusic", &BXConfig::SoundMusic)
        .Field("activeLogs", &BXConfig::activeLogs)
        .Field("ABDebugLog", &BXConfig::ABDebugLog)
        .Field("gameId", &BXConfig::gameId)
        .Field("appName", &BXConfig::appName)
        .Field("appleId", &BXConfig::appleId)
        .Field("androidId", &BXConfig::androidId)
        .Field("deviceKey", &BXConfig::deviceKey)
        .Field("notificationAuthorization", &BXConfig::notificationAuthorization)
        .Field("automaticNotifications", &BXConfig::automaticNotifications)
        .Field("abVersion", &BXConfig::abVersion)
        .Field("abSamples", &BXConfig::abSamples)
        .Field("RateBoxShow", &BXConfig::RateBoxShow)
        .Field("BannerDisplayOnInit", &BXConfig::BannerDisplayOnInit)
        .Field("BannerDisplayOnStart", &BXConfig::BannerDisplayOnStart)
        .Field("InterstitialInterval", &BXConfig::InterstitialInterval)
        .Field("rewardedResetDelay", &BXConfig::rewardedResetDelay)
        .Field("AndroidInterstitial", &BXConfig::AndroidInterstitial)
        .Field("AndroidRewarded", &BXConfig::AndroidRewarded)
        .Field("AndroidBanner", &BXConfig::AndroidBanner)
        .Field("hbAppId", &BXConfig::hbAppId)
        .Field("hbInterstitial", &BXConfig::hbInterstitial)
        .Field("hbRewarded", &BXConfig::hbRewarded)
        .Field("hbBanner", &BXConfig::hbBanner)
        .Field("socialAppId", &BXConfig::socialAppId)
        .Field("mmpEnabled", &BXConfig::mmpEnabled)
        .Field("mmpToken", &BXConfig::mmpToken);
  }
};

}  // namespace game
