#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "game/aids/bonus_creator.hpp"
#include "game/aids/bonus_manager.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/core/game.hpp"

namespace game {

/// The level-start trigger (PLAYER->bonusBehaviour). On every entry to Playing it reads the
/// inventory, before the HUD's panel clears it, and launches the first granted of Compass, Xray,
/// Dog, Stick (active min(5 s, the creator's delay) later); the inventory itself is left alone.
/// ForceBehaviour launches a kind on demand (pickups, the in-game panel).
class BonusBehaviour : public BXBehaviour {
 public:
  static constexpr float kLevelStartDelay = 5;  ///< forceDelay of the level-start launch

  engine::Ref<BonusCreator> _bonusCreator;

  void ForceBehaviour(BonusManager::Bonus bonus, float delay);
  BonusCreator* bonusCreator() const { return _bonusCreator.get(); }
  /// The kind launched at the last level start (None when nothing was granted).
  BonusManager::Bonus lastLaunched() const { return _lastLaunched; }

  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<BonusBehaviour>& t) {
    t.Field("_bonusCreator", &BonusBehaviour::_bonusCreator);
  }

 private:
  void Launch(Game::States state);
  void SetBonusesBehaviours();

  bool _compass = false;
  bool _xray = false;
  bool _dog = false;
  bool _stick = false;
  BonusManager::Bonus _lastLaunched = BonusManager::Bonus::None;
  engine::Ref<Game> _subscribed;
  int _listener = -1;
};

}  // namespace game
