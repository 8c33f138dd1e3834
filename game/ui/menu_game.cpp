/*
 * Runs the in-game HUD with its buttons, play clock and covered-eyes countdown. Start wires the
 * clicks, Display resets the per-level state on each entry, and Update advances both timers while
 * no advert is up. DisplayButtons, which the slate calls too, ties the slate button to the
 * player's control. Advert clicks finish in callbacks, which look up the game, player or menu
 * afresh when they run.
 */
#include "game/ui/menu_game.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/tween.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/aids/bonus_behaviour.hpp"
#include "game/aids/bonuses_custom.hpp"
#include "game/aids/physic_bonus.hpp"
#include "game/core/game.hpp"
#include "game/level/map.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

void MenuGame::Reflect(engine::TypeBuilder<MenuGame>& t) {
  t.Field("bBack", &MenuGame::bBack)
      .Field("bSkip", &MenuGame::bSkip)
      .Field("bGetBonus", &MenuGame::bGetBonus)
      .Field("bonusPanel", &MenuGame::bonusPanel)
      .Field("bSlate", &MenuGame::bSlate)
      .Field("tSlate", &MenuGame::tSlate)
      .Field("gEyes", &MenuGame::gEyes)
      .Field("tEyes", &MenuGame::tEyes);
}

void MenuGame::Start() {
  if (bBack)
    bBack->onClick.Add(
        [] {
          Player* p = player();
          if (!p || !p->IsControllable) return;
          screens::ShowInterstitial([] {
            if (Game* g = game()) g->SetState(Game::States::Home);
          });
        },
        this);
  if (bSkip)
    bSkip->onClick.Add(
        [this] {
          // Like back: not while the controls are locked (an elevator ride holds the seeker under its
          // cabin, and a win would unload the map with it).
          Player* p = player();
          if (!p || !p->IsControllable) return;
          engine::Ref<MenuGame> self(this);
          screens::ShowRewarded([self](bool done) {
            if (!done) return;
            // Set before the change to Win, so the win screen finds the flag however soon it opens
            // and records neither time nor stars.
            if (MenuGame* m = self.get()) m->_skipped = true;
            if (Game* g = game()) g->SetState(Game::States::Win);
          });
        },
        this);
  screens::SetShown(bSlate.get(), false);
  // An offer made by the first Display (this start comes after it) keeps its panel open.
  if (bonusPanel && !bonusPanel->offering()) screens::SetShown(bonusPanel->gameObject(), false);
  if (bSlate)
    bSlate->onClick.Add(
        [] {
          if (Game* g = game())
            if (g->menuArdoise) g->menuArdoise->Display();
        },
        this);
  screens::SetShown(bGetBonus.get(), false);
  if (bGetBonus)
    bGetBonus->onClick.Add(
        [this] {
          engine::Ref<MenuGame> self(this);
          screens::ShowRewarded([self](bool status) {
            MenuGame* m = self.get();
            if (!status || !m) return;
            // The pickup is read when the reward arrives, not at the tap; if it is gone by then,
            // only the button is hidden.
            if (PhysicBonus* pickup = m->bonus.get()) {
              pickup->gameObject()->SetActive(false);
              if (Player* p = player())
                if (p->bonusBehaviour) p->bonusBehaviour->ForceBehaviour(pickup->bonus, 0);
            }
            screens::SetShown(m->bGetBonus.get(), false);
          });
        },
        this);
}

void MenuGame::Display() {
  AMenu::Display();
  screens::SetShown(bSlate.get(), false);  // back when the seeker's countdown ends
  if (bonusPanel) bonusPanel->Init();
  if (bSkip) {
    engine::Transform* t = bSkip->transform();
    // Stops a pop-in left from an earlier entry, which could otherwise scale the button during the
    // new delay.
    engine::Tween::KillAll(t);
    // Zero scale keeps the button unseen through the delay; without it, a button grown on the last
    // level would stay visible.
    t->SetLocalScale(engine::Vec3(0));
    engine::Tween::Scale(t, 1.0f, kSkipPopIn).SetEase(engine::Ease::OutBounce).SetDelay(kSkipDelay);
  }
  _playTime = 0;
  _skipped = false;
  // Must come before ShowEyes(true), which writes this value as the first number.
  _eyesLeft = Character::TIME_TO_HIDE;
  ShowEyes(true);
}

void MenuGame::Update() {
  // Leaving here freezes the play clock and the countdown, so time spent in adverts does not count
  // against the player.
  if (screens::AdvertOnScreen()) return;
  if (bSkip) bSkip->interactable = screens::RewardedReady();
  const float dt = engine::Time::deltaTime();
  _playTime += dt;
  // Reaching zero only stops the counting; the countdown object stays until DisplayButtons(true)
  // hides it.
  if (_eyesLeft > 0) {
    _eyesLeft -= dt;
    // Rounds up, so 2.3 s left reads 3. The lower bound matters on a long frame: a drop from 0.2
    // to -1.1 shows 0 instead of -1.
    if (tEyes) tEyes->text = std::to_string(static_cast<int>(std::ceil(std::max(_eyesLeft, 0.0f))));
  }
}

void MenuGame::ShowEyes(bool shown) {
  screens::SetShown(gEyes.get(), shown);
  if (shown && tEyes) tEyes->text = std::to_string(static_cast<int>(std::ceil(_eyesLeft)));
}

// Passing false leaves the countdown alone, while true ends it for good until the next Display.
void MenuGame::DisplayButtons(bool display) {
  screens::SetShown(bSlate.get(), display);
  if (Player* p = player()) p->IsControllable = display;
  // The seeker's countdown is over once the slate button first comes.
  if (display) {
    // Zero also stops Update from counting on and rewriting the text.
    _eyesLeft = 0;
    ShowEyes(false);
  }
}

// Only the found number comes from the caller; the total is read from the map at each call, and is
// 0 without one. The string is kept even when no widget shows it.
void MenuGame::SetSlateText(int nb) {
  const Map* map = game() ? game()->map.get() : nullptr;
  _slateText = std::to_string(nb) + "/" + std::to_string(map ? map->kidsInMap.size() : 0);
  if (tSlate) tSlate->text = _slateText;
}

}  // namespace game
