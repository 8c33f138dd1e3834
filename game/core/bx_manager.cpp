#include "game/core/bx_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(BXManager, "BXManager");

bool BXManager::IsTestBuild() {
#ifdef PEEKABOO_STORE_BUILD
  return false;
#else
  return true;
#endif
}

void BXManager::Awake() {
  if (instance && instance.get() != this) {
    // Deactivating first keeps the copy's services from ever waking up and registering.
    gameObject()->SetActive(false);
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  BXMANAGER = this;
  if (!gameObject()->transform()->parent()) engine::DontDestroyOnLoad(gameObject());
  if (!IsTestBuild() && bxConfig) {
    bxConfig->activeLogs = BXLogNone;
    bxConfig->ABDebugLog = false;
  }
  engine::Log::Info("[Sundrel] BXManager : Initialize !");
}

void BXManager::Start() {}

void BXManager::OnGameStarted(int level) {
  if (_hasGameStarted) return;
  _hasGameStarted = true;
  (void)level;
}

void BXManager::OnGameFinished(bool levelComplete, float score) {
  if (!_hasGameStarted) return;
  _hasGameStarted = false;
  (void)levelComplete;
  (void)score;
}

bool BXManager::IsFirstTimeAppLaunched() const {
  return GetPlayerLaunchCount() == 1;
}

int BXManager::GetPlayerLaunchCount() const {
  return 0;
}

void BXManager::OnDestroyNotQuitting() {}

}  // namespace game
