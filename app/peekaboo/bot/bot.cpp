#include "peekaboo/bot/bot.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/prefs.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/sdk/mediation_sdk.hpp"
#include "engine/sdk/rating_popup.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/aids/bonus_behaviour.hpp"
#include "game/content/loading_screen.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/level/nav_graph.hpp"
#include "game/level/spot.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/cam.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/setting_manager.hpp"
#include "game/ui/menu_ardoise.hpp"
#include "game/ui/menu_game.hpp"
#include "game/ui/menu_home.hpp"
#include "game/ui/menu_win.hpp"
#include "game/world/door.hpp"
#include "peekaboo/bot/aids.hpp"
#include "peekaboo/bot/bonuses.hpp"
#include "peekaboo/bot/menu_tour.hpp"
#include "peekaboo/bot/storeys.hpp"
#include "peekaboo/watchdog.hpp"

namespace bot {
namespace {

using engine::Vec2;
using engine::Vec3;
using game::Game;

constexpr float kTurnDegreesPerPixelTimesHeight = 537.6f;  // the controls' turn: 537.6 * dx / H degrees
constexpr float kReachSlack = 0.25f;                       // waypoint reached within this distance
constexpr double kUnstickSeconds = 5;                      // no headway while walking: take a detour

const char* StateName(Game::States s) {
  switch (s) {
    case Game::States::None: return "None";
    case Game::States::Home: return "Home";
    case Game::States::Playing: return "Playing";
    case Game::States::Lose: return "Lose";
    case Game::States::Win: return "Win";
    case Game::States::Ardoise: return "Ardoise";
  }
  return "?";
}

bool Usable(engine::ui::Button* b) {
  return b && b->gameObject()->activeInHierarchy() && b->isActiveAndEnabled() && b->interactable;
}

class Bot {
 public:
  Bot(engine::Engine& e, const Options& o)
      : e_(e),
        o_(o),
        in_(engine::Input::Of(e)),
        tour_({[this](engine::ui::Button* b, const std::string& what) { return TapButton(b, what); },
               [this](const std::string& line) { Say(line); }, [this] { Progress(); }}),
        bonus_({[this](engine::ui::Button* b, const std::string& what) { return TapButton(b, what); },
                [this](const std::string& line) { Say(line); }, [this] { Progress(); }},
               o.bonuses),
        storeys_({[this](Vec2 at, const std::string& what) { Tap(at, what); },
                  [this](float err, float ratio) { Steer(err, ratio); }, [this] { ReleaseFinger(); },
                  [this] { return fingerDown_; }, [this] { return camera(); },
                  [this](Vec2 at) { return FirstTapped(camera(), at); }, [this](const std::string& line) { Say(line); },
                  [this] { Progress(); }, [this] { return static_cast<double>(e_.clock().time); }}),
        aids_({[this](const std::string& line) { Say(line); }}) {}

  bool Run() {
    for (;;) {
      const Stepper::Status s = Step();
      if (s == Stepper::Status::Failed) return false;
      if (s == Stepper::Status::Won) {
        e_.Frame(o_.frameTime);  // the save of the last change lands at the end of a frame
        if (o_.settle) Settle();
        return true;
      }
      e_.Frame(o_.frameTime);
      if (watchdog_.Stalled(e_)) return Fail("watchdog: game time stopped: " + Situation());
    }
  }

  Stepper::Status result() const { return result_; }
  /// Lifts the finger and any tap in progress (the game goes on without the bot).
  void LetGo() {
    ReleaseFinger();
    if (tapPending_) {
      in_.Up(kTap, tapUpAt_);
      tapPending_ = false;
    }
  }

  /// Run's loop body without the frame: looks at the last frame and acts for the next one.
  Stepper::Status Step() {
    if (result_ != Stepper::Status::Playing) return result_;
    if (steps_ == 0) {
      lastProgress_ = e_.clock().time;
      lastRealProgress_ = e_.clock().unscaledTime;
    }
    if (o_.maxFrames >= 0 && steps_ >= o_.maxFrames) return Finish(Fail("out of frames: " + Situation()));
    ++steps_;
    if (e_.quitRequested()) return Finish(Fail("the game quit"));
    Observe();
    if (done_) return Finish(true);
    if (e_.clock().time - lastProgress_ > o_.stuckSeconds) return Finish(Fail("stuck: " + Situation()));
    // Game time stands still under an advert; do not wait for one forever either.
    if (e_.clock().unscaledTime - lastRealProgress_ > 10 * o_.stuckSeconds)
      return Finish(Fail("stuck (real time): " + Situation()));
    Act();
    if (!tour_.failure().empty()) return Finish(Fail(tour_.failure()));
    if (!huntFailure_.empty()) return Finish(Fail("stuck: " + huntFailure_ + ", " + Situation()));
    return Stepper::Status::Playing;
  }

