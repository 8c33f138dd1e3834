#pragma once
#include <functional>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/core/base_manager.hpp"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}

namespace game {

/// A/B sampling: a player is put in one of the configured samples once, at the first run.
class ABTestingManager : public BaseManager {
 public:
  std::string GetPlayerSample() const;  ///< "" when the player is in no sample
  void Awake() override;
  void Start() override;
};

/// The consent screen: two switches (personalised adverts, analytics) pre-filled from the stored
/// consent, stored when the screen is closed, which then calls back. Without a screen wired in, Show
/// reports it closed at once, leaving the stored choices as they are.
class GdprManager : public BaseManager {
 public:
  engine::Ref<engine::GameObject> content;     ///< the screen
  engine::Ref<engine::ui::Button> bAds;        ///< personalised adverts on or off
  engine::Ref<engine::ui::Button> bAnalytics;  ///< analytics on or off
  engine::Ref<engine::ui::Button> bClose;      ///< stores the choices and closes

  void Show(std::function<void()> onClosed);
  bool isShown() const;
  int shownCountInternal() const { return _shown; }
  bool pendingAdsInternal() const { return _ads; }
  void Awake() override;
  void Start() override;

  static void Reflect(engine::TypeBuilder<GdprManager>& t);

 private:
  void Close();
  void UpdateIHM();
  int _shown = 0;
  bool _ads = true;
  bool _analytics = true;
  std::function<void()> _onClosed;
};

/// Connectivity notice. The game needs no connection, so it never shows.
class NoInternetManager : public BaseManager {
 public:
  bool IsConnected() const { return true; }
  void Awake() override;
};

/// Requests to the publisher's API server. Nothing leaves the device: every request fails at once.
class RequestManager : public BaseManager {
 public:
  void Request(const std::string& path, std::function<void(bool ok, const std::string& body)> done);
  void Awake() override;
};

/// Social SDK start-up (nothing to start here).
class SocialSdkManager : public BaseManager {
 public:
  bool isInit() const { return _isInit; }
  void Awake() override;
  void Start() override { _isInit = true; }

 private:
  bool _isInit = false;
};

/// Cross-promotion adverts (none on this platform); reached as CROSSPROMO.
class CrossPromoManager : public BaseManager {
 public:
  void Awake() override;
};

}  // namespace game
