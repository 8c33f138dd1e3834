/*
 * Scores a finished level and plays the star gauge. Display reads the HUD's clock, turns it into a
 * time bonus, records time and stars unless the level was skipped, and starts a drain that takes
 * one step per frame. The drain empties `timer` while the gauge fills, and the next button comes
 * only at its end. StarsFor and ShowStars use the same thresholds, so the stars recorded and the
 * stars lit agree.
 */
#include "game/ui/menu_win.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "game/core/game.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/ui/menu_game.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

void MenuWin::Reflect(engine::TypeBuilder<MenuWin>& t) {
  t.Field("bNext", &MenuWin::bNext)
      .Field("gTimer", &MenuWin::gTimer)
      .Field("tTimer", &MenuWin::tTimer)
      .Field("sliderStar", &MenuWin::sliderStar)
      .Field("stars", &MenuWin::stars)
      .Field("timer", &MenuWin::timer)
      .Field("tTime", &MenuWin::tTime)
      .Field("tBestTime", &MenuWin::tBestTime)
      .Field("starColor", &MenuWin::starColor)
      .Field("starOffColor", &MenuWin::starOffColor);
}

namespace {
/// The HUD's clock of the level just ended, and whether it was skipped.
struct LevelResult {
  float playTime = 0;
  bool skipped = false;
};

// Without a HUD the defaults stand: time 0 and not skipped.
LevelResult CurrentResult() {
  LevelResult r;
  Game* g = BXBehaviour::game();
  if (const auto* hud = g ? dynamic_cast<const MenuGame*>(g->menuGame.get()) : nullptr) {
    r.playTime = hud->playTime();
    r.skipped = hud->skipped();
  }
  return r;
}
}  // namespace

// The bonus is the time left under the limit: with a limit of 60 s, a run of 45 s gives 15 and one
// of 70 s gives 0.
float MenuWin::BonusFor(float playTime, float starGoal) {
  return std::max(0.0f, kBonusGoals * starGoal - playTime);
}

// The small floor avoids a division by zero when the goal is 0. Both comparisons are strict, so a
// gauge exactly on a threshold does not earn that star.
int MenuWin::StarsFor(float bonus, float starGoal) {
  const float g = bonus / std::max(starGoal * kGaugeSpan, 1e-6f);
  return 1 + (g > kSecondStar ? 1 : 0) + (g > kThirdStar ? 1 : 0);
}

// Uses the same floor as StarsFor, so the drain ends on the fraction from which the stars were
// worked out.
float MenuWin::GaugeFull() const {
  return std::max(_goal * kGaugeSpan, 1e-6f);
}

void MenuWin::Start() {
  if (bNext)
    bNext->onClick.Add(
        [] {
          screens::ShowInterstitial([] {
            if (Game* g = game()) g->SetState(Game::States::Home);
          });
        },
        this);
}

void MenuWin::Display() {
  AMenu::Display();
  const Map* map = game() ? game()->map.get() : nullptr;
  // Without a map the goal of the last display is kept.
  _goal = map ? map->starGoal : _goal;
  const LevelResult r = CurrentResult();
  timer = r.skipped ? 0 : BonusFor(r.playTime, _goal);
  _starsEarned = 0;
  _drained = 0;
  if (tTime) tTime->text = screens::GetString("TIME") + " " + Map::TimeToString(r.playTime);
  // Falls back to the saved map id, then to -1, which both Record methods refuse to store.
  _mapIndex = map ? map->MapIndex() : (dataManager() ? dataManager()->GetMapID() : -1);
  // Recording comes before the best time is read below, so a new record is already shown as the
  // best.
  if (!r.skipped) {
    RecordTime(_mapIndex, r.playTime);
    RecordStars(_mapIndex, StarsFor(timer, _goal));
  }
  if (tBestTime) {
    const float best = dataManager() && _mapIndex >= 0 ? dataManager()->GetTimerMap(_mapIndex) : -1000;
    tBestTime->text = best > -1000 ? screens::GetString("BEST TIME") + " " + Map::TimeToString(best) : "";
  }
  // A gauge of 0 is the one value that turns the second and third star off again after an earlier
  // win.
  ShowStars(0);
  if (sliderStar) sliderStar->SetValue(0);
  screens::SetShown(bNext.get(), false);
  screens::SetShown(gTimer.get(), true);
  // Has to follow the hiding of the next button: with no bonus, the first step runs at once and
  // shows it.
  TimerToZero();
}

void MenuWin::RecordTime(int mapIndex, float playTime) {
  DataManager* d = dataManager();
  if (!d || mapIndex < 0) return;
  const float best = d->GetTimerMap(mapIndex);
  // A stored value of -1000 or less counts as no time yet, so the first run is taken whatever its
  // length; later only a shorter one is.
  if (best <= -1000 || playTime < best) d->SetTimerMap(mapIndex, playTime);
}

void MenuWin::RecordStars(int mapIndex, int stars) {
  // Set before the early return, so the result is kept even when nothing can be saved.
  _starsEarned = stars;
  DataManager* d = dataManager();
  if (!d || mapIndex < 0) return;
  if (stars > d->GetStarsMap(mapIndex)) d->SetStarsMap(mapIndex, stars);
}

std::string MenuWin::GetTimerToString() const {
  return Map::TimeToString(timer);
}

void MenuWin::TimerToZero() {
  // A second display during a drain would otherwise leave two chains of steps running, emptying
  // the timer twice as fast.
  if (_drain) StopWait(_drain);
  _drain = {};
  _drained = 0;
  DrainStep();
}

void MenuWin::DrainStep() {
  // The wait that led here has fired, so its handle is dropped before a new one may be stored.
  _drain = {};
  if (timer > 0) {
    const float step = kDrainSpeed * engine::Time::deltaTime();
    // The gauge takes only what was left, so it ends on the stars already earned.
    _drained += std::min(step, timer);
    // With 0.4 left and a step of 0.5 the gauge gains 0.4 and timer falls to -0.1; the next call
    // then sets it to 0 and ends the drain.
    timer -= step;
    if (tTimer) tTimer->text = GetTimerToString();
    const float g = _drained / GaugeFull();
    if (sliderStar) sliderStar->SetValue(g);
    ShowStars(g);
    _drain = StartWait(engine::Wait::EndOfFrame(), [this] { DrainStep(); });
    return;
  }
  timer = 0;
  if (tTimer) tTimer->text = GetTimerToString();
  screens::SetShown(bNext.get(), true);
}

// Stars light as the gauge passes their thresholds; one not yet reached keeps its colour while g
// is above 0.
void MenuWin::ShowStars(float g) {
  for (size_t i = 0; i < stars.size(); ++i) {
    engine::ui::Image* s = stars[i].get();
    if (!s) continue;
    if (i == 0)
      s->color = starColor;  // every win earns the first
    else if (i == 1 && g > kSecondStar)
      s->color = starColor;
    else if (i == 2 && g > kThirdStar)
      s->color = starColor;
    else if (g <= 0)
      s->color = starOffColor;
  }
}

}  // namespace game
