#pragma once
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class MenuShop;

/// One skin of the shop, on the skin's own button. Locked: the button is not interactable and an
/// advert button beside it unlocks the skin for good with a fully watched rewarded advert (saved,
/// and saved as the current skin; the highlight and the hands wait for the player's tap). Unlocked:
/// a tap wears it: saved, the shop's highlight moved here, both hands rebuilt.
///
/// The name and the picture come from the skin table: the picture of the n-th skin of the table is
/// "Sprites/Skins/Skin<n>".
class BSkin : public BXBehaviour {
 public:
  engine::Ref<engine::GameObject> bgActive;  ///< highlight background, shown while worn
  engine::Ref<engine::GameObject> tActive;   ///< worn label
  engine::Ref<engine::GameObject> tReward;   ///< "costs an advert" label
  engine::Ref<engine::ui::Button> bReward;   ///< advert button of a locked skin
  std::string label;                         ///< the skin's name: the label of its template
  engine::Ref<engine::ui::Text> tName;       ///< shows the label
  engine::Ref<engine::ui::Image> iPicture;   ///< shows the skin's picture

  /// Wears this skin: saved, the shop's highlight moved here, the seeker's hands rebuilt.
  void ChangeArm();
  bool unlocked() const { return _unlocked; }
  engine::ui::Button* button() const;  ///< the skin's own button

  void Awake() override;
  void Start() override;

  static void Reflect(engine::TypeBuilder<BSkin>& t);

 private:
  void OnReward();
  MenuShop* Shop() const;  ///< the shop among the ancestors

  bool _unlocked = false;
};

}  // namespace game