 private:
  /// Frames without input until the screen shows what a picture should: the win screen with its next
  /// button, the slate with its stamp landed (1.5 s + 0.5 s after the find), anything else at once.
  void Settle() {
    ReleaseFinger();
    if (tapPending_) {
      in_.Up(kTap, tapUpAt_);
      tapPending_ = false;
    }
    const double start = e_.clock().time;
    for (int i = 0; i < 3000; ++i) {
      Game* g = game();
      const double waited = e_.clock().time - start;
      if (!g || waited > 15) break;
      if (Game::GameState == Game::States::Win) {
        auto* win = dynamic_cast<game::MenuWin*>(g->menuWin.get());
        if (!win || (win->bNext && win->bNext->gameObject()->activeInHierarchy())) break;
      } else {
        auto* slate = dynamic_cast<game::MenuArdoise*>(g->menuArdoise.get());
        const bool slateOpen = slate && slate->gameObject()->activeInHierarchy();
        if (!slateOpen || waited >= 2.2) break;
      }
      e_.Frame(o_.frameTime);
    }
    e_.Frame(o_.frameTime);  // the settled view is the last frame drawn
  }

  // ---------------------------------------------------------------- reporting
  Stepper::Status Finish(bool won) { return result_ = won ? Stepper::Status::Won : Stepper::Status::Failed; }
  static std::string RssKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return "?";
    char line[256];
    std::string kb = "?";
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::to_string(std::strtol(line + 6, nullptr, 10));
    std::fclose(f);
    return kb;
  }
  void Say(const std::string& line) {
    std::printf("[bot] t=%.2f %s\n", e_.clock().time, line.c_str());
    std::fflush(stdout);
  }
  bool Fail(const std::string& why) {
    Say("FAILED " + why);
    return false;
  }
  void Progress() {
    lastProgress_ = e_.clock().time;
    lastRealProgress_ = e_.clock().unscaledTime;
  }
  std::string Situation() {
    std::string s = std::string("state ") + StateName(Game::GameState);
    if (game::Map* m = map()) s += ", map " + m->gameObject()->name;
    if (game::Character* c = seeker()) {
      const Vec3 p = c->transform()->position();
      char buf[96];
      std::snprintf(buf, sizeof buf, ", seeker at (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
      s += buf;
    }
    if (target_) s += ", hunting the kid at spot " + std::to_string(target_->kidSate->spotId);
    if (!path_.empty()) s += ", waypoint " + std::to_string(wp_) + "/" + std::to_string(path_.size());
    return s;
  }

  // ---------------------------------------------------------------- the world as the bot sees it
  Game* game() { return game::BXBehaviour::game(); }
  game::Map* map() { return game() ? game()->map.get() : nullptr; }
  game::Player* player() { return game::BXBehaviour::player(); }
  game::Character* seeker() { return player() ? player()->character.get() : nullptr; }
  engine::Camera* camera() { return game::BXBehaviour::cam() ? game::BXBehaviour::cam()->bxCamera.get() : nullptr; }
  float W() { return static_cast<float>(e_.screenWidth()); }
  float H() { return static_cast<float>(e_.screenHeight()); }
  bool AdvertShown() {
    game::BXManager* hub = game::BXBehaviour::bxManager();
    return hub && hub->adsManager && hub->adsManager->IsInterstitialOrRewardedVisible();
  }
  bool Loading() {
    Game* g = game();
    return !g || (g->loadingScreen && g->loadingScreen->gameObject()->activeInHierarchy());
  }

  void Observe() {
    const Game::States s = Game::GameState;
    if (s != lastState_) {
      Say(std::string("state ") + StateName(s) + Music());
      if (s == Game::States::Win) {
        ++wins_;
        const int level = game::BXBehaviour::dataManager() ? game::BXBehaviour::dataManager()->GetLevel() - 1 : 0;
        auto* hud = game() ? dynamic_cast<game::MenuGame*>(game()->menuGame.get()) : nullptr;
        Say("level " + std::to_string(level) +
            (hud && hud->skipped() ? " skipped by a rewarded advert on " : " won on ") +
            (map() ? map()->gameObject()->name : std::string("?")));
        if (wins_ >= o_.levels) done_ = true;
        // The soak form (--autoplay 200): memory after the first level, every 50th and the last stays flat.
        // Not a [bot] line: memory differs from run to run, the bot's lines do not.
        if (wins_ == 1 || wins_ % 50 == 0 || done_)
          std::printf("[soak] rss after %d levels: %s KB\n", wins_, RssKb().c_str());
      }
      lastState_ = s;
      Progress();
    }
    if (s == Game::States::Playing) {
      playTime_ += e_.clock().deltaTime;
      if (o_.playSeconds >= 0 && playTime_ >= o_.playSeconds && !done_) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "stopping after %.1f s of play", o_.playSeconds);
        Say(buf);
        done_ = true;
      }
    }
    game::Map* m = map();
    ObserveLaunches();
    if (o_.aids) aids_.Observe();
    if (m != lastMap_.get()) {
      lastMap_ = m;
      bonus_.NewMap();
      aids_.NewMap();
      aidWalk_ = false;
      pickupWalk_ = false;
      reported_.clear();
      opened_.clear();
      target_.reset();
      path_.clear();
      storeys_.Reset();
      if (m) {
        int found = 0;
        for (auto& k : m->kidSates)
          if (k && k->haveBeenFound) {
            reported_.insert(k->spotId);
            ++found;
          }
        auto* slate = game() ? dynamic_cast<game::MenuArdoise*>(game()->menuArdoise.get()) : nullptr;
        Say("map loaded " + m->gameObject()->name + " (" + std::to_string(m->kidsInMap.size()) + " kids, " +
            std::to_string(found) + " already found, slate " + std::to_string(slate ? slate->kidsFound : -1) + "/" +
            std::to_string(m->kidsInMap.size()) + ")");
        Progress();
      }
    }
    if (m) {
      int found = 0;
      for (auto& k : m->kidSates) found += k && k->haveBeenFound;
      for (auto& k : m->kidSates)
        if (k && k->haveBeenFound && reported_.insert(k->spotId).second) {
          ++finds_;
          Say("found kid " + std::to_string(k->skinId) + " at spot " + std::to_string(k->spotId) + " (" +
              std::to_string(found) + "/" + std::to_string(m->kidsInMap.size()) + ")");
          Progress();
          if (o_.finds > 0 && finds_ >= o_.finds) {
            Say("stopping after " + std::to_string(finds_) + " finds");
            done_ = true;
          }
        }
    }
  }

