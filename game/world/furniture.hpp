#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/seeker/i_interactable.hpp"
#include "game/world/door.hpp"

namespace game {

/// A cupboard or wardrobe with two leaves. Its one tap takes away its own collider for good, runs
/// each leaf's own tap (a disabled leaf stays shut) and hides the icon; the leaves then answer
/// taps on their own once they have closed.
class Furniture : public BXBehaviour, public IInteractable {
 public:
  engine::Ref<Door> leftDoor;
  engine::Ref<Door> rightDoor;
  engine::Ref<engine::GameObject> icon;  ///< shown until the furniture is opened

  void OnClick(const engine::RaycastHit& clickInfo) override;
  static void Reflect(engine::TypeBuilder<Furniture>& t);
};

}  // namespace game
