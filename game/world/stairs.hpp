#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/seeker/i_interactable.hpp"

namespace engine {
class Transform;
}

namespace game {

/// A staircase climbed by taps. A tap on the first step's collider takes the seeker to that step in
/// 0.5 s and then up, one step a second, each with the sound "Stairs"; a tap on the last step's does
/// the same downwards, facing down the stairs. Other steps ignore taps. The guided moves lock the
/// controls while they run; the seeker is free again on the last stop.
class Stairs : public BXBehaviour, public IInteractable {
 public:
  /// The stops from the bottom (0) to the top: where the seeker stands and its facing when climbing.
  std::vector<engine::Ref<engine::Transform>> _steps;
  int32_t _currentStep = 0;  ///< the step the seeker is on or moving to

  void OnClick(const engine::RaycastHit& clickInfo) override;
  bool isClimbing() const { return _climbing; }  ///< between a tap and the last stop

  static void Reflect(engine::TypeBuilder<Stairs>& t);

 private:
  void NextStep(bool up);
  void MoveToStep(engine::Transform* step, bool up, float time, bool first);
  bool _climbing = false;
};

}  // namespace game
