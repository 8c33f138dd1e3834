#include "game/services/back_office.hpp"

#include "engine/core/random.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/services/hub_registration.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ABTestingManager, "ABTestingManager");
ENGINE_REGISTER_COMPONENT(GdprManager, "GdprManager");
ENGINE_REGISTER_COMPONENT(NoInternetManager, "NoInternetManager");
ENGINE_REGISTER_COMPONENT(RequestManager, "RequestManager");
ENGINE_REGISTER_COMPONENT(SocialSdkManager, "SocialSdkManager");
ENGINE_REGISTER_COMPONENT(CrossPromoManager, "CrossPromoManager");

namespace {
BXDataManager* HubData() {
  return FromHub(&BXManager::dataManager);
}
}  // namespace

void ABTestingManager::Awake() {
  RegisterInHub(&BXManager::abTestingManager, this, "ABTestingManager");
}

void ABTestingManager::Start() {
  BXManager* hub = BXMANAGER.get();
  BXDataManager* data = HubData();
  if (!hub || !data || !hub->bxConfig || data->HasPlayerSample()) return;
  const auto& samples = hub->bxConfig->abSamples;
  if (samples.empty()) return;
  data->SetPlayerSample(samples[static_cast<size_t>(engine::Random::RangeInt(0, static_cast<int>(samples.size())))]);
}

std::string ABTestingManager::GetPlayerSample() const {
  BXDataManager* data = HubData();
  return data ? data->GetPlayerSample() : std::string();
}

void GdprManager::Awake() {
  RegisterInHub(&BXManager::gdprManager, this, "GdprManager");
}

void GdprManager::Show(std::function<void()> onClosed) {
  ++_shown;
  if (onClosed) onClosed();
}

void NoInternetManager::Awake() {
  RegisterInHub(&BXManager::noInternetManager, this, "NoInternetManager");
}

void RequestManager::Awake() {
  RegisterInHub(&BXManager::requestManager, this, "RequestManager");
}

void RequestManager::Request(const std::string& path, std::function<void(bool, const std::string&)> done) {
  (void)path;
  if (done) done(false, "");
}

void SocialSdkManager::Awake() {
  RegisterInHub(&BXManager::socialSdkManager, this, "SocialSdkManager");
}

void CrossPromoManager::Awake() {
  if (!CROSSPROMO) CROSSPROMO = this;
}

}  // namespace game
