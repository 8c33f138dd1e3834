/*
 * Builds an engine with one scene, a camera that listens, and a hub object carrying the services,
 * for tests that need no full game. The constructor only assembles: the hub object stays inactive,
 * so a test can still change the configuration or add components. Start then activates it and runs
 * the first frame, and Frames moves time on in fixed steps. The raw pointers are shortcuts to what
 * was created inside the engine, so they must not be used once the ServiceHub is gone.
 */
#pragma once
// A main scene with the publisher hub and every service of this layer, on the recording audio backend.
#include <memory>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/device.hpp"
#include "engine/systems.hpp"
#include "game/core/bx_config.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/i18n_manager.hpp"
#include "game/core/i18n_resources_manager.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/sound_resources_manager.hpp"
#include "game/core/vibration_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/analytics_manager.hpp"
#include "game/services/back_office.hpp"
#include "game/services/mmp_manager.hpp"
#include "game/services/rate_manager.hpp"

namespace testhub {

constexpr float kDt = 1.0f / 60.0f;

struct Options {
  std::string dataDir;       ///< empty: preferences in memory
  std::string resourcesDir;  ///< empty: the packaged resources
  std::string systemLanguage = "en";
};

struct ServiceHub {
  // The one owning member: resetting it ends the engine, and the pointers below are not cleared.
  std::unique_ptr<engine::Engine> e;
  engine::NullAudioBackend* audio = nullptr;
  engine::GameObject* hubObject = nullptr;
  engine::GameObject* camera = nullptr;
  game::BXManager* hub = nullptr;
  game::BXConfig* config = nullptr;
  game::BXDataManager* data = nullptr;
  game::SoundManager* sound = nullptr;
  game::VibrationManager* vibration = nullptr;
  game::I18nManager* i18n = nullptr;
  game::AdsManager* ads = nullptr;
  game::AnalyticsManager* analytics = nullptr;
  game::MmpManager* mmp = nullptr;
  game::RateManager* rate = nullptr;
  game::GdprManager* gdpr = nullptr;

  explicit ServiceHub(const Options& o = {}) {
    engine::EngineConfig cfg;
    cfg.dataDir = o.dataDir;
    // An empty folder is replaced by the path set at compile time, while dataDir is handed over as
    // it is, empty or not.
    cfg.resourcesDir = o.resourcesDir.empty() ? std::string(PEEKABOO_RESOURCES_DIR) : o.resourcesDir;
    e = std::make_unique<engine::Engine>(cfg);
    engine::InstallSystems(*e);
    // The override is set through Device itself and not through this engine, so each hub sets it
    // again, and does so before the services wake.
    engine::Device::SetSystemLanguageOverride(o.systemLanguage);
    audio = engine::AudioSystem::Install(*e, engine::AudioBackendKind::Null).nullBackend();
    e->CreateScene("Main");
    camera = e->CreateObject("Camera");
    camera->AddComponent<engine::AudioListener>();
    hubObject = e->CreateObject("BXManager");
    // Switched off before the first component is added, so that none wakes while its neighbours
    // are still missing. Adding components to an active object would start them one by one, in the
    // order of the lines below.
    hubObject->SetActive(false);
    hub = hubObject->AddComponent<game::BXManager>();
    config = hubObject->AddComponent<game::BXConfig>();
    // This link is made by hand and has to be in place before Start wakes the hub.
    hub->bxConfig = config;
    data = hubObject->AddComponent<game::BXDataManager>();
    hubObject->AddComponent<game::SoundResourcesManager>();
    sound = hubObject->AddComponent<game::SoundManager>();
    vibration = hubObject->AddComponent<game::VibrationManager>();
    hubObject->AddComponent<game::I18nResourcesManager>();
    i18n = hubObject->AddComponent<game::I18nManager>();
    ads = hubObject->AddComponent<game::AdsManager>();
    analytics = hubObject->AddComponent<game::AnalyticsManager>();
    mmp = hubObject->AddComponent<game::MmpManager>();
    rate = hubObject->AddComponent<game::RateManager>();
    gdpr = hubObject->AddComponent<game::GdprManager>();
  }
  /// Wakes the hub (creation steps) and runs one frame (first starts).
  void Start() {
    hubObject->SetActive(true);
    e->Frame(kDt);
  }
  // Time advances by n steps of kDt, so Frames(60) is one second of game time.
  void Frames(int n) { e->RunFrames(n, kDt); }
  ~ServiceHub() { e.reset(); }
};

}  // namespace testhub
