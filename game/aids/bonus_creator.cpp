/*
 * Builds a lookup from bonus kind to template at Awake and uses it to launch aids. A launch has
 * two stages: the object is made at once, and a delayed callback later finds its IBonus and calls
 * Use. Launching before Awake finds an empty table and returns false.
 */
#include "game/aids/bonus_creator.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"
#include "game/aids/i_bonus.hpp"
#include "game/core/game.hpp"

namespace game {

void BonusCreator::Reflect(engine::TypeBuilder<BonusCreator>& t) {
  t.Field("_useDelay", &BonusCreator::_useDelay).Field("_bonuses", &BonusCreator::_bonuses);
}

void BonusCreator::Awake() {
  BXBehaviour::Awake();
  _bonusDic.clear();
  for (const Bonus& b : _bonuses) {
    if (!_bonusDic.emplace(b.bonus(), b).second)
      engine::Log::Error(std::string("[BonusCreator] two templates for the bonus ") + BonusManager::Name(b.bonus()) +
                         ": the first one is kept");
  }
}

bool BonusCreator::LaunchBonus(BonusManager::Bonus bonus, float forceDelay) {
  auto it = _bonusDic.find(bonus);
  // An entry whose template reference is empty also fails here, although HasTemplate reports true
  // for it.
  if (it == _bonusDic.end() || !it->second.Prefab()) return false;
  Game* g = game();
  engine::Transform* parent = g && g->trash ? g->trash.get() : nullptr;
  engine::GameObject* made = engine::Engine::Get().Instantiate(it->second.Prefab(), engine::Vec3(0, kHiddenDepth, 0),
                                                               engine::Quat(1, 0, 0, 0), parent);
  if (!made) return false;
  _lastLaunched = made;
  engine::Ref<engine::GameObject> aid(made);
  // The shorter delay wins: with _useDelay at 3.5, a forceDelay of 5 waits 3.5 s and one of 1
  // waits 1 s. The result returned below tells only that the object was made, not that it was
  // used.
  InvokeCallback(std::min(forceDelay, _useDelay), [aid] {
    engine::GameObject* go = aid.get();
    if (!go || go->destroyed()) return;  // the level was emptied before the aid came into use
    for (const auto& c : go->components())
      if (auto* b = dynamic_cast<IBonus*>(c.get())) {
        // The first component that implements IBonus is used and the search ends, so a second one
        // on the same object would be ignored.
        b->Use();
        return;
      }
    engine::Log::Error("[BonusCreator] the aid " + go->name + " has no bonus component to use");
  });
  return true;
}

}  // namespace game
