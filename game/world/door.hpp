#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/seeker/i_interactable.hpp"

namespace engine {
class GameObject;
}

namespace game {

/// A door of a room or a leaf of a cupboard. A tap (while `isEnabled`) takes away the door's own
/// collider, so the open door neither answers taps nor blocks them, turns `gToRotate` to `endRot`
/// in 0.5 s and, when `timeBeforeReset` > 0, turns it back that many game seconds later; the
/// collider returns when the closing turn ends. The first canvas under the door shows only while
/// `isEnabled`.
class Door : public BXBehaviour, public IInteractable {
 public:
  engine::Vec3 endRot{0, 0, 0};               ///< local Euler angles of the swinging part when open
  float timeBeforeReset = 10;                 ///< seconds open; 0 or less keeps it open for good
  bool isEnabled = false;                     ///< taps open it at all
  engine::Ref<engine::GameObject> gToRotate;  ///< the swinging part; the door's own object when empty
  /// Local Euler angles of `gToRotate` at creation, in [0, 360): what closing returns to. Local,
  /// like the turns, so a door under a turned parent closes where it started.
  engine::Vec3 _initialRot{0, 0, 0};

  void OnClick(const engine::RaycastHit& clickInfo) override;
  bool isOpen() const { return _open; }  ///< between a tap and the end of the closing turn

  void Awake() override;
  void Start() override;
  static void Reflect(engine::TypeBuilder<Door>& t);

 private:
  void Activate();
  void Deactivate();
  void SetOwnCollider(bool enabled);
  bool _open = false;
};

}  // namespace game
