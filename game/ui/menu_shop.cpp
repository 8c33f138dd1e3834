/*
 * Closes the skin shop from an interstitial callback, which tests a Ref in case the shop is gone,
 * and moves the worn highlight between skins.
 */
#include "game/ui/menu_shop.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/button.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

void MenuShop::Reflect(engine::TypeBuilder<MenuShop>& t) {
  t.Field("bBack", &MenuShop::bBack).Field("curBG", &MenuShop::curBG).Field("curText", &MenuShop::curText);
}

void MenuShop::Start() {
  if (!bBack) return;
  bBack->onClick.Add(
      [this] {
        engine::Ref<MenuShop> self(this);
        screens::ShowInterstitial([self] {
          if (MenuShop* s = self.get()) s->gameObject()->SetActive(false);
        });
      },
      this);
}

// The old pair is hidden before the refs are replaced, since afterwards it could no longer be
// reached from here.
void MenuShop::Deactive(engine::GameObject* newBG, engine::GameObject* newText) {
  screens::SetShown(curBG.get(), false);
  screens::SetShown(curText.get(), false);
  curBG = newBG;
  curText = newText;
  screens::SetShown(curBG.get(), true);
  screens::SetShown(curText.get(), true);
}

}  // namespace game
