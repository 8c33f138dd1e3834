#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}

namespace game {

/// The skin shop, opened by activating its object (from home and from the slate). It holds the
/// worn highlight, which `Deactive` moves from one skin button to another; back leaves through an
/// interstitial request and closes at once when none is shown.
class MenuShop : public BXBehaviour {
 public:
  engine::Ref<engine::ui::Button> bBack;    ///< leaves the shop
  engine::Ref<engine::GameObject> curBG;    ///< highlight background of the worn skin
  engine::Ref<engine::GameObject> curText;  ///< worn label of the worn skin

  /// Hides the current highlight and label, then shows `newBG` and `newText` as the current ones.
  void Deactive(engine::GameObject* newBG, engine::GameObject* newText);

  void Start() override;

  static void Reflect(engine::TypeBuilder<MenuShop>& t);
};

}  // namespace game
