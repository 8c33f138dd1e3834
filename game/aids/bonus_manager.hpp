#pragma once
#include <array>
#include <cstdint>

#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace game {

/// The inventory of granted bonuses (GAME->bonusManager): one flag per kind, all clear at creation.
/// It lives as long as the game controller and nothing of it is saved.
class BonusManager : public BXBehaviour {
 public:
  enum class Bonus : std::int32_t { None = 0, Compass = 1, Xray = 2, Dog = 3, Stick = 4, Count = 5 };

  bool GetBonus(Bonus bonus) const;  ///< the inventory entry (false out of range)
  void SetBonus(Bonus bonus);        ///< grants it
  void ResetBonuses();               ///< clears every entry
  /// The caller passes both as None. The first granted kind (in value order) goes to `prevBonus`,
  /// the second to `prevBonus2` and the scan stops with true; without a second, whether a first was found.
  bool HasBonus(Bonus& prevBonus, Bonus& prevBonus2) const;

  static const char* Name(Bonus bonus);  ///< "Compass", "Xray", ... ("None" out of range)

  static void Reflect(engine::TypeBuilder<BonusManager>&) {}

 private:
  std::array<bool, static_cast<int>(Bonus::Count)> _bonusList{};
};

}  // namespace game
