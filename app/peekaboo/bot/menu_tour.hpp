// The bot's visit of the level choice and the skin shop, made once per run from the home screen
// after level 3 once the run has won a level, only by taps: it pages through the level choice, replays an unlocked map
// from its tile (the forced map checked in the save), goes on with next, then unlocks a skin in the shop with a
// rewarded advert, wears it (the save and the hands checked) and leaves.
#pragma once
#include <functional>
#include <string>

namespace engine::ui {
class Button;
}

namespace bot {

class MenuTour {
 public:
  struct Hooks {
    std::function<bool(engine::ui::Button*, const std::string&)> tap;  ///< taps a usable button
    std::function<void(const std::string&)> say;                       ///< one line of the bot's log
    std::function<void()> progress;                                    ///< resets the stuck watch
  };
  static constexpr int kFromLevel = 4;  ///< the tour starts on the home screen of this level

  explicit MenuTour(Hooks hooks) : h_(std::move(hooks)) {}

  /// On the home screen (or one of the tour's screens over it): true while the tour takes the frame.
  /// `now` is real time; `ready` is false while the loading screen covers a map being loaded.
  bool Act(double now, bool ready);
  bool done() const { return step_ == Step::Done; }
  const std::string& failure() const { return failure_; }  ///< empty unless a check failed

 private:
  enum class Step {
    Start,
    OpenLevels,
    PageRight,
    PageLeft,
    ChooseTile,
    CheckReplay,
    OpenLevelsAgain,
    Next,
    CheckNext,
    OpenShop,
    Unlock,
    WaitAdvert,
    Wear,
    CheckWorn,
    Leave,
    Done
  };
  bool Tap(engine::ui::Button* b, const std::string& what, double now);
  void Go(Step s);
  bool Fail(const std::string& why);

  Hooks h_;
  Step step_ = Step::Start;
  double last_ = -1;      // real time of the last tap
  double since_ = -1;     // real time the current step began
  int mapId_ = -1;        // the tile replayed
  int sequenceMap_ = -1;  // the map the level's sequence loads
  std::string skin_;      // the skin unlocked and worn
  int advertTries_ = 0;
  std::string failure_;
};

}  // namespace bot
