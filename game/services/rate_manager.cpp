/*
 * Registers the rating and push-notification managers in the hub and forwards prompt requests to
 * the engine's rating popup, with RateBoxShow gating the store ids and the prompt after a win.
 */
#include "game/services/rate_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/sdk/rating_popup.hpp"
#include "game/services/hub_registration.hpp"

namespace game {

void RateManager::Awake() {
  RegisterInHub(&BXManager::rateManager, this, "RateManager");
}

void RateManager::Start() {
  BXManager* hub = BXMANAGER.get();
  // With the prompt switched off, both ids stay empty and the popup is given none.
  if (!hub || !hub->bxConfig || !hub->bxConfig->RateBoxShow) return;
  _iosId = hub->bxConfig->appleId;
  _androidId = BXConfig::GetAndroidId();
  engine::sdk::RatingPopup::Get().SetStoreIdentifiers(_iosId, _androidId);
}

bool RateManager::IsShow() const {
  engine::Engine* e = engine::Engine::Current();
  return _open || (e && engine::sdk::RatingPopup::Of(*e).isOpen());
}

void RateManager::OnGameFinished(bool levelComplete) {
  BXManager* hub = BXMANAGER.get();
  if (hub && hub->bxConfig && hub->bxConfig->RateBoxShow && levelComplete) Show(false);
}

void RateManager::Show(bool force) {
  // Counted before the engine is looked up, so a request without a current engine counts too.
  ++_requests;
  if (engine::Engine* e = engine::Engine::Current()) engine::sdk::RatingPopup::Of(*e).Show(force);
}

void PushNotificationManager::Awake() {
  RegisterInHub(&BXManager::pushNotificationManager, this, "PushNotificationManager");
}

}  // namespace game
