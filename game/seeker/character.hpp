#pragma once
#include <functional>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/core/game.hpp"

namespace engine {
class Animator;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class Kid;
class Skin;

/// The seeker: a physics body with the arms' state machine in front of the first-person camera.
/// It walks by setting its body's velocity (keeping the vertical speed, so gravity acts), covers its
/// eyes for TIME_TO_HIDE when play begins, turns a screen tap into a ray from the game camera
/// (reach `maxInteractionDistance`, ignoring the layers "Player" and "InteractIgnored"), hands the
/// hit to the nearest IInteractable and records a kid found while hidden.
///
/// Its creation step replaces the base one: it never searches for the shared references.
class Character : public BXBehaviour {
 public:
  static constexpr float TIME_TO_HIDE = 3.0f;  ///< the kids' run and the seeker's covered eyes

  float movementSpeed = 3;
  float maxInteractionDistance = 2;
  engine::Ref<engine::GameObject> _torche;
  engine::Ref<engine::GameObject> _compass;
  engine::Ref<engine::GameObject> _stick;
  bool haveDog = false;        ///< a dog joined; never cleared
  engine::Ref<Skin> curHandL;  ///< the worn left arm
  engine::Ref<Skin> curHandR;  ///< the worn right arm

  bool HaveCompass() const { return _haveCompass; }
  bool HaveStick() const { return _haveStick; }
  engine::GameObject* Compass() const { return _compass.get(); }
  engine::GameObject* Stick() const { return _stick.get(); }
  engine::GameObject* Torche() const { return _torche.get(); }
  float MaxInteractionDistance() const { return maxInteractionDistance; }
  engine::Rigidbody* body() const { return _rbCharacter.get(); }
  engine::Animator* animator() const;

  /// Walks along the seeker's forward direction; ratio in [-1, 1] of movementSpeed.
  void Move(float ratioMovement);
  /// Walks along `direction` (its vertical part unused), keeping the body's vertical speed.
  void Move(float ratioMovement, const engine::Vec3& direction);
  /// Stops dead, the vertical speed included.
  void StopMoving();
  /// Guided move (stairs, elevators): turns to (current x, rotation.y, rotation.z) and glides to
  /// `worldPos` over `moveTime`; the player gets control back, then `onComplete` runs, at the end.
  void MoveTo(const engine::Vec3& worldPos, const engine::Vec3& rotation, float moveTime,
              std::function<void()> onComplete);
  /// A tap at a screen point (pixels, origin bottom left).
  void Interact(const engine::Vec2& fingerPos);
  void GetCompass();
  void GetStick();
  /// New arms from the worn skin (after a skin is chosen).
  void OnChangeHandL();
  /// Off while no map is loaded, so the seeker does not fall.
  void SetGravity(bool gravity);
  bool useGravity() const { return _useGravity; }
  void footStep();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  bool OnAnimationEvent(const std::string& method) override;

  static void Reflect(engine::TypeBuilder<Character>& t);

 private:
  void HideView(bool hide);
  void KidFound(Kid* k);
  void OnChangeHandR();
  void SetUpOutline();
  void OnGameStateChanged(Game::States s);

  bool _haveCompass = false;
  bool _haveStick = false;
  bool _useGravity = false;
  bool _outlineSet = false;
  engine::Ref<engine::Rigidbody> _rbCharacter;
  engine::Ref<engine::Animator> _animator;
};

}  // namespace game
