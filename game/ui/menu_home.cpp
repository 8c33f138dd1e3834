/*
 * Leads from the home screen to play, settings, the shop and the level choice. A tap on play
 * either opens the bonus panel or asks for an interstitial, whose callback enters Playing. Init
 * puts the panel and the play button back to their starting state, while Display writes the level
 * line and sets the lock.
 */
#include "game/ui/menu_home.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/aids/bonuses.hpp"
#include "game/core/game.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/ui/menu_shop.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

void MenuHome::Reflect(engine::TypeBuilder<MenuHome>& t) {
  t.Field("bPlay", &MenuHome::bPlay)
      .Field("bSetting", &MenuHome::bSetting)
      .Field("bonuses", &MenuHome::bonuses)
      .Field("bShop", &MenuHome::bShop)
      .Field("menuShop", &MenuHome::menuShop)
      .Field("menuChooseLevel", &MenuHome::menuChooseLevel)
      .Field("bLevels", &MenuHome::bLevels)
      .Field("gLock", &MenuHome::gLock)
      .Field("tLevel", &MenuHome::tLevel);
}

void MenuHome::Start() {
  if (bLevels)
    bLevels->onClick.Add(
        [this] {
          if (menuChooseLevel) menuChooseLevel->Display();
        },
        this);
  if (bPlay)
    bPlay->onClick.Add(
        [this] {
          // From level 2 on, with a rewarded advert ready, play first offers two bonuses (once per
          // visit); the panel's refusal or a second tap on play after a purchase starts the level.
          if (Bonuses* panel = bonuses.get(); panel && panel->WantsOffer()) {
            // Init leaves the panel's object hidden, so it is shown again here before Activate.
            screens::SetShown(panel->gameObject(), true);
            panel->Activate();
            // This tap changes no state; the next one asks WantsOffer again and goes on to the
            // interstitial once that says no.
            return;
          }
          screens::ShowInterstitial([] {
            if (Game* g = game()) g->SetState(Game::States::Playing);
          });
        },
        this);
  if (bSetting) bSetting->onClick.Add([] { screens::ShowSettings(); }, this);
  if (bShop)
    bShop->onClick.Add(
        [this] {
          // The shop is a plain behaviour, not an AMenu, so it opens by activating its object
          // rather than through Display.
          if (menuShop) menuShop->gameObject()->SetActive(true);
        },
        this);
}

void MenuHome::Display() {
  AMenu::Display();
  const int level = dataManager() ? dataManager()->GetLevel() : DataManager::DEFAULT_LEVEL;
  // Levels 1 and 2 give 0 and 1, which show the lock; level 3 gives 2 and hides it.
  screens::SetShown(gLock.get(), level - 1 < 2);
  if (tLevel) tLevel->text = screens::GetString("Level") + " " + std::to_string(level);
}

void MenuHome::Init() {
  if (Bonuses* panel = bonuses.get()) {
    panel->ResetPanel();
    panel->ActivateLastBonus(BonusManager::Bonus::None);
    panel->ActivateLastBonus(BonusManager::Bonus::None);
    screens::SetShown(panel->gameObject(), false);
  }
  // Takes the play button from the home screen registered in Game, which need not be this object,
  // and does nothing if menuHome holds another type.
  if (Game* g = game())
    if (auto* home = dynamic_cast<MenuHome*>(g->menuHome.get())) screens::SetShown(home->bPlay.get(), true);
}

void MenuHome::LateUpdate() {
  if (screens::AdvertOnScreen()) return;
  screens::CheckInternet();
}

}  // namespace game
