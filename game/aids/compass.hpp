#pragma once
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/aids/i_bonus.hpp"
#include "game/aids/item.hpp"
#include "game/seeker/i_interactable.hpp"

namespace engine {
class GameObject;
}

namespace game {

class Kid;

/// The hand-held compass: every frame (outside adverts) its needle turns, about its local up axis,
/// toward the kid nearest to the seeker, measured against the way the seeker faces. With no kid left
/// the needle keeps its last rotation. A free-standing compass cannot be taken by a tap.
class Compass : public Item, public IInteractable, public IBonus {
 public:
  std::vector<engine::Ref<Kid>> _kids;      ///< the kids of the latest search
  engine::Ref<engine::GameObject> _needle;  ///< only its local rotation is driven
  engine::Ref<Kid> _target;                 ///< kept when no kid is present
  bool _isBonus = false;

  void Enable(bool enable) override;
  void Use() override;  ///< the seeker takes the compass in hand
  void OnClick(const engine::RaycastHit& hit) override;
  /// Every kid present in the loaded scenes, in the engine's order.
  static std::vector<Kid*> GetAllKids();
  void CompasCheckKid();  ///< one aiming step

  void Awake() override;
  void Start() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<Compass>& t);
};

}  // namespace game
