// The bot and the bonuses, only by taps (and the walks of the hunt): on the home panel it buys
// slot 0 while it may still buy and a rewarded advert is ready, else it waits for the refusal and
// takes it; on the in-game panel it buys slot 0 the same way, then continues; it walks onto the
// untaken pickups of the house (one walk each) and pays get-bonus once a rewarded advert is ready.
#pragma once
#include <functional>
#include <set>
#include <string>

#include "engine/core/math.hpp"

namespace engine::ui {
class Button;
}

namespace bot {

class BonusPlay {
 public:
  struct Hooks {
    std::function<bool(engine::ui::Button*, const std::string&)> tap;  ///< taps a usable button
    std::function<void(const std::string&)> say;                       ///< one line of the bot's log
    std::function<void()> progress;                                    ///< resets the stuck watch
  };
  static constexpr float kPickupWait = 4;  ///< game seconds on a pickup waiting for an advert

  BonusPlay(Hooks hooks, int purchases) : h_(std::move(hooks)), left_(purchases) {}

  /// Home screen: true while the home panel takes the frame. `now` is real time.
  bool ActHome(double now);
  /// Playing: true while the in-game panel or the get-bonus button takes the frame.
  bool ActPlaying(double now);
  /// The untaken pickup to walk onto next (world position), when purchases are left.
  bool PickupGoal(engine::Vec3& goal);
  /// On the pickup at the end of the walk: true while waiting there (`gameTime` in seconds).
  bool OnPickup(double gameTime);
  /// A new house: every pickup in it may be walked to again.
  void NewMap();
  int bought() const { return bought_; }

 private:
  bool Tap(engine::ui::Button* b, const std::string& what, double now);
  void Bought(const std::string& what);

  Hooks h_;
  int left_;
  int bought_ = 0;
  double last_ = -1;
  double arrived_ = -1;
  const void* walkingTo_ = nullptr;
  std::set<const void*> tried_;
  bool gameHandled_ = false;
};

}  // namespace bot
