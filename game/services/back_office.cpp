/*
 * These services register themselves in the hub on Awake, except the cross-promotion one, which
 * uses its own global. The A/B service draws a sample on Start, and the consent screen edits
 * pending copies of the stored choices that only closing it writes back. The request service
 * answers every call with a failure.
 */
#include "game/services/back_office.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/services/hub_registration.hpp"

namespace game {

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
  // A player who already has a sample keeps it, even if the configured list has changed since.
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

void GdprManager::Reflect(engine::TypeBuilder<GdprManager>& t) {
  t.Field("content", &GdprManager::content)
      .Field("bAds", &GdprManager::bAds)
      .Field("bAnalytics", &GdprManager::bAnalytics)
      .Field("bClose", &GdprManager::bClose);
}

void GdprManager::Start() {
  // The switches flip only the pending values and redraw; nothing is stored until Close. Each
  // button is optional.
  if (bAds)
    bAds->onClick.Add(
        [this] {
          _ads = !_ads;
          UpdateIHM();
        },
        this);
  if (bAnalytics)
    bAnalytics->onClick.Add(
        [this] {
          _analytics = !_analytics;
          UpdateIHM();
        },
        this);
  if (bClose) bClose->onClick.Add([this] { Close(); }, this);
}

// Calling this while the screen is open reloads both switches from the stored choices and replaces
// the earlier continuation, which then never runs.
void GdprManager::Show(std::function<void()> onClosed) {
  ++_shown;
  if (!content) {
    if (onClosed) onClosed();
    return;
  }
  const BXDataManager* data = HubData();
  // Without a data manager both switches start on.
  _ads = !data || data->GetGdprAds();
  _analytics = !data || data->GetGdprAnalytics();
  _onClosed = std::move(onClosed);
  UpdateIHM();
  content->SetActive(true);
}

bool GdprManager::isShown() const {
  return content && content->activeInHierarchy();
}

void GdprManager::UpdateIHM() {
  auto colour = [](engine::ui::Button* b, bool on) {
    if (!b) return;
    if (auto* img = b->gameObject()->GetComponent<engine::ui::Image>())
      img->color = on ? engine::Color(0.36f, 0.75f, 0.42f, 1) : engine::Color(0.7f, 0.7f, 0.7f, 1);
    if (auto* label = b->gameObject()->GetComponentInChildren<engine::ui::Text>(true)) label->text = on ? "ON" : "OFF";
  };
  colour(bAds.get(), _ads);
  colour(bAnalytics.get(), _analytics);
}

void GdprManager::Close() {
  // A close while the screen is not active in the hierarchy stores nothing and calls nobody back.
  if (!isShown()) return;
  if (BXDataManager* data = HubData()) {
    data->SetGdprAds(_ads);
    data->SetGdprAnalytics(_analytics);
  }
  content->SetActive(false);
  // The continuation is moved out before it runs and the screen is already hidden, so it may call
  // Show again and its new continuation is kept.
  if (auto cb = std::move(_onClosed)) cb();
}

void NoInternetManager::Awake() {
  RegisterInHub(&BXManager::noInternetManager, this, "NoInternetManager");
}

void RequestManager::Awake() {
  RegisterInHub(&BXManager::requestManager, this, "RequestManager");
}

void RequestManager::Request(const std::string& path, std::function<void(bool, const std::string&)> done) {
  (void)path;
  // The callback runs inside this call, so the caller's state must be ready before it makes the
  // request.
  if (done) done(false, "");
}

void SocialSdkManager::Awake() {
  RegisterInHub(&BXManager::socialSdkManager, this, "SocialSdkManager");
}

void CrossPromoManager::Awake() {
  // The first instance keeps the global; later ones leave it unchanged.
  if (!CROSSPROMO) CROSSPROMO = this;
}

}  // namespace game
