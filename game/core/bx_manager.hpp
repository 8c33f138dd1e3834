#pragma once
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/reflect.hpp"
#include "game/core/base_manager.hpp"
#include "game/core/bx_config.hpp"

namespace game {

class ABTestingManager;
class AdsManager;
class AnalyticsManager;
class SocialSdkManager;
class GdprManager;
class I18nManager;
class MmpManager;
class NoInternetManager;
class PushNotificationManager;
class RateManager;
class RequestManager;
class SettingManager;
class SoundManager;
class VibrationManager;
class BXDataManager;

/// The publisher hub: one object kept across scene loads, holding one reference per service.
/// Each service writes its own field at its creation; the hub never looks them up. A second hub
/// destroys itself in its creation step.
class BXManager : public BaseManager {
 public:
  static inline engine::Ref<BXManager> instance;  ///< the one live hub
  static constexpr const char* VERSION = "0.1.0";

  engine::Ref<BXConfig> bxConfig;  ///< set in the template
  engine::Ref<ABTestingManager> abTestingManager;
  engine::Ref<AdsManager> adsManager;
  engine::Ref<AnalyticsManager> analyticsManager;
  engine::Ref<SocialSdkManager> socialSdkManager;
  engine::Ref<GdprManager> gdprManager;
  engine::Ref<I18nManager> i18nManager;
  engine::Ref<MmpManager> mmpManager;
  engine::Ref<NoInternetManager> noInternetManager;
  engine::Ref<PushNotificationManager> pushNotificationManager;
  engine::Ref<RateManager> rateManager;
  engine::Ref<RequestManager> requestManager;
  engine::Ref<SettingManager> settingManager;
  engine::Ref<SoundManager> soundManager;
  engine::Ref<VibrationManager> vibrationManager;
  engine::Ref<BXDataManager> dataManager;  ///< the publisher's keys, not the game's DataManager

  bool HasGameStarted() const { return _hasGameStarted; }

  /// A level starts playing (counted once until OnGameFinished).
  void OnGameStarted(int level);
  /// A level ended; ignored unless a game had started. The game passes score 0.
  void OnGameFinished(bool levelComplete, float score);
  bool IsFirstTimeAppLaunched() const;  ///< stored launch count == 1
  int GetPlayerLaunchCount() const;
  /// Developer builds; a store build (PEEKABOO_STORE_BUILD) is not one.
  static bool IsTestBuild();

  void Awake() override;
  void Start() override;

  template <class T>
  static void Reflect(T& t) {
    t.Field("bxConfig", &BXManager::bxConfig);
  }

 protected:
  void OnDestroyNotQuitting() override;

 private:
  bool _hasGameStarted = false;
};

}  // namespace game
