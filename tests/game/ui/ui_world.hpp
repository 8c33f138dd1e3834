// A headless game for the screens tests: the real engine, the real hub, the real main scene and
// screen templates, over two small test houses (Map0: 5 kids, Map1: 2 kids), fixed 0.02 s frames,
// scripted pointer taps on the real buttons and a test advertising SDK that the test drives.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/sdk/ad_profile.hpp"
#include "game/core/game.hpp"
#include "game/services/ads_manager.hpp"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {
class DataManager;
class Kid;
class Map;
class MenuArdoise;
class MenuGame;
class MenuHome;
class MenuLose;
class MenuWin;
class Player;
}  // namespace game

namespace ui_test {

inline constexpr float kDt = 0.02f;  // one fixed step per frame

/// The advertising SDK as the tests play it: ready or not, and what was asked.
struct TestAds : game::AdsMediation {
  bool interstitialReady = false;
  bool rewardedReady = false;
  int interstitialsShown = 0;
  int rewardedShown = 0;
  bool IsInterstitialReady(const std::string&) override { return interstitialReady; }
  void LoadInterstitial(const std::string&) override {}
  void ShowInterstitial(const std::string&) override { ++interstitialsShown; }
  bool IsRewardedAdReady(const std::string&) override { return rewardedReady; }
  void LoadRewardedAd(const std::string&) override {}
  void ShowRewardedAd(const std::string&) override { ++rewardedShown; }
};

struct WorldOptions {
  int level = 1;           // saved level (level 1 plays Map0, level 2 Map1)
  std::string kidsHuge;    // saved kid layout (JSON), empty for none
  bool attachAds = false;  // connect TestAds (interstitials and rewarded adverts then depend on it)
  bool render = false;     // draw offscreen with GL (for pictures)
  // How the platform's simulated advertising SDK behaves when TestAds is not attached (no fill by
  // default, so adverts stay out of the screens tests unless a test asks for them).
  engine::sdk::AdProfile adsProfile = engine::sdk::AdProfile::None;
  bool packaged = false;  // the packaged resources as they are (their houses and catalogue)
  std::uint64_t seed = 7;
  WorldOptions& Packaged() {
    packaged = true;
    return *this;
  }
  WorldOptions& Level(int l) {
    level = l;
    return *this;
  }
  WorldOptions& Kids(std::string json) {
    kidsHuge = std::move(json);
    return *this;
  }
  WorldOptions& Ads() {
    attachAds = true;
    return *this;
  }
  WorldOptions& Render() {
    render = true;
    return *this;
  }
};

class World {
 public:
  explicit World(const WorldOptions& o = {});
  ~World();

  engine::Engine& engine() { return *engine_; }
  game::Game* game();
  game::DataManager* data();
  game::Player* player();
  game::Map* map();
  game::MenuHome* home();
  game::MenuGame* hud();
  game::MenuArdoise* slate();
  game::MenuWin* win();
  game::MenuLose* lose();
  game::AdsManager* ads();
  game::Game::States state();

  void Step(int frames = 1);
  void RunFor(float seconds);
  /// Steps until `done` holds; false when it never did within `seconds`.
  bool Until(const std::function<bool()>& done, float seconds = 10);
  /// Home with the level's map loaded and the loading screen gone.
  bool WaitHomeReady();

  /// A finger down and up at a screen point (two frames).
  void Tap(engine::Vec2 screenPoint);
  /// Screen centre of a control's rect.
  static engine::Vec2 ButtonCentre(const engine::Component* c);
  /// Taps the centre of a button on screen; fails the test when it is not on screen.
  void TapButton(engine::ui::Button* b);
  /// Home ready, play tapped, the covered eyes waited out.
  void PlayAndWaitControl();
  /// Puts the seeker in front of kid `index` of the map and taps it.
  void FindKid(int index);
  /// Closes the slate with its continue button (after its slide).
  void Continue();
  /// Writes the last drawn frame as a PNG (needs WorldOptions::Render); false when it could not.
  bool Shot(const std::string& path);

  static bool Shown(const engine::Component* c);  ///< active in hierarchy
  static bool Shown(const engine::GameObject* go);
  TestAds testAds;
  engine::LogCapture log;

 private:
  std::unique_ptr<engine::Engine> engine_;
};

/// Text of a label, "" without one.
std::string TextOf(const engine::ui::Text* t);

}  // namespace ui_test
