#pragma once
#include "game/core/bx_behaviour.hpp"

namespace game {

/// Base of the four search aids (X-ray, compass, stick, dog). Each declares its own `_isBonus`:
/// false (the copies built into the seeker) hides the aid at its creation step; true (free-standing
/// aids in a house, the bonus creator's templates) keeps it active.
class Item : public BXBehaviour {
 public:
  virtual void Enable(bool enable) = 0;

 protected:
  /// The creation step every aid shares: the base step, then hide unless `isBonus`.
  void ItemAwake(bool isBonus);
};

}  // namespace game
