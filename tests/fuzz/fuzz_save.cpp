// The game's save reader on top of the store: every getter of the save data and the publisher
// keys, then the game's usual writes, on any store that loads. No game boot per input.
#include "engine/assets/prefs.hpp"
#include "engine/core/game_object.hpp"
#include "fuzz_common.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/persistence/data_manager.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  engine::Engine& e = fuzz::SharedEngine();
  if (!e.prefs().LoadText(fuzz::Text(data, size))) return 0;
  // Made once: creating components per input would be most of the time.
  static engine::GameObject* go = e.CreateObject("Save");
  static auto* save = go->AddComponent<game::DataManager>();
  static auto* bx = go->AddComponent<game::BXDataManager>();

  const int level = save->GetLevel();
  fuzz::Require(level >= game::DataManager::DEFAULT_LEVEL, "the level is never below the first");
  (void)save->GetMapID();
  (void)save->IsForceMap();
  const bool hasKids = save->HasKidHugeKey();
  const auto kids = save->GetKidHuge();
  fuzz::Require(hasKids == !kids.empty(), "a layout is there exactly when it has readable kids");
  (void)save->GetTimer();
  for (int n = -1; n < 40; ++n) {
    (void)save->GetTimerMap(n);
    (void)save->GetStarsMap(n);
    (void)save->IsUnlockNumCharacter(n);
  }
  (void)save->GetSkin();
  (void)save->GetSkinUnlock();
  (void)save->GetNumCharacter();
  (void)save->GetPseudo();
  (void)bx->GetVibration();
  (void)bx->GetLanguage();
  (void)bx->GetLumaPeakRevenue();
  (void)bx->GetDiffTimestamp();
  (void)bx->GetPlayerSample();

  // What the game does in a level, on whatever was stored.
  bx->IncrementPlayerLaunchCount();
  bx->IncrementPlayerGameCount();
  bx->IncrementLevelPlayed(true);
  bx->IncrementInterstitialsNb();
  save->SetKidHuge(kids);
  save->SetMapID(save->GetMapID());
  fuzz::Require(save->NextLevel() >= level, "progress never goes back");
  save->AddSkinUnlock(0.5f);
  save->ResetKidsHuge();

  engine::PrefStore reread;
  fuzz::Require(reread.LoadText(e.prefs().SaveText()), "the saved store reads back");
  return 0;
}
