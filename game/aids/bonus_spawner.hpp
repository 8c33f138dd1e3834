#pragma once
#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace game {

/// A pad in the house that makes a reveal zone or footprints where it lies when the seeker steps
/// on it, at most once every `cooldown` seconds. What it makes lives under the level's trash.
class BonusSpawner : public BXBehaviour {
 public:
  engine::Ref<engine::GameObject> prefab;  ///< the zone's or footprint's template
  float cooldown = 4;                      ///< seconds before it works again

  /// The last thing made (empty once gone).
  engine::GameObject* lastMade() const { return _made.get(); }

  void OnTriggerEnter(engine::Collider* other) override;

  static void Reflect(engine::TypeBuilder<BonusSpawner>& t) {
    t.Field("prefab", &BonusSpawner::prefab).Field("cooldown", &BonusSpawner::cooldown);
  }

 private:
  engine::Ref<engine::GameObject> _made;
  bool _resting = false;
};

}  // namespace game
