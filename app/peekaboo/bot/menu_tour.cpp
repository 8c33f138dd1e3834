/*
 * Drives the home screen's level choice and shop by button taps and checks the save against what
 * the screens show. It is a state machine: a call to Act looks at the current step, makes a tap or
 * a check, and moves on through Go once the wanted state can be seen. The step, its start time,
 * the last tap time, the replayed map and the chosen skin carry over between calls. Act returns
 * false before the tour starts and once it is over. A failure also ends the tour, with the reason
 * kept in failure_.
 */
#include "peekaboo/bot/menu_tour.hpp"

#include <cstdio>

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/content/skin.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/game.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/services/ads_manager.hpp"
#include "game/ui/b_skin.hpp"
#include "game/ui/level_select.hpp"
#include "game/ui/menu_choose_level.hpp"
#include "game/ui/menu_home.hpp"
#include "game/ui/menu_shop.hpp"

namespace bot {
namespace {

using game::BXBehaviour;

constexpr double kTapGap = 0.5;         // real seconds between two taps
constexpr double kAdvertPatience = 30;  // real seconds to wait for a rewarded advert

// A null component counts as hidden, so callers need no null test of their own. An inactive parent
// hides it too.
bool Shown(const engine::Component* c) {
  return c && c->gameObject()->activeInHierarchy();
}
game::MenuHome* Home() {
  game::Game* g = BXBehaviour::game();
  return g ? dynamic_cast<game::MenuHome*>(g->menuHome.get()) : nullptr;
}
game::MenuChooseLevel* Levels() {
  game::MenuHome* h = Home();
  return h ? dynamic_cast<game::MenuChooseLevel*>(h->menuChooseLevel.get()) : nullptr;
}
game::MenuShop* Shop() {
  game::MenuHome* h = Home();
  return h ? h->menuShop.get() : nullptr;
}
game::DataManager* Data() {
  return BXBehaviour::dataManager();
}
// Empty while no map exists, which matches no "Map<id>" name and so keeps CheckReplay waiting.
std::string MapName() {
  game::Game* g = BXBehaviour::game();
  return g && g->map ? g->map->gameObject()->name : std::string();
}
bool RewardedReady() {
  game::BXManager* hub = BXBehaviour::bxManager();
  return hub && hub->adsManager && hub->adsManager->IsRewardBasedVideo();
}
// Passing true extends the search to inactive tiles, so a result may sit on a hidden page; callers
// that mean to tap it must test Shown first.
game::LevelSelect* Tile(int mapId) {
  game::MenuChooseLevel* m = Levels();
  if (!m) return nullptr;
  for (game::LevelSelect* t : m->gameObject()->GetComponentsInChildren<game::LevelSelect>(true))
    if (t->mapId == mapId) return t;
  return nullptr;
}
/// "2 stars, best time 01:15:50" as the tile shows it.
std::string TileLooks(game::LevelSelect* t) {
  int lit = 0;
  for (auto& s : t->iStars) lit += s && s->color == game::LevelSelect::kStarColor;
  const std::string time = Shown(t->tTime.get()) ? t->tTime->text : std::string("none");
  return std::to_string(lit) + " stars, best time " + time;
}
// The "?" for a missing hand differs from a skin's label, so CheckWorn reports it as a mismatch.
std::string HandLabel(bool left) {
  game::Player* p = BXBehaviour::player();
  game::Character* c = p ? p->character.get() : nullptr;
  game::Skin* hand = c ? (left ? c->curHandL.get() : c->curHandR.get()) : nullptr;
  return hand ? hand->label : std::string("?");
}

}  // namespace

// The -1 marks the step's clock as unset; the next Act call that finds the save and home screen
// starts it. Re-entering a step therefore gives it a full new waiting time.
void MenuTour::Go(Step s) {
  step_ = s;
  since_ = -1;
  h_.progress();
}

// Returns true so that a case in Act can end with it directly; later Act calls then return false.
bool MenuTour::Fail(const std::string& why) {
  failure_ = why;
  step_ = Step::Done;
  return true;
}

// False means no tap happened and the caller should stay in its step and try again. The gap spans
// step changes: after a tap at 10.0 s, one at 10.3 s is refused and one at 10.5 s may go through.
// A tap that h_ refuses leaves last_ alone, so the retry need not wait.
bool MenuTour::Tap(engine::ui::Button* b, const std::string& what, double now) {
  if (now - last_ < kTapGap || !h_.tap(b, what)) return false;
  last_ = now;
  return true;
}

bool MenuTour::Act(double now, bool ready) {
  if (step_ == Step::Done) return false;
  game::DataManager* data = Data();
  game::MenuHome* home = Home();
  game::MenuChooseLevel* levels = Levels();
  game::MenuShop* shop = Shop();
  if (!data || !home) return false;
  if (since_ < 0) since_ = now;
  switch (step_) {
    case Step::Start:
      if (!ready || data->GetLevel() < kFromLevel) return false;
      // Checked once here; the later steps use both pointers without testing them again.
      if (!levels || !shop) return Fail("the home screen has no level choice or no shop");
      h_.say("visiting the level choice and the shop on level " + std::to_string(data->GetLevel()));
      Go(Step::OpenLevels);
      return true;
    case Step::OpenLevels:
    case Step::OpenLevelsAgain:
      // Both visits share this code: the first goes on to the paging, the second to the next
      // button. The step ends on seeing the screen, not on having tapped.
      if (Shown(levels)) {
        Go(step_ == Step::OpenLevels ? Step::PageRight : Step::Next);
        return true;
      }
      if (ready) Tap(home->bLevels.get(), "levels", now);
      return true;
    case Step::PageRight:
      // currentSelected counts from 0, while the log counts from 1. Paging runs to the last page
      // and then back to 0, which leaves the first page's tiles on show for ChooseTile.
      if (levels->currentSelected >= game::MenuChooseLevel::kPages - 1) {
        Go(Step::PageLeft);
        return true;
      }
      Tap(levels->bRight.get(), "next page (page " + std::to_string(levels->currentSelected + 1) + " shown)", now);
      return true;
    case Step::PageLeft:
      if (levels->currentSelected <= 0) {
        Go(Step::ChooseTile);
        return true;
      }
      Tap(levels->bLeft.get(), "previous page (page " + std::to_string(levels->currentSelected + 1) + " shown)", now);
      return true;
    case Step::ChooseTile: {
      // The first open map with a best time: one the bot has won before.
      game::LevelSelect* pick = nullptr;
      // Tries map ids 0 to 7 in order, whatever the order of the tiles.
      for (int id = 0; id < 8 && !pick; ++id)
        if (game::LevelSelect* t = Tile(id); t && Shown(t) && !t->locked() && Shown(t->tTime.get())) pick = t;
      if (!pick) {
        // A save that started past the first page (a house tried from its own level) has won
        // nothing the first page shows: nothing to replay, so on with the level sequence.
        h_.say("no open tile on the first page shows a best time; nothing to replay");
        mapId_ = -1;
        Go(Step::Next);
        return true;
      }
      if (!Tap(pick->bSelectLevel.get(),
               "the tile of map " + std::to_string(pick->mapId) + " (" + TileLooks(pick) + ")", now))
        return true;
      // Set only after an accepted tap; until then each call picks afresh.
      mapId_ = pick->mapId;
      Go(Step::CheckReplay);
      return true;
    }
    case Step::CheckReplay:
      // Waits for three things together: ready, the level choice closed, and the map's name
      // matching, such as "Map3" for id 3. The save is checked only after that.
      if (!ready || Shown(levels) || MapName() != "Map" + std::to_string(mapId_)) {
        if (now - since_ > 60) return Fail("map " + std::to_string(mapId_) + " did not load from its tile");
        return true;
      }
      if (!data->IsForceMap() || data->GetMapID() != mapId_)
        return Fail("the save does not hold map " + std::to_string(mapId_) + " as the forced map");
      h_.say("replaying " + MapName() + " from its tile: the save holds it as the forced map");
      Go(Step::OpenLevelsAgain);
      return true;
    case Step::Next: {
      game::LevelSelect* t = Tile(mapId_);
      // Read before the tap, while the level choice is still open, and logged only once the tap is
      // accepted.
      const std::string looks = t ? TileLooks(t) : std::string("no tile");
      // Built in place: GCC 12 at -O3 takes `"\"" + std::string(...)` for an overlapping copy (-Wrestrict).
      std::string label = levels->tNext ? levels->tNext->text : std::string();
      label.insert(label.begin(), '"');
      label.push_back('"');
      if (!Tap(levels->bNext.get(), label, now)) return true;
      if (mapId_ >= 0) h_.say("the tile of map " + std::to_string(mapId_) + " showed " + looks);
      Go(Step::CheckNext);
      return true;
    }
    case Step::CheckNext:
      if (!ready || Shown(levels) || !data->HasKidHugeKey()) {  // the reloaded map saves its kids
        if (now - since_ > 60) return Fail("next did not reload the level's map");
        return true;
      }
      // The replay left a forced map in the save; the next button must clear it for the level
      // sequence to go on.
      if (data->IsForceMap()) return Fail("next left a forced map in the save");
      h_.say("on with the level sequence: " + MapName() + ", no forced map");
      Go(Step::OpenShop);
      return true;
    case Step::OpenShop:
      if (Shown(shop)) {
        Go(Step::Unlock);
        return true;
      }
      if (ready) Tap(home->bShop.get(), "shop", now);
      return true;
    case Step::Unlock: {
      game::BSkin* locked = nullptr;
      for (game::BSkin* s : shop->gameObject()->GetComponentsInChildren<game::BSkin>())
        if (!s->unlocked()) {
          locked = s;
          break;
        }
      if (!locked) {
        // There is no break, so the last skin that differs from the current one wins: with A, B, C
        // and B worn, it is C. Wearing it is then a real change.
        for (game::BSkin* s : shop->gameObject()->GetComponentsInChildren<game::BSkin>())
          if (s->label != data->GetSkin()) skin_ = s->label;
        h_.say("every skin is unlocked already; wearing " + skin_);
        Go(Step::Wear);
        return true;
      }
      // A missing advert is no failure: after 30 seconds the current skin is put on again, so the
      // wearing steps still run.
      if (!RewardedReady()) {
        if (now - since_ < kAdvertPatience) return true;
        skin_ = data->GetSkin();
        h_.say("no rewarded advert came in " + std::to_string(static_cast<int>(kAdvertPatience)) +
               " s: " + locked->label + " stays locked; wearing " + skin_ + " again");
        Go(Step::Wear);
        return true;
      }
      if (!Tap(locked->bReward.get(), "unlock " + locked->label + " (rewarded advert)", now)) return true;
      skin_ = locked->label;
      ++advertTries_;
      Go(Step::WaitAdvert);
      return true;
    }
    case Step::WaitAdvert: {
      game::BSkin* s = nullptr;
      for (game::BSkin* b : shop->gameObject()->GetComponentsInChildren<game::BSkin>())
        if (b->label == skin_) s = b;
      if (s && s->unlocked()) {
        if (!data->IsUnlockSkin(skin_) || data->GetSkin() != skin_)
          return Fail(skin_ + " shows unlocked but the save does not hold it as unlocked and current");
        h_.say(skin_ + " unlocked by the rewarded advert: saved as unlocked and as the current skin");
        Go(Step::Wear);
        return true;
      }
      if (now - since_ < kAdvertPatience) return true;
      // Each accepted unlock tap counts as one try. The first two that bring nothing within 30
      // seconds lead back to Unlock; the third ends the tour.
      if (advertTries_ >= 3) return Fail(skin_ + " stayed locked after " + std::to_string(advertTries_) + " adverts");
      Go(Step::Unlock);
      return true;
    }
    case Step::Wear:
      // Should two entries share the label, the tap gap refuses the second, since last_ already
      // equals now.
      for (game::BSkin* s : shop->gameObject()->GetComponentsInChildren<game::BSkin>())
        if (s->label == skin_ && Tap(s->button(), "wear " + skin_, now)) Go(Step::CheckWorn);
      return true;
    case Step::CheckWorn:
      // Runs on the call after the tap with no waiting time, so the save and both hands must have
      // changed by then.
      if (data->GetSkin() != skin_ || HandLabel(true) != skin_ || HandLabel(false) != skin_)
        return Fail("after wearing " + skin_ + " the save holds " + data->GetSkin() + " and the hands are " +
                    HandLabel(true) + "/" + HandLabel(false));
      h_.say("wearing " + skin_ + ": the save holds it and both hands are rebuilt from it");
      Go(Step::Leave);
      return true;
    case Step::Leave:
      // Returns false in the same call that sees the shop closed.
      if (!Shown(shop)) {
        h_.say("left the shop");
        Go(Step::Done);
        return false;
      }
      Tap(shop->bBack.get(), "leave the shop", now);
      return true;
    case Step::Done: return false;
  }
  return false;
}

}  // namespace bot