  // ---------------------------------------------------------------- one finger
  void Down(Vec2 p) {
    in_.Down(kFinger, p);
    fingerDown_ = true;
    finger_ = press_ = p;
  }
  void ReleaseFinger() {
    if (!fingerDown_) return;
    in_.Up(kFinger, finger_);
    fingerDown_ = false;
  }
  /// A tap: down now, up on the next frame.
  void Tap(Vec2 p, const std::string& what) {
    ReleaseFinger();
    in_.Down(kTap, p);
    tapUpAt_ = p;
    tapPending_ = true;
    Say("tap " + what);
  }
  bool TapButton(engine::ui::Button* b, const std::string& what) {
    if (!Usable(b)) return false;
    auto* rt = b->gameObject()->GetComponent<engine::ui::RectTransform>();
    if (!rt) return false;
    Tap(rt->screenRect().center(), what);
    return true;
  }
  /// Keeps a drag going that turns by `yawError` degrees now and walks at `ratio` of full speed.
  void Steer(float yawError, float ratio) {
    const Vec2 home(W() / 2, H() * 0.3f);
    if (!fingerDown_) {
      Down(home);
      panBegun_ = false;
      return;
    }
    if (!panBegun_) {  // the first movement only begins the drag
      finger_.y += 1;
      in_.Move(kFinger, finger_);
      panBegun_ = true;
      return;
    }
    float dx = yawError * H() / kTurnDegreesPerPixelTimesHeight;
    const float lo = W() * 0.05f - finger_.x, hi = W() * 0.95f - finger_.x;
    if ((dx > 0 && hi < 4) || (dx < 0 && lo > -4)) {
      ReleaseFinger();  // out of room to the side: lift the finger and start again in the middle
      return;
    }
    dx = std::max(lo, std::min(hi, dx));
    // Dead zone to stand still; 2.5 % + ratio * 10 % of the height walks.
    const float walk = ratio <= 0 ? 0 : (0.025f + std::min(ratio, 1.0f) * 0.1f) * H() + 2;
    // A still finger sends no moves; a one-pixel wobble keeps the walk order fresh.
    wobble_ = -wobble_;
    finger_ = Vec2(finger_.x + dx + (std::abs(dx) < 0.5f ? wobble_ : 0), press_.y + 1 + walk);
    in_.Move(kFinger, finger_);
  }

  // ---------------------------------------------------------------- what to do this frame
  void Act() {
    if (tapPending_) {
      in_.Up(kTap, tapUpAt_);
      tapPending_ = false;
      return;
    }
    const double now = e_.clock().unscaledTime;
    if (Overlays(now)) return;
    if (AdvertShown()) {
      ReleaseFinger();
      return;
    }
    Game* g = game();
    if (!g) return;
    switch (Game::GameState) {
      case Game::States::Home: {
        ReleaseFinger();
        auto* home = dynamic_cast<game::MenuHome*>(g->menuHome.get());
        if (bonus_.ActHome(now)) break;
        // The tour replays a map won in this run: a run started on a later level wins one first.
        if (wins_ > 0 && tour_.Act(now, !Loading() && map())) break;
        if (o_.visitSettings && settingsStep_ == 0 && !Loading() && map() && home && now - lastButton_ > 0.5 &&
            TapButton(home->bSetting.get(), "settings")) {
          lastButton_ = now;
          settingsStep_ = 1;
          break;
        }
        if (!Loading() && map() && home && now - lastButton_ > 0.5 && TapButton(home->bPlay.get(), "play"))
          lastButton_ = now;
        break;
      }
      case Game::States::Win: {
        ReleaseFinger();
        auto* win = dynamic_cast<game::MenuWin*>(g->menuWin.get());
        if (win && now - lastButton_ > 0.5 && TapButton(win->bNext.get(), "next")) lastButton_ = now;
        break;
      }
      case Game::States::Playing: {
        auto* slate = dynamic_cast<game::MenuArdoise*>(g->menuArdoise.get());
        if (slate && slate->gameObject()->activeInHierarchy()) {
          ReleaseFinger();
          if (now - lastButton_ > 0.5 && TapButton(slate->bContinue.get(), "continue")) lastButton_ = now;
          break;
        }
        if (bonus_.ActPlaying(now)) {
          ReleaseFinger();
          break;
        }
        if (!player() || !player()->IsControllable) {
          ReleaseFinger();
          break;
        }
        auto* hud = dynamic_cast<game::MenuGame*>(g->menuGame.get());
        // The skip button pops in after a while and works once a rewarded advert is ready.
        if (skipsDone_ < o_.skips && hud && hud->bSkip && hud->bSkip->transform()->localScale().x > 0.99f &&
            now - lastButton_ > 0.5 && TapButton(hud->bSkip.get(), "skip (a rewarded advert is ready)")) {
          lastButton_ = now;
          ReleaseFinger();
          ++skipsDone_;
          break;
        }
        Hunt();
        break;
      }
      default: ReleaseFinger(); break;
    }
  }

