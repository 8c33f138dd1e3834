#pragma once
#include "game/core/bx_behaviour.hpp"

namespace game {

/// The seeker.
class Character : public BXBehaviour {
 public:
  static constexpr float TIME_TO_HIDE = 3.0f;  ///< the kids' run and the seeker's covered eyes

  /// Off while no map is loaded, so the seeker does not fall.
  void SetGravity(bool on) { _useGravity = on; }
  bool useGravity() const { return _useGravity; }

 private:
  bool _useGravity = false;
};

}  // namespace game
