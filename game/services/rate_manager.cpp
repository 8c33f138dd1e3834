#include "game/services/rate_manager.hpp"

#include "game/services/hub_registration.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(RateManager, "RateManager");
ENGINE_REGISTER_COMPONENT(PushNotificationManager, "PushNotificationManager");

void RateManager::Awake() {
  RegisterInHub(&BXManager::rateManager, this, "RateManager");
}

void RateManager::Start() {
  BXManager* hub = BXMANAGER.get();
  if (!hub || !hub->bxConfig || !hub->bxConfig->RateBoxShow) return;
  _iosId = hub->bxConfig->appleId;
  _androidId = BXConfig::GetAndroidId();
}

void RateManager::OnGameFinished(bool levelComplete) {
  BXManager* hub = BXMANAGER.get();
  if (hub && hub->bxConfig && hub->bxConfig->RateBoxShow && levelComplete) Show(false);
}

void RateManager::Show(bool force) {
  // No rating popup exists on this platform yet: the request is counted and nothing opens.
  ++_requests;
  (void)force;
}

void PushNotificationManager::Awake() {
  RegisterInHub(&BXManager::pushNotificationManager, this, "PushNotificationManager");
}

}  // namespace game