  /// ", music playing" or ", music paused" (nothing before the music has started).
  std::string Music() {
    game::BXManager* hub = game::BXBehaviour::bxManager();
    game::SoundManager* sound = hub ? hub->soundManager.get() : nullptr;
    engine::AudioSource* src = sound ? sound->musicSourceInternal() : nullptr;
    if (!src || (!src->isPlaying() && !src->isPaused())) return "";
    return src->isPlaying() ? ", music playing" : ", music paused";
  }

  // ---------------------------------------------------------------- adverts, prompts, settings
  /// What covers the game: an advert (closed once allowed, a rewarded one only when watched to the
  /// end), the mediation debugger, the rating prompt (not now), the settings panel (music off and on
  /// again, then closed). True while one of them takes the finger.
  bool Overlays(double now) {
    engine::sdk::MediationSdk& sdk = engine::sdk::MediationSdk::Of(e_);
    if (sdk.advertOnScreen()) {
      ReleaseFinger();
      const bool rewarded = sdk.advertFormatInternal() == engine::sdk::AdFormat::Rewarded;
      if (!advertSeen_) {
        advertSeen_ = true;
        advertGameTime_ = e_.clock().time;
        char buf[96];
        std::snprintf(buf, sizeof buf, " on screen at real time %.2f", now);
        Say(std::string(rewarded ? "rewarded advert" : "interstitial advert") + buf);
      }
      if (rewarded && !sdk.rewardGrantedInternal()) return true;  // watched to the end
      if (now - lastButton_ > 0.3 && TapButton(sdk.closeButtonInternal(), "close the advert")) {
        lastButton_ = now;
        char buf[96];
        std::snprintf(buf, sizeof buf, "advert watched %.1f s, game time moved %.2f s, closed at real time %.2f",
                      sdk.watchedInternal(), e_.clock().time - advertGameTime_, now);
        Say(buf);
      }
      return true;
    }
    advertSeen_ = false;
    if (sdk.mediationDebuggerShown()) {
      if (now - lastButton_ > 0.5 && TapButton(sdk.debuggerCloseButtonInternal(), "close the mediation debugger"))
        lastButton_ = now;
      return true;
    }
    engine::sdk::RatingPopup& rate = engine::sdk::RatingPopup::Of(e_);
    if (rate.isOpen()) {
      ReleaseFinger();
      if (now - lastButton_ > 0.5 && TapButton(rate.notNowButtonInternal(), "not now (rating prompt)"))
        lastButton_ = now;
      return true;
    }
    game::BXManager* hub = game::BXBehaviour::bxManager();
    game::SettingManager* settings = hub ? hub->settingManager.get() : nullptr;
    if (!settings || !settings->isShown()) return false;
    ReleaseFinger();
    if (now - lastButton_ < 0.5) return true;
    game::BXDataManager* data = hub->dataManager.get();
    auto music = [&] { return std::string(data && data->GetSoundMusic() ? "on" : "off"); };
    if (settingsStep_ == 1 || settingsStep_ == 2) {
      if (TapButton(settings->bSoundMusic.get(), "music (was " + music() + ")")) ++settingsStep_;
    } else if (TapButton(settings->bClose.get(), "close the settings (music " + music() + ")")) {
      settingsStep_ = 4;
    }
    lastButton_ = now;
    return true;
  }

  // ---------------------------------------------------------------- hide and seek
  float PathLength(const game::NavGraph& nav, const std::vector<int>& p) {
    float len = 0;
    for (size_t i = 1; i < p.size(); ++i) len += glm::distance(nav.nodes[p[i - 1]], nav.nodes[p[i]]);
    return len;
  }

