#pragma once
#include <string>

#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace game {

/// On the seeker's animated arms: receives their animation events (footsteps, showing and hiding
/// the held compass or stick at the right moment of the arm movement).
class CharacterAnim : public BXBehaviour {
 public:
  void footStep();
  void SetActiveCompass();
  void SetDisableCompass();
  void SetActiveStick();
  void SetDisableStick();

  bool OnAnimationEvent(const std::string& method) override;
};

}  // namespace game
