#pragma once
#include <string>

#include "engine/core/registry.hpp"
#include "game/core/base_manager.hpp"

namespace game {

/// The store-rating prompt, drawn and paced by the platform's rating popup (stars, "not now",
/// "never ask again"). While it is open no interstitial is shown. The game asks for a paced prompt
/// after every won level (when the configuration uses the prompt at all).
class RateManager : public BaseManager {
 public:
  /// The rating popup currently holds an open prompt.
  bool IsShow() const;
  /// A paced prompt after a won level, when the configuration uses the prompt at all.
  void OnGameFinished(bool levelComplete);
  /// Asks for the prompt: always with `force`, otherwise when the pacing allows it.
  void Show(bool force);

  /// Holds a prompt open as if the popup showed one (tests without the popup's screen).
  void SetOpenInternal(bool open) { _open = open; }
  int showRequestsInternal() const { return _requests; }
  const std::string& iosIdInternal() const { return _iosId; }
  const std::string& androidIdInternal() const { return _androidId; }

  void Awake() override;
  void Start() override;

 private:
  bool _open = false;
  int _requests = 0;
  std::string _iosId;
  std::string _androidId;
};

/// Local notifications: nothing to schedule on this platform.
class PushNotificationManager : public BaseManager {
 public:
  std::string GetStatus() const { return ""; }
  void DeleteNotification(const std::string& key) { (void)key; }
  void Awake() override;
};

}  // namespace game