  /// The shortest walk to a node beside the kid's spot (never one that failed before).
  bool Plan(game::NavGraph& nav, game::Kid* kid, int start) {
    const Vec3 k = kid->transform()->position();
    // What covers a spot is opened from the cell the kid looks out to.
    game::Spot* spot = kid->SpotKid();
    engine::GameObject* cover = spot ? nav.CoverOf(spot->gameObject()) : nullptr;
    // Once opened, what covered it no longer asks for its front: a dropped panel can come to rest
    // leaning on the seeker across the kid, and the kid is then tapped from beside the spot.
    const game::IInteractable* lid = cover ? cover->GetComponent<game::IInteractable>() : nullptr;
    const bool covered = cover && !(lid && opened_.count(lid) && !badGoals_.empty());
    const Vec3 front = k + kid->transform()->forward() * nav.cell;
    // A lying kid is below the view from the next cell: look at it from a diagonal one.
    const bool lying = spot && static_cast<int>(spot->hide) >= 2;
    std::vector<int> best;
    float bestLen = 1e9f;
    for (int pass = 0; pass < 2 && best.empty(); ++pass) {
      for (size_t i = 0; i < nav.nodes.size(); ++i) {
        const Vec3 n = nav.NodeWorld(static_cast<int>(i));
        const float d = std::hypot(n.x - k.x, n.z - k.z);
        const bool far = lying && pass == 0 && !covered;
        if (far ? (d < nav.cell * 1.3f || d > nav.cell * 1.5f) : d > nav.cell * 1.05f) continue;
        if (std::abs(n.y - k.y) > 1.0f) continue;  // the kid's own floor
        if (badGoals_.count(static_cast<int>(i))) continue;
        if (covered && std::hypot(n.x - front.x, n.z - front.z) > nav.cell * 0.3f) continue;
        std::vector<int> p = nav.Path(start, static_cast<int>(i), Storeys::Usable);
        if (p.empty()) continue;
        const float len = PathLength(nav, p);
        if (len < bestLen) {
          bestLen = len;
          best = p;
        }
      }
    }
    path_ = best;
    wp_ = 0;
    return !path_.empty();
  }

  void Hunt() {
    game::Map* m = map();
    game::Character* c = seeker();
    auto* nav = m ? m->gameObject()->GetComponent<game::NavGraph>() : nullptr;
    if (!m || !c || !nav) return;
    if (PickupDetour(*nav, c)) return;
    if (o_.aids && AidDetour(*nav, c)) return;
    if (!target_ || !target_->isHidden()) {
      target_.reset();
      path_.clear();
      badGoals_.clear();
      tapTries_ = 0;
      sidesExhausted_ = 0;
      // The hidden kid with the shortest walk.
      float bestLen = 1e9f;
      const int start = nav->Nearest(c->transform()->position());
      for (auto& kr : m->kidsInMap) {
        game::Kid* k = kr.get();
        if (!k || !k->isHidden()) continue;
        if (!Plan(*nav, k, start)) continue;
        const float len = PathLength(*nav, path_);
        if (len < bestLen) {
          bestLen = len;
          target_ = k;
        }
      }
      if (!target_) {
        ReleaseFinger();  // every kid found or leaving: the level ends by itself
        return;
      }
      // A dog that guides is followed: its spot first.
      if (game::Kid* dogs = o_.aids ? aids_.DogsKid(m) : nullptr)
        if (dogs != target_.get() && Plan(*nav, dogs, start)) {
          target_ = dogs;
          Say("following the dog to spot " + std::to_string(dogs->kidSate->spotId));
        }
      Plan(*nav, target_.get(), start);
      Say("hunting the kid at spot " + std::to_string(target_->kidSate->spotId) + " (" + std::to_string(path_.size()) +
          " waypoints)");
      bestRemaining_ = 1e9f;
    }
    if (WalkPath(*nav, c)) return;
    const Vec3 p = c->transform()->position();
    const float yaw = c->transform()->eulerAngles().y;
    // Beside the spot: face the kid, then tap it.
    const Vec3 k = target_->transform()->position();
    const float want = std::atan2(k.x - p.x, k.z - p.z) * 180.0f / 3.14159265f;
    const float err = engine::math::DeltaAngle(yaw, want);
    if (std::abs(err) > 2.5f) {
      Steer(err, 0);
      return;
    }
    if (fingerDown_) {
      ReleaseFinger();
      return;
    }
    if (tapPendingCheck_ > 0) {
      --tapPendingCheck_;  // give the tap a few frames to land
      return;
    }
    engine::Camera* cam = camera();
    if (!cam) return;
    const double now = e_.clock().time;
    // The kid's middle at several heights, then the head and the legs of a lying kid.
    const Vec3 f = target_->transform()->forward();
    const Vec3 points[] = {k + Vec3(0, 1.0f, 0),
                           k + Vec3(0, 0.8f, 0),
                           k + Vec3(0, 1.15f, 0),
                           k + Vec3(0, 0.6f, 0),
                           k + Vec3(0, 0.4f, 0),
                           k + Vec3(0, 0.3f, 0),
                           k + f * 0.45f + Vec3(0, 0.3f, 0),
                           k - f * 0.4f + Vec3(0, 0.25f, 0)};
    for (const Vec3& point : points) {
      const Vec3 s = cam->WorldToScreenPoint(point);
      const Vec2 at(s.x, s.y);
      if (s.z <= 0 || at.x < 0 || at.y < 0 || at.x > W() || at.y > H()) continue;
      if (engine::ui::Ui::Of(e_).IsPointOverControl(at)) continue;
      // Look along the tap first: a cupboard, fridge or prop in the way is opened with a tap of its own.
      engine::GameObject* first = FirstTapped(cam, at);
      game::Kid* kidThere = first ? first->GetComponentInParent<game::Kid>() : nullptr;
      if (first && kidThere != target_.get()) {
        game::IInteractable* other = first->GetComponentInParent<game::IInteractable>();
        // Each thing in the way is tapped once; after that, other points of the kid are tried.
        if (!other || kidThere || !opened_.insert(other).second) continue;
        coverTapAt_ = now;
        Tap(at, "open " + first->name + " before the kid at spot " + std::to_string(target_->kidSate->spotId));
        tapPendingCheck_ = 6;
        Progress();
        return;
      }
      if (!first) continue;
      if (++tapTries_ > 3) break;
      Tap(at, "kid at spot " + std::to_string(target_->kidSate->spotId));
      tapPendingCheck_ = 6;
      return;
    }
    // Something opened in front of the kid is still on its way (a panel falling, a fridge door turning).
    if (now - coverTapAt_ < 8.0) return;
    // Not tappable from here: try another side of the spot.
    if (!path_.empty()) badGoals_.insert(path_.back());
    tapTries_ = 0;
    if (!Plan(*nav, target_.get(), nav->Nearest(p))) {
      Say("no other side of spot " + std::to_string(target_->kidSate->spotId) + " to tap from");
      if (++sidesExhausted_ >= 2) {
        // Walking back to a side already tried counts as progress; going round twice is not.
        huntFailure_ = "no side of spot " + std::to_string(target_->kidSate->spotId) + " lets the kid be tapped";
        return;
      }
      badGoals_.clear();
      Plan(*nav, target_.get(), nav->Nearest(p));
    }
  }

