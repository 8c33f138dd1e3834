#pragma once

namespace engine {
struct RaycastHit;
}

namespace game {

/// A world object that reacts to the seeker's taps. The seeker hands a tap to the nearest handler
/// on the hit collider's object or its ancestors; `clickInfo` is the ray hit.
class IInteractable {
 public:
  virtual ~IInteractable() = default;
  virtual void OnClick(const engine::RaycastHit& clickInfo) = 0;
};

}  // namespace game
