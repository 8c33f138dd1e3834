#pragma once
#include <map>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "game/aids/bonus_manager.hpp"
#include "game/core/bx_behaviour.hpp"

namespace game {

/// Makes a live search aid out of a bonus kind: the aid's template is instantiated out of sight
/// under the level's trash and its IBonus is used min(forceDelay, _useDelay) seconds later. The
/// launched aid dies with the level; a kind without a template launches nothing.
class BonusCreator : public BXBehaviour {
 public:
  /// One entry of the table: a kind and the template of its aid (whose root carries the IBonus).
  struct Bonus {
    BonusManager::Bonus _bonus = BonusManager::Bonus::None;
    engine::Ref<engine::GameObject> _prefab;
    BonusManager::Bonus bonus() const { return _bonus; }
    engine::GameObject* Prefab() const { return _prefab.get(); }
  };

  static constexpr float kHiddenDepth = -1000;  ///< where a launched aid is made, out of sight

  float _useDelay = 3.5f;       ///< the longest wait between a launch and the aid's Use()
  std::vector<Bonus> _bonuses;  ///< one entry per kind

  /// Launches `bonus`: false (nothing made) when the kind has no template here.
  bool LaunchBonus(BonusManager::Bonus bonus, float forceDelay);
  /// The aid made by the last launch (empty once the level's trash was emptied).
  engine::GameObject* lastLaunched() const { return _lastLaunched.get(); }
  bool HasTemplate(BonusManager::Bonus bonus) const { return _bonusDic.count(bonus) > 0; }

  void Awake() override;

  static void Reflect(engine::TypeBuilder<BonusCreator>& t);

 private:
  std::map<BonusManager::Bonus, Bonus> _bonusDic;
  engine::Ref<engine::GameObject> _lastLaunched;
};

}  // namespace game

namespace engine {
/// Written in files as {"bonus": 2, "prefab": {"template": "Templates/Aids/Xray"}}.
template <>
struct FieldTraits<game::BonusCreator::Bonus> {
  static void Read(game::BonusCreator::Bonus& v, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) throw LoadError("expected {\"bonus\": kind, \"prefab\": {\"template\": path}}");
    if (!j.contains("bonus")) throw LoadError("field 'bonus' is missing");
    FieldTraits<game::BonusManager::Bonus>::Read(v._bonus, j["bonus"], ctx);
    if (!j.contains("prefab")) throw LoadError("field 'prefab' is missing");
    FieldTraits<Ref<GameObject>>::Read(v._prefab, j["prefab"], ctx);
  }
  static void Clone(game::BonusCreator::Bonus& d, const game::BonusCreator::Bonus& s, const CloneContext& ctx) {
    d._bonus = s._bonus;
    FieldTraits<Ref<GameObject>>::Clone(d._prefab, s._prefab, ctx);
  }
};
}  // namespace engine