  /// Follows path_ from waypoint wp_ (opening closed doors on the way): true while still walking.
  bool WalkPath(game::NavGraph& nav, game::Character* c) {
    const Vec3 p = c->transform()->position();
    const float yaw = c->transform()->eulerAngles().y;
    if (wp_ < path_.size() && OpenDoorAhead(nav, p, yaw)) return true;
    if (wp_ < path_.size()) {
      const Storeys::Result step = storeys_.Act(nav, path_, wp_, p, yaw);
      if (step == Storeys::Result::Replan) {
        if (!target_) {
          path_.clear();  // a detour: given up
        } else if (!Plan(nav, target_.get(), nav.Nearest(p))) {
          huntFailure_ = "no way to the kid at spot " + std::to_string(target_->kidSate->spotId) + " from this floor";
        }
      }
      if (step != Storeys::Result::None) return true;
    }
    if (wp_ < path_.size()) {
      const Vec3 goal = nav.NodeWorld(path_[wp_]);
      const float d = std::hypot(goal.x - p.x, goal.z - p.z);
      const bool last = wp_ + 1 == path_.size();
      if (d < (last ? 0.12f : kReachSlack)) {
        ++wp_;
        unstickTries_ = 0;
        unstickTried_.clear();
        Progress();
        return true;
      }
      // Remaining walk, for the progress watch.
      float remaining = d;
      for (size_t i = wp_ + 1; i < path_.size(); ++i)
        remaining += glm::distance(nav.nodes[path_[i - 1]], nav.nodes[path_[i]]);
      if (remaining < bestRemaining_ - 0.3f) {
        bestRemaining_ = remaining;
        Progress();
      }
      // Pushed off the graph (a fridge door swinging open can shove the seeker into an open cupboard
      // next door), the way to the goal may be a wall: step out through another cell close by first.
      if (e_.clock().time - lastProgress_ > kUnstickSeconds && unstickTries_ < 4) {
        if (fingerDown_) {
          ReleaseFinger();
          return true;
        }
        ++unstickTries_;
        // A cupboard whose leaves swung shut again on the seeker is tapped open from inside.
        engine::Camera* cam = camera();
        const Vec2 mid(W() / 2, H() / 2);
        engine::GameObject* first = cam && unstickTries_ == 1 ? FirstTapped(cam, mid) : nullptr;
        if (first && first->GetComponentInParent<game::IInteractable>() && !first->GetComponentInParent<game::Kid>()) {
          Tap(mid, "open " + first->name + ", which shuts the seeker in");
          Progress();
          return true;
        }
        int out = -1;
        float outD = nav.cell * 1.6f;
        for (size_t i = 0; i < nav.nodes.size(); ++i) {
          const Vec3 n = nav.NodeWorld(static_cast<int>(i));
          const float dn = std::hypot(n.x - p.x, n.z - p.z);
          if (static_cast<int>(i) == path_[wp_] || std::abs(n.y - p.y) > 1.0f || unstickTried_.count(i)) continue;
          if (dn < outD) outD = dn, out = static_cast<int>(i);
        }
        if (out >= 0) {
          unstickTried_.insert(static_cast<size_t>(out));
          // The rest of the way is planned again from there: it may not join the old path.
          std::vector<int> way = nav.Path(out, path_.back(), Storeys::Usable);
          if (way.empty() || way.front() != out) way.insert(way.begin(), out);
          path_ = way;
          wp_ = 0;
          Say("stuck on the way: stepping out through the cell at (" + std::to_string(nav.NodeWorld(out).x) + ", " +
              std::to_string(nav.NodeWorld(out).z) + ")");
        }
        Progress();
        return true;
      }
      const float want = std::atan2(goal.x - p.x, goal.z - p.z) * 180.0f / 3.14159265f;
      const float err = engine::math::DeltaAngle(yaw, want);
      float ratio = std::abs(err) > 35 ? 0 : 1;
      if (last) ratio = std::min(ratio, std::max(0.2f, d / 0.8f));
      Steer(err, ratio);
      return true;
    }
    return false;
  }

