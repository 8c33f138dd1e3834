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

class DogSpot;
class Kid;

/// The dog: sits by the marker (DogSpot) of the first spot that still hides a kid, facing the spot,
/// and barks every 1.8 s. When the seeker finds the kid it guards it puffs away to the next such
/// spot; spots whose kids are found elsewhere are struck off; after the last it is gone for good.
/// A bonus dog starts at `Use()`; a free-standing one (with its reward marker, glow and idle motion)
/// is bought with a rewarded advert by a tap.
class Dog : public Item, public IInteractable, public IBonus {
 public:
  std::vector<engine::Ref<DogSpot>> _dogSpot;  ///< markers still to visit, in visiting order
  engine::Ref<DogSpot> lastSpot;               ///< where it sits now
  bool _isWoofing = false;                     ///< sits at a marker: barks
  engine::Ref<engine::GameObject> _Ireward;    ///< the advert marker over a free-standing dog
  bool _isBonus = false;

  void Use() override;
  void OnClick(const engine::RaycastHit& hit) override;
  void Enable(bool enable) override;
  /// The seeker found `k`: move on if it was the guarded kid, else strike its spot off.
  void UpdateDog(Kid* k);
  /// Taken by the seeker (bought or granted): it guides.
  bool isTaken() const { return _taken; }
  /// The first active dog that guides, in the engine's order; nullptr when none does.
  static Dog* Guiding();

  void Awake() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<Dog>& t);

 private:
  void Take();  ///< what both ways of getting the dog share
  void StartBarking();
  void GetDogSpot();
  void GoToSpot();
  void SfxSong();
  void Puff(bool turned);

  bool _taken = false;
};

}  // namespace game
