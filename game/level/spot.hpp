#pragma once
#include <cstdint>

#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace game {

/// A place in the house where one kid can hide. Its pose is where and how the hidden kid stands;
/// `hide` picks the kid's hiding animation.
class Spot : public BXBehaviour {
 public:
  /// Passed unchanged as the kid's integer animation parameter "Hide".
  enum class HideType : std::int32_t { StandUp = 0, Crouch = 1, Lengthen = 2, LengthenBack = 3 };

  HideType hide = HideType::StandUp;
  bool occupied = false;  ///< a hidden kid is assigned here

  static void Reflect(engine::TypeBuilder<Spot>& t) { t.Field("hide", &Spot::hide).Field("occupied", &Spot::occupied); }
};

/// Where the dog sits beside a spot; placed as a direct child of the spot, the dog faces its parent.
class DogSpot : public BXBehaviour {};

}  // namespace game