  /// Walks onto the house's untaken pickups first while the bot may still buy bonuses; on one it
  /// waits for get-bonus to be paid (by ActPlaying) or for its patience to run out.
  bool PickupDetour(game::NavGraph& nav, game::Character* c) {
    if (!pickupWalk_) {
      if (target_ && target_->isHidden()) return false;  // never in the middle of a hunt
      Vec3 goal;
      if (!bonus_.PickupGoal(goal)) return false;
      path_ = nav.Path(nav.Nearest(c->transform()->position()), nav.Nearest(goal), Storeys::Usable);
      wp_ = 0;
      bestRemaining_ = 1e9f;
      target_.reset();
      pickupWalk_ = true;
    }
    if (WalkPath(nav, c)) return true;
    ReleaseFinger();
    if (bonus_.OnPickup(e_.clock().time)) {
      Progress();
      return true;
    }
    pickupWalk_ = false;
    path_.clear();
    return false;
  }

  /// Walks up to the next untaken free-standing aid, faces it and taps it (a paid one once a rewarded
  /// advert is ready); true while busy with one.
  bool AidDetour(game::NavGraph& nav, game::Character* c) {
    const double now = e_.clock().time;
    if (!aidWalk_) {
      if (target_ && target_->isHidden()) return false;  // never in the middle of a hunt
      engine::GameObject* aid = aids_.Next(c->transform()->position());
      if (!aid) return false;
      // Stand a cell or a diagonal away: within reach, the aid in view.
      const Vec3 at = aid->transform()->position();
      const int start = nav.Nearest(c->transform()->position());
      std::vector<int> best;
      float bestLen = 1e9f;
      for (size_t i = 0; i < nav.nodes.size(); ++i) {
        const Vec3 n = nav.NodeWorld(static_cast<int>(i));
        const float d = std::hypot(n.x - at.x, n.z - at.z);
        if (d < nav.cell * 0.9f || d > nav.cell * 1.5f || std::abs(n.y - at.y) > 0.5f) continue;
        std::vector<int> p = nav.Path(start, static_cast<int>(i), Storeys::Usable);
        if (p.empty() || PathLength(nav, p) >= bestLen) continue;
        bestLen = PathLength(nav, p);
        best = p;
      }
      aids_.Tried(aid);
      if (best.empty()) return false;
      Say("walking to the " + aid->name + " (" + std::to_string(best.size()) + " waypoints)");
      path_ = best;
      wp_ = 0;
      bestRemaining_ = 1e9f;
      target_.reset();
      aid_ = aid;
      aidWalk_ = true;
      aidSince_ = -1;
      aidTapped_ = false;
    }
    engine::GameObject* aid = aid_.get();
    if (!aid || !aid->activeInHierarchy()) {
      aidWalk_ = false;
      path_.clear();
      return false;
    }
    if (WalkPath(nav, c)) return true;
    if (aidSince_ < 0) aidSince_ = now;
    if (aidTapped_) {
      // The X-ray starts half a second after its tap; a paid aid's advert is on its way.
      if (now - aidSince_ < 1.5) return true;
      aidWalk_ = false;
      path_.clear();
      return false;
    }
    const Vec3 p = c->transform()->position();
    const Vec3 point = AidPlay::TapPoint(aid);
    const float want = std::atan2(point.x - p.x, point.z - p.z) * 180.0f / 3.14159265f;
    const float err = engine::math::DeltaAngle(c->transform()->eulerAngles().y, want);
    if (std::abs(err) > 2.5f) {
      Steer(err, 0);
      return true;
    }
    if (fingerDown_) {
      ReleaseFinger();
      return true;
    }
    game::BXManager* hub = game::BXBehaviour::bxManager();
    const bool advertReady = hub && hub->adsManager && hub->adsManager->IsRewardBasedVideo();
    if (AidPlay::Paid(aid) && !advertReady) {
      if (now - aidSince_ < AidPlay::kAdvertWait) return true;
      Say("no rewarded advert for the " + aid->name + ": left where it is");
      aidWalk_ = false;
      path_.clear();
      return false;
    }
    engine::Camera* cam = camera();
    const Vec3 s = cam ? cam->WorldToScreenPoint(point) : Vec3(-1);
    const Vec2 at(s.x, s.y);
    if (s.z <= 0 || AidPlay::AidOf(FirstTapped(cam, at)) != aid || engine::ui::Ui::Of(e_).IsPointOverControl(at)) {
      Say("the " + aid->name + " cannot be tapped from here");
      aidWalk_ = false;
      path_.clear();
      return false;
    }
    Tap(at, AidPlay::Paid(aid) ? aid->name + " (a rewarded advert is ready)" : aid->name);
    aidTapped_ = true;
    aidSince_ = now;
    Progress();
    return true;
  }

  /// A line for every aid the bonus system makes (at a level's start, from a panel or a pickup).
  void ObserveLaunches() {
    game::Player* p = player();
    game::BonusCreator* creator = p && p->bonusBehaviour ? p->bonusBehaviour->bonusCreator() : nullptr;
    engine::GameObject* made = creator ? creator->lastLaunched() : nullptr;
    if (made && made != lastAid_.get()) Say("bonus aid " + made->name + " launched");
    lastAid_ = made;
  }

