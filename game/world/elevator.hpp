#pragma once
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/seeker/i_interactable.hpp"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Canvas;
}
}  // namespace engine

namespace game {

class Character;

/// One station of an elevator pair. A tap while the cabin stands here (`haveElevator`) opens the
/// leaves, freezes the seeker, walks it in (2 s), closes, carries it with the cabin to the paired
/// station's height (1.5 s), opens there, walks it out where it stood, at the new height (0.5 s),
/// closes and frees it; the paired station then holds the cabin and alone answers taps. The
/// controls stay locked from the tap to the end.
class Elevator : public BXBehaviour, public IInteractable {
 public:
  engine::Ref<Elevator> seconElevator;       ///< the paired station on the other floor
  engine::Ref<engine::Transform> posInt;     ///< the standing point in the cabin here, with the ride's facing
  engine::Ref<engine::GameObject> elevator;  ///< the cabin
  bool haveElevator = true;                  ///< the cabin stands here
  engine::Ref<engine::ui::Canvas> canvas;    ///< the call display, shown while the cabin is here
  std::vector<engine::Ref<engine::GameObject>> doorLeft;   ///< the two left leaves
  std::vector<engine::Ref<engine::GameObject>> doorRight;  ///< the two right leaves
  engine::Vec3 previousPos{0, 0, 0};                       ///< where the seeker stood before entering
  float startPosZDoorLeft = 0;                             ///< closed local x of the left leaves
  float startPosZDoorRight = 0;                            ///< closed local x of the right leaves
  engine::Ref<Character> character;                        ///< the seeker

  void OnClick(const engine::RaycastHit& clickInfo) override;
  void OpenDoor();
  void CloseDoor();
  void StopPlayer();
  void StartPlayer();
  /// Between a tap here and the end of the walk-out at the paired station.
  bool isRiding() const { return _riding; }

  void Start() override;
  static void Reflect(engine::TypeBuilder<Elevator>& t);

 private:
  void DoOnClick();
  void GoDownOrUp();
  void SlideLeaves(float left, float right);
  void ReturnSeeker();
  bool _riding = false;
  // Where the seeker hung before it rode under the cabin (the root of its scene when null).
  engine::Ref<engine::Transform> _formerParent;
  engine::Ref<engine::Transform> _sceneAnchor;
};

}  // namespace game
