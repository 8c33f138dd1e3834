#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/seeker/character.hpp"

namespace game {

/// Owner of the touch input; its character is the seeker.
class Player : public BXBehaviour {
 public:
  engine::Ref<Character> character;
  bool IsControllable = true;  ///< the one flag that locks drags and taps

  static void Reflect(engine::TypeBuilder<Player>& t) { t.Field("character", &Player::character); }
};

}  // namespace game