  /// What the seeker's tap through this screen point would meet first (the same ray the game casts).
  engine::GameObject* FirstTapped(engine::Camera* cam, Vec2 at) {
    game::Character* c = seeker();
    if (!c) return nullptr;
    const int mask = ~((1 << engine::LayerMask::kPlayer) | (1 << engine::LayerMask::kInteractIgnored));
    engine::RaycastHit hit;
    const engine::Ray ray = cam->ScreenPointToRay(at);
    if (!engine::Physics::Raycast(ray, &hit, c->MaxInteractionDistance(), mask)) return nullptr;
    return hit.gameObject();
  }

  /// A closed door on the next steps of the walk: stop before it, face it and tap it open.
  bool OpenDoorAhead(game::NavGraph& nav, const Vec3& p, float yaw) {
    // From the doorway just passed too: a door that swung shut on the seeker there is in its way.
    for (size_t i = wp_ > 0 ? wp_ - 1 : 0; i < path_.size() && i < wp_ + 2; ++i) {
      engine::GameObject* go = nav.DoorAt(path_[i]);
      auto* door = go ? go->GetComponent<game::Door>() : nullptr;
      if (!door || !door->isEnabled || door->isOpen()) continue;
      const Vec3 at = nav.NodeWorld(path_[i]);
      const float d = std::hypot(at.x - p.x, at.z - p.z);
      if (i + 1 == wp_ && d > nav.cell * 0.6f) continue;
      if (d > nav.cell * 1.3f) return false;  // not there yet: walk on
      const float want = std::atan2(at.x - p.x, at.z - p.z) * 180.0f / 3.14159265f;
      const float err = engine::math::DeltaAngle(yaw, want);
      if (std::abs(err) > 3) {
        Steer(err, 0);
        return true;
      }
      if (fingerDown_) {
        ReleaseFinger();
        return true;
      }
      const double now = e_.clock().time;
      if (now - doorTapAt_ < 0.8) return true;  // the last tap is landing
      engine::Camera* cam = camera();
      if (!cam) return true;
      const Vec3 s = cam->WorldToScreenPoint(at + Vec3(0, 1.3f, 0));
      if (s.z <= 0) return true;
      doorTapAt_ = now;
      Tap(Vec2(s.x, s.y), "door " + go->name);
      Progress();
      return true;
    }
    return false;
  }

  static constexpr int kFinger = 1;
  static constexpr int kTap = 2;

  peekaboo::Watchdog watchdog_;
  engine::Engine& e_;
  Options o_;
  engine::Input& in_;
  double lastProgress_ = 0, lastRealProgress_ = 0;
  double lastButton_ = -1;
  bool done_ = false;
  Game::States lastState_ = Game::States::None;
  engine::Ref<game::Map> lastMap_;
  std::set<int> reported_;
  int wins_ = 0, finds_ = 0;
  double playTime_ = 0;
  bool fingerDown_ = false;
  bool panBegun_ = false;
  Vec2 finger_{0, 0}, press_{0, 0};
  float wobble_ = 1;
  bool tapPending_ = false;
  Vec2 tapUpAt_{0, 0};
  int tapPendingCheck_ = 0;
  engine::Ref<game::Kid> target_;
  std::vector<int> path_;
  size_t wp_ = 0;
  float bestRemaining_ = 1e9f;
  std::set<int> badGoals_;
  int tapTries_ = 0;
  int sidesExhausted_ = 0;  // times every side of the target failed
  std::string huntFailure_;
  double coverTapAt_ = -100, doorTapAt_ = -100;
  std::set<const game::IInteractable*> opened_;  // cupboards and props tapped on this map
  int unstickTries_ = 0;                         // detours since the last waypoint reached
  std::set<size_t> unstickTried_;
  MenuTour tour_;
  BonusPlay bonus_;
  Storeys storeys_;
  bool pickupWalk_ = false;
  AidPlay aids_;
  bool aidWalk_ = false, aidTapped_ = false;
  engine::Ref<engine::GameObject> aid_;
  double aidSince_ = -1;
  engine::Ref<engine::GameObject> lastAid_;
  bool advertSeen_ = false;
  double advertGameTime_ = 0;
  int settingsStep_ = 0;  // 0 not yet, 1-2 music toggles, 3 close, 4 done
  int skipsDone_ = 0;
  long steps_ = 0;
  Stepper::Status result_ = Stepper::Status::Playing;
};

}  // namespace

bool Run(engine::Engine& engine, const Options& options) {
  return Bot(engine, options).Run();
}

struct Stepper::Impl {
  Bot bot;
};

Stepper::Stepper(engine::Engine& engine, const Options& options)
    : impl_(std::make_unique<Impl>(Impl{Bot(engine, options)})) {}
Stepper::~Stepper() = default;
Stepper::Status Stepper::Step() {
  const bool playing = impl_->bot.result() == Status::Playing;
  const Status s = impl_->bot.Step();
  if (playing && s != Status::Playing) impl_->bot.LetGo();
  return s;
}

}  // namespace bot
