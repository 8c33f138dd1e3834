// Props that react once to a tap and may uncover a hiding place.
#pragma once
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/seeker/i_interactable.hpp"

namespace engine {
class Animator;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

/// Plays its "action" on a tap ("shot", its canvas hidden) and gives up its own box collider, so
/// it cannot be tapped again through it.
class Animated : public BXBehaviour, public IInteractable {
 public:
  engine::Ref<engine::Animator> animator;  ///< on the prop's own object, taken at start

  void OnClick(const engine::RaycastHit& clickInfo) override;
  void Awake() override;
  void Start() override;
  static void Reflect(engine::TypeBuilder<Animated>& t);

 private:
  void DoOnClick();
};

/// A panel held by screws. One tap ("dismantle") backs every screw out to its end point at once,
/// spinning; each screw drops when out. When screw 0 is out the panel comes loose with a push and
/// the optional `frigo` door swings to (0, -120, 0) in 3 s. The three arrays run in parallel.
class Demontable : public BXBehaviour, public IInteractable {
 public:
  std::vector<engine::Ref<engine::GameObject>> screws;      ///< each with a kinematic rigid body
  std::vector<engine::Ref<engine::Transform>> swrewEndPos;  ///< world point screw i backs out to
  std::vector<float> speed;                                 ///< seconds screw i takes
  engine::Ref<engine::GameObject> door;                     ///< the panel, with a kinematic rigid body
  bool open = false;                                        ///< used already
  engine::Ref<engine::GameObject> frigo;                    ///< optional door swinging open
  engine::Vec3 rot{0, 0, 0};                                ///< a screw's turn per spin

  void OnClick(const engine::RaycastHit& clickInfo) override;
  void OnDemontable(int i);
  /// Screws that can be backed out: all of them when the arrays agree, else the common part.
  int UsableScrews() const;

  void Awake() override;
  static void Reflect(engine::TypeBuilder<Demontable>& t);

 private:
  void DoOnClick();
};

/// Bursts on a tap: its own collider goes, "shot" plays, and every piece (each rigid body under it)
/// falls and is flung along the seeker's facing, shrinking to 0.2 in 4 s.
class Shootable : public BXBehaviour, public IInteractable {
 public:
  std::vector<engine::Ref<engine::Rigidbody>> _rigidbodies;  ///< the pieces, taken at start
  bool shot = false;                                         ///< used already

  void OnClick(const engine::RaycastHit& clickInfo) override;
  void OnShoot();
  void Awake() override;
  void Start() override;
  static void Reflect(engine::TypeBuilder<Shootable>& t);

 private:
  void DoOnClick();
};

}  // namespace game
