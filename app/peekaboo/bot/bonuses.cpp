/*
 * Spends a budget of bonus purchases by tapping panel buttons, and picks the pickups worth walking
 * to. ActHome and ActPlaying return true when a panel or button claims the frame, even if no tap
 * went out, so the caller does nothing else meanwhile. A pickup takes three steps: PickupGoal
 * chooses it, OnPickup is asked after the walk until it returns false, and ActPlaying pays in
 * between.
 */
#include "peekaboo/bot/bonuses.hpp"

#include <limits>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/button.hpp"
#include "game/aids/bonus_activation.hpp"
#include "game/aids/bonus_creator.hpp"
#include "game/aids/bonuses.hpp"
#include "game/aids/bonuses_custom.hpp"
#include "game/aids/physic_bonus.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/game.hpp"
#include "game/seeker/player.hpp"
#include "game/services/ads_manager.hpp"
#include "game/ui/menu_game.hpp"
#include "game/ui/menu_home.hpp"

namespace bot {
namespace {

game::Game* Controller() {
  return game::BXBehaviour::game();
}

bool Shown(const engine::Component* c) {
  return c && c->gameObject()->activeInHierarchy();
}

bool RewardedReady() {
  game::BXManager* hub = game::BXBehaviour::bxManager();
  return hub && hub->adsManager && hub->adsManager->IsRewardBasedVideo();
}

std::string KindOf(const game::BonusActivation* a) {
  return a ? game::BonusManager::Name(a->bonus) : "?";
}

}  // namespace

bool BonusPlay::Tap(engine::ui::Button* b, const std::string& what, double now) {
  // One gap of half a second is shared by all buttons here. A refused tap leaves last_ alone, so
  // it can be retried on the next call. The start value -1 lets a tap through even at time 0.
  if (now - last_ < 0.5 || !h_.tap(b, what)) return false;
  last_ = now;
  h_.progress();
  return true;
}

// Counts the tap on the button, not a reward received: the budget falls at once.
void BonusPlay::Bought(const std::string& what) {
  --left_;
  ++bought_;
  h_.say(what);
}

bool BonusPlay::ActHome(double now) {
  game::Game* g = Controller();
  auto* home = g ? dynamic_cast<game::MenuHome*>(g->menuHome.get()) : nullptr;
  game::Bonuses* panel = home ? home->bonuses.get() : nullptr;
  // Cleared before the panel check, so the next level may buy on its in-game panel even when no
  // home panel was shown.
  gameHandled_ = false;
  if (!Shown(panel)) return false;
  if (left_ > 0 && RewardedReady()) {
    engine::ui::Button* slot = panel->SlotButton(0);
    const std::string kind = KindOf(panel->SlotInfo(0));
    if (Tap(slot, "buy the " + kind + " bonus on the home panel", now)) Bought("bought " + kind + " for the level");
    return true;
  }
  Tap(panel->bNo.get(), "no thanks (home bonus panel)", now);
  return true;
}

bool BonusPlay::ActPlaying(double now) {
  game::Game* g = Controller();
  auto* hud = g ? dynamic_cast<game::MenuGame*>(g->menuGame.get()) : nullptr;
  if (!hud) return false;
  game::BonusesCustom* panel = hud->bonusPanel.get();
  if (Shown(panel)) {
    // After one purchase, or with no budget or advert, the panel gets its continue button tapped
    // instead.
    if (!gameHandled_ && left_ > 0 && RewardedReady()) {
      const std::string kind = KindOf(panel->SlotInfo(0));
      if (Tap(panel->SlotButton(0), "buy the " + kind + " bonus on the in-game panel", now)) {
        gameHandled_ = true;
        Bought("bought " + kind + " in the level");
      }
      return true;
    }
    Tap(panel->bContinue.get(), "continue (in-game bonus panel)", now);
    return true;
  }
  if (left_ > 0 && Shown(hud->bGetBonus.get()) && RewardedReady() && hud->bonus) {
    const std::string kind = game::BonusManager::Name(hud->bonus->bonus);
    if (Tap(hud->bGetBonus.get(), "get the " + kind + " bonus of the pickup", now)) {
      tried_.insert(hud->bonus.get());
      Bought("took the " + kind + " pickup");
    }
    return true;
  }
  return false;
}

bool BonusPlay::PickupGoal(engine::Vec3& goal) {
  if (left_ <= 0) return false;
  game::Player* p = game::BXBehaviour::player();
  if (!p || !p->character) return false;
  const engine::Vec3 from = p->character->transform()->position();
  float best = std::numeric_limits<float>::infinity();
  // Forgetting the old target first makes an empty search return false; goal is then left
  // untouched.
  walkingTo_ = nullptr;
  for (game::PhysicBonus* b : engine::Engine::Get().FindObjectsOfType<game::PhysicBonus>()) {
    if (tried_.count(b)) continue;
    const float d = glm::distance(b->transform()->position(), from);
    if (d < best) {
      best = d;
      walkingTo_ = b;
      goal = b->transform()->position();
    }
  }
  if (!walkingTo_) return false;
  // Negative means not yet arrived. Without this reset, the wait at a second pickup would be
  // measured from the arrival at the first.
  arrived_ = -1;
  h_.say("walking to a pickup");
  return true;
}

bool BonusPlay::OnPickup(double gameTime) {
  if (arrived_ < 0) arrived_ = gameTime;
  // An arrival at 10 s keeps this true until just before 14 s, unless the pickup enters tried_
  // sooner.
  if (walkingTo_ && !tried_.count(walkingTo_) && gameTime - arrived_ < kPickupWait) return true;
  if (walkingTo_ && gameTime - arrived_ >= kPickupWait && !tried_.count(walkingTo_))
    h_.say("no rewarded advert on the pickup: walking on");
  tried_.insert(walkingTo_);
  walkingTo_ = nullptr;
  return false;
}

// The budget and the purchase count carry over from house to house.
void BonusPlay::NewMap() {
  tried_.clear();
  walkingTo_ = nullptr;
  gameHandled_ = false;
}

}  // namespace bot
