#pragma once
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/aids/i_bonus.hpp"
#include "game/aids/item.hpp"
#include "game/seeker/i_interactable.hpp"

namespace engine {
class Animator;
}

namespace game {

class Kid;

/// The divining stick: while the seeker holds it (outside adverts) its looping swing plays faster
/// the more directly the seeker faces the nearest kid: 5 facing it, 0 at 60 degrees or more away.
/// A free-standing stick is bought with a rewarded advert.
class Stick : public Item, public IInteractable, public IBonus {
 public:
  engine::Ref<engine::Animator> _anim;  ///< on the stick's own object, taken at start; may be absent
  bool _isBonus = false;

  void Enable(bool enable) override;
  void Use() override;  ///< the seeker takes the stick in hand
  /// A rewarded advert; when it was watched this stick goes and the seeker holds one.
  void OnClick(const engine::RaycastHit& hit) override;
  static std::vector<Kid*> GetAllKids();
  void FindKid();  ///< one aiming step

  void Awake() override;
  void Start() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<Stick>& t);
};

}  // namespace game
