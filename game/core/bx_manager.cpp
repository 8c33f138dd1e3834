/*
 * Runs the publisher hub: Awake claims the single instance, Start counts the launch, and the two
 * game calls bracket each level. The _hasGameStarted flag pairs those calls, so a repeated start
 * or finish changes no counter and sends no event. Counting goes through dataManager, and each
 * service is tested before use because its field may be empty.
 */
#include "game/core/bx_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/services/analytics_manager.hpp"
#include "game/services/mmp_manager.hpp"

namespace game {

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
  // Overrides the debug settings held in the configuration component, so a store build ignores
  // what the template asks for.
  if (!IsTestBuild() && bxConfig) {
    bxConfig->activeLogs = BXLogNone;
    bxConfig->ABDebugLog = false;
  }
  engine::Log::Info("[Sundrel] BXManager : Initialize !");
}

void BXManager::Start() {
  if (!dataManager) {
    engine::Log::Error("[Sundrel] BXManager : no BXDataManager on the hub, launches are not counted");
    return;
  }
  dataManager->IncrementPlayerLaunchCount();
  // Equality, not a minimum: a stored 19 becomes 20 and sends the event, while launch 21 returns
  // here.
  if (dataManager->GetPlayerLaunchCount() != 20) return;
  if (!mmpManager) return;
  // Attribution may already be running by now: WhenInit covers both cases.
  engine::Ref<BXManager> self(this);
  mmpManager->WhenInit(
      [self] {
        if (self && self->mmpManager) self->mmpManager->SendEvent("20_game_launch");
      },
      this);
}

void BXManager::OnGameStarted(int level) {
  if (_hasGameStarted) return;
  _hasGameStarted = true;
  if (analyticsManager) analyticsManager->OnGameStarted(level);
  if (dataManager) dataManager->IncrementPlayerGameCount();
}

void BXManager::OnGameFinished(bool levelComplete, float score) {
  if (!_hasGameStarted) return;
  _hasGameStarted = false;
  if (analyticsManager) analyticsManager->OnGameFinished(levelComplete, score);
  if (dataManager) dataManager->IncrementLevelPlayed(levelComplete);
}

// True only after Start has counted the first launch; before that the stored count is 0.
bool BXManager::IsFirstTimeAppLaunched() const {
  return GetPlayerLaunchCount() == 1;
}

int BXManager::GetPlayerLaunchCount() const {
  return dataManager ? dataManager->GetPlayerLaunchCount() : 0;
}

void BXManager::OnDestroyNotQuitting() {}

}  // namespace game
