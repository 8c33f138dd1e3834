#pragma once
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/timers.hpp"
#include "game/core/amenu.hpp"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine::ui

namespace game {

/// The win screen (shown in Win). On display it turns the level's play time into a time bonus,
/// records the map's best time and stars, and drains the bonus into the star gauge 50 times faster
/// than real time; the next button, back to Home through an interstitial request, comes at the end.
///
/// Time bonus: twice the map's star goal minus the play time, never below 0; a skipped level has none
/// and records nothing. The gauge ends at bonus / (1.15 x goal): one star for every win, the second
/// above 0.4, the third above 0.85 (a win within about the goal earns three). The map's best time and
/// stars are kept as the screen opens, so leaving early loses nothing.
class MenuWin : public AMenu {
 public:
  static constexpr float kDrainSpeed = 50;    ///< bonus seconds drained per second
  static constexpr float kGaugeSpan = 1.15f;  ///< the gauge is full at goal x this
  static constexpr float kBonusGoals = 2;     ///< the bonus starts at goal x this minus the play time
  static constexpr float kSecondStar = 0.4f;  ///< gauge above which star 1 lights
  static constexpr float kThirdStar = 0.85f;  ///< gauge above which star 2 lights

  engine::Ref<engine::ui::Button> bNext;                     ///< on to Home
  engine::Ref<engine::GameObject> gTimer;                    ///< group of the draining time display
  engine::Ref<engine::ui::Text> tTimer;                      ///< the draining time, MM:SS:CC
  engine::Ref<engine::ui::Slider> sliderStar;                ///< star gauge, 0 to 1
  std::vector<engine::Ref<engine::ui::Image>> stars;         ///< entries 1 and 2 light with the gauge
  float timer = 0;                                           ///< seconds left to drain
  engine::Ref<engine::ui::Text> tTime;                       ///< the level's play time
  engine::Ref<engine::ui::Text> tBestTime;                   ///< the map's best time
  engine::Color starColor{1, 0.92156863f, 0.015686275f, 1};  ///< a lit star
  engine::Color starOffColor{0.32f, 0.3f, 0.36f, 1};         ///< a star not (yet) earned

  /// Shows the screen and starts the drain of this level's bonus.
  void Display() override;
  /// `timer` as MM:SS:CC, like the map's timer text.
  std::string GetTimerToString() const;
  /// Starts the per-frame drain of `timer` (restarting one already running).
  void TimerToZero();

  /// The bonus a win in `playTime` seconds gets on a map whose star goal is `starGoal`.
  static float BonusFor(float playTime, float starGoal);
  /// Stars (1 to 3) of a win whose bonus is `bonus` on a map with that goal.
  static int StarsFor(float bonus, float starGoal);
  float gauge() const { return _drained / GaugeFull(); }  ///< the gauge's share so far
  int starsEarned() const { return _starsEarned; }        ///< of the last win shown (0 for a skip)
  bool draining() const { return static_cast<bool>(_drain); }

  void Start() override;

  static void Reflect(engine::TypeBuilder<MenuWin>& t);

 private:
  void DrainStep();
  void ShowStars(float gauge);
  void RecordTime(int mapIndex, float playTime);
  void RecordStars(int mapIndex, int stars);
  float GaugeFull() const;

  float _goal = 120;
  float _drained = 0;
  int _starsEarned = 0;
  int _mapIndex = -1;
  engine::TimerHandle _drain;
};

}  // namespace game
