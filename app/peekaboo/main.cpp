// Front-end: parses the command line and runs the frame loop headless or in a window.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/resources.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/app.hpp"
#include "engine/platform/device.hpp"
#include "engine/register_types.hpp"
#include "engine/render/render_system.hpp"
#include "engine/sdk/ad_profile.hpp"
#include "engine/sdk/mediation_sdk.hpp"
#include "engine/systems.hpp"
#include "peekaboo/arg_values.hpp"
#include "peekaboo/front_end.hpp"
#include "peekaboo/resources_dir.hpp"
#include "peekaboo/watchdog.hpp"
#ifdef PEEKABOO_HAS_GAME
#include "game/boot.hpp"
#include "game/register_types.hpp"
#include "peekaboo/bot/bot.hpp"
#endif

namespace {

// A frame shorter than this would take the game's clock longer to move than anyone waits.
constexpr double kMinFrameTime = 1e-4;
constexpr double kMaxFrameTime = 1;

// The command line's choices. Negative defaults mean "not given" and are resolved in main, where
// the right value depends on the mode: frames, for example, becomes 30 for a screenshot and 600
// otherwise.
struct Options {
  bool headless = false;
  bool demo = false;
  int frames = -1;
  unsigned long long seed = 1;
  std::string dataDir;
  std::string resources;  // --resources: run on this folder instead of the installed one
  float frameTime = 1.0f / 60.0f;
  bool frameTimeSet = false;
  std::string screenshot;  // write frame N of --frames N here (offscreen GL)
  std::string scene;       // first scene instead of Main
  int windowHeight = 0;
  float renderScale = -1;      // < 0: the engine's default for a window, the exact frame for --screenshot
  int autoplay = 0;            // levels the bot plays (headless)
  int autoplayFinds = -1;      // the bot quits after this many finds
  float autoplaySeconds = -1;  // the bot quits after this much play
  int autoplaySkips = 0;       // levels the bot leaves by the skip button
  int autoplayBonuses = 0;     // bonuses the bot buys (panels and pickups)
  bool autoplayAids = false;   // the bot takes the free-standing aids
  engine::sdk::AdProfile adsProfile = engine::sdk::AdProfile::Normal;
};

// The bot's options are listed under the same build condition as Parse accepts them, so the two
// blocks must change together.
void PrintHelp() {
  std::puts(
      "peekaboo [options]\n"
      "  --headless            run without a window or audio device (deterministic clock)\n"
      "  --demo                headless demo: the bot plays three levels (save kept apart)\n"
      "  --frames N            stop after N frames (headless default: 600)\n"
      "  --seed S              seed of the random source (default 1)\n"
      "  --data-dir DIR        folder of the save file prefs.json\n"
      "                        (default: $XDG_DATA_HOME/peekaboo-house or ~/.local/share/peekaboo-house)\n"
      "  --frame-time SECONDS  length of one headless frame, 0.0001 to 1 (default 1/60)\n"
      "  --screenshot PATH     render offscreen (no display needed) and write the last frame\n"
      "                        of --frames N (default 30) to PATH as a PNG\n"
      "  --resources DIR       run on the resources in DIR (a copy of the game's resources folder,\n"
      "                        e.g. with a house of your own compiled into DIR/Maps); default: the\n"
      "                        installed PREFIX/share/peekaboo-house beside PREFIX/bin, else the\n"
      "                        source folder this build came from\n"
      "  --scene NAME          start with Scenes/NAME.json of the resources instead of Main (e.g. Demo)\n"
      "  --window-height PX    height of the window (default: most of the desktop)\n"
      "  --ads-profile NAME    how the simulated advertising SDK behaves (nothing goes over a network):\n"
      "                        normal (default: most loads fill after 0.3-1.5 s), none (no fill),\n"
      "                        failing-loads (every load ends in a network error), failing-displays\n"
      "                        (adverts load but never display), slow (loads take 6-12 s); with the\n"
      "                        same --seed a headless run gets the same adverts\n"
      "  --render-scale S      the 3D view's share of the screen's resolution, 0.25 to 1; the UI stays\n"
      "                        sharp (default: 0.75 in a window, 1 for --screenshot)\n"
#ifdef PEEKABOO_HAS_GAME
      "  --autoplay N          headless: a bot plays N levels with taps and drags, exit 0 when all are won\n"
      "  --autoplay-finds K    headless: the bot quits after finding K kids (an interrupted level)\n"
      "  --autoplay-skip K     headless: the bot leaves its first K levels by the skip button, each\n"
      "                        paid by a rewarded advert watched to the end\n"
      "  --autoplay-bonus K    headless: the bot buys K bonuses by rewarded adverts, on the bonus\n"
      "                        panels and from the pickups it walks onto\n"
      "  --autoplay-aids       headless: the bot takes the houses' free-standing aids (the X-ray by a\n"
      "                        tap, the stick and the dog by rewarded adverts) and follows the dog\n"
      "  --autoplay-seconds S  headless: the bot quits after S seconds of play (game time in a level)\n"
      "                        with --screenshot, the bot's last view is written, once the slate's\n"
      "                        stamp has landed or the win screen's gauge has filled\n"
#endif
      "  --help                this text");
}

// A variable that is set but empty counts as unset. With neither variable, the save goes into a
// folder under the current directory.
std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/peekaboo-house";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/peekaboo-house";
  return "./peekaboo-data";
}

// Reads the arguments from left to right into o, a later option overriding an earlier one. A false
// return means the reason is already on stderr and main should exit with 2; --help and a missing
// value end the process from in here.
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the following argument as the value and moves i past it, so the loop doesn't read it
    // as an option. It exits rather than returns on a missing value because it is called in the
    // middle of expressions.
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "peekaboo: %s needs a value\n", what);
        std::exit(2);
      }
      return argv[++i];
    };
    try {
      if (a == "--help" || a == "-h") {
        PrintHelp();
        std::exit(0);
      } else if (a == "--headless") {
        o.headless = true;
      } else if (a == "--demo") {
        o.demo = true;
        o.headless = true;
      } else if (a == "--frames") {
        // The upper bound keeps the cast to int exact. Zero is allowed and runs no frames at all.
        o.frames = static_cast<int>(cli::WholeNumber(a, next("--frames"), 0, INT_MAX));
      } else if (a == "--seed") {
        o.seed = cli::UnsignedWholeNumber(a, next("--seed"));
      } else if (a == "--data-dir") {
        o.dataDir = next("--data-dir");
      } else if (a == "--resources") {
        o.resources = next("--resources");
        // An empty folder has to be refused here: FindResources takes an empty string as "not
        // given" and would quietly use the installed resources.
        if (o.resources.empty()) {
          std::fprintf(stderr, "peekaboo: --resources needs a folder\n");
          return false;
        }
      } else if (a == "--frame-time") {
        o.frameTime = cli::Number(a, next("--frame-time"), kMinFrameTime, kMaxFrameTime);
        // Recorded separately because a window gets a fixed frame time only on request, while a
        // headless run uses frameTime either way.
        o.frameTimeSet = true;
      } else if (a == "--screenshot") {
        o.screenshot = next("--screenshot");
      } else if (a == "--scene") {
        o.scene = next("--scene");
      } else if (a == "--ads-profile") {
        const std::string name = next("--ads-profile");
        const auto p = engine::sdk::ParseAdProfile(name);
        if (!p) {
          std::fprintf(stderr, "peekaboo: unknown advert profile %s (%s)\n", name.c_str(),
                       engine::sdk::AdProfileChoices());
          return false;
        }
        o.adsProfile = *p;
      } else if (a == "--window-height") {
        // The limit also keeps the width calculation in main within an int: 100000 * 1248 is about
        // 125 million.
        o.windowHeight = static_cast<int>(cli::WholeNumber(a, next("--window-height"), 1, 100000));
      } else if (a == "--render-scale") {
        o.renderScale = cli::Number(a, next("--render-scale"), engine::kMinRenderScale, 1);
#ifdef PEEKABOO_HAS_GAME
      } else if (a == "--autoplay") {
        // Each bot option turns headless on as well, so the run never opens a window.
        o.autoplay = static_cast<int>(cli::WholeNumber(a, next("--autoplay"), 1, 1 << 20));
        o.headless = true;
      } else if (a == "--autoplay-finds") {
        o.autoplayFinds = static_cast<int>(cli::WholeNumber(a, next("--autoplay-finds"), 1, 1 << 20));
        o.headless = true;
      } else if (a == "--autoplay-skip") {
        o.autoplaySkips = static_cast<int>(cli::WholeNumber(a, next("--autoplay-skip"), 0, 1 << 20));
        o.headless = true;
      } else if (a == "--autoplay-bonus") {
        o.autoplayBonuses = static_cast<int>(cli::WholeNumber(a, next("--autoplay-bonus"), 0, 1 << 20));
        o.headless = true;
      } else if (a == "--autoplay-aids") {
        o.autoplayAids = true;
        o.headless = true;
      } else if (a == "--autoplay-seconds") {
        o.autoplaySeconds = cli::Number(a, next("--autoplay-seconds"), 0, 1e7);
        o.headless = true;
#endif
      } else {
        std::fprintf(stderr, "peekaboo: unknown option %s (see --help)\n", a.c_str());
        return false;
      }
    } catch (const std::exception& e) {
      // A value that the number helpers reject by throwing ends up here, which turns it into a
      // one-line message and a false return.
      std::fprintf(stderr, "peekaboo: %s\n", e.what());
      return false;
    }
  }
  return true;
}

// Either X11 or Wayland will do; a variable that is set but empty counts as no display.
bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

// Leaves the engine to run on whatever happens. A scene file that exists but fails to load is only
// reported; a missing one is replaced by a newly created scene of that name, with a message only
// if --scene asked for it.
void LoadFirstScene(engine::Engine& e, const Options& o) {
  const std::string name = o.scene.empty() ? "Main" : o.scene;
  if (!e.resources().ResolveFile("Scenes/" + name, {".json"}).empty()) {
    if (!e.LoadScene(name))
      std::fprintf(stderr, "peekaboo: scene %s could not be loaded (see the log)\n", name.c_str());
  } else {
    if (!o.scene.empty())
      std::fprintf(stderr, "peekaboo: no scene %s under %s/Scenes\n", name.c_str(), e.resources().root().c_str());
    e.CreateScene(name);
  }
}

}  // namespace

// Sets up the engine, then takes one of three paths: the bot's run, the window's loop or a fixed
// number of headless frames. It exits with 0 on success, 1 when the bot doesn't win or a
// screenshot fails, 2 for bad arguments or missing resources, and 3 when the watchdog stops the
// run.
int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return 2;
  std::string resourcesError;
  const std::string resources = peekaboo::FindResources(
      o.resources, peekaboo::ExecutableDir(argc > 0 ? argv[0] : nullptr), PEEKABOO_BUILD_RESOURCES_DIR, resourcesError);
  if (resources.empty()) {
    std::fprintf(stderr, "peekaboo: %s\n", resourcesError.c_str());
    return 2;
  }
  // The three levels are only a default: --demo --autoplay 5 plays five, and a limit on finds or
  // seconds also replaces them. A folder given with --data-dir is kept.
  if (o.demo) {
    // The demo is the bot playing three levels; it keeps its progress away from the player's save.
    if (o.autoplay <= 0 && o.autoplayFinds <= 0 && o.autoplaySeconds < 0) o.autoplay = 3;
    if (o.dataDir.empty()) {
      // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
      // pointer to a literal.
      char tmpl[] = "/tmp/peekaboo-demo-XXXXXX";
      if (const char* d = mkdtemp(tmpl)) o.dataDir = d;
    }
  }
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  const bool shot = !o.screenshot.empty();
  // A screenshot run never opens a window, even without --headless.
  bool windowed = !o.headless && !shot;
  if (windowed && !HasDisplay()) {
    std::fprintf(stderr, "peekaboo: no display; running headless (see --help)\n");
    windowed = false;
    o.headless = true;
  }
  // Offscreen pictures need no X server: SDL's offscreen driver gives GL through EGL.
  if (shot && !HasDisplay()) setenv("SDL_VIDEODRIVER", "offscreen", 0);

#ifdef PEEKABOO_HAS_GAME
  // Types are registered before the engine is built and well before the first scene is loaded. A
  // build without the game registers the engine's types alone.
  game::RegisterTypes();
#else
  engine::RegisterEngineTypes();
#endif
  engine::EngineConfig cfg;
  cfg.dataDir = o.dataDir;
  cfg.resourcesDir = resources;
  cfg.seed = o.seed;
  cfg.screenWidth = peekaboo::kScreenWidth;
  cfg.screenHeight = peekaboo::kScreenHeight;
  engine::Engine e(cfg);
  engine::InstallSystems(e);

  // Declared after the engine it refers to, so it is destroyed first.
  engine::Application app(e);
  if (windowed) {
    engine::AppOptions ao;
    ao.title = peekaboo::kWindowTitle;
    ao.windowHeight = o.windowHeight;
    // Keeps the portrait shape: a height of 1344 gives 1344 * 1248 / 2688 = 624. The
    // multiplication comes first because integer division would otherwise give 0. Without a chosen
    // height, 0 is passed for both sides.
    ao.windowWidth = o.windowHeight > 0 ? o.windowHeight * e.screenWidth() / e.screenHeight() : 0;
    ao.maxFrames = o.frames;
    ao.renderScale = o.renderScale;
    if (o.frameTimeSet) ao.fixedFrameTime = o.frameTime;
    // A failed open is not fatal: clearing windowed sends the run into the headless setup below.
    if (!app.Open(ao)) {
      std::fprintf(stderr, "peekaboo: no window could be opened; running headless\n");
      windowed = false;
      o.headless = true;
    }
  }
  // Tested again rather than joined to the block above, because a failed open may have cleared
  // windowed in between.
  if (windowed) {
    engine::AudioSystem::Install(e, engine::AudioBackendKind::SdlMixer);
    // Music waits while the window is in the background.
    app.onFocusChanged().Add([&e](bool focused) { engine::AudioSystem::Of(e).SetPaused(!focused); });
  } else {
    engine::AudioSystem::Install(e, engine::AudioBackendKind::Null);
    engine::RenderOptions ro;
    // Only a screenshot needs real drawing; other headless runs get the null renderer.
    ro.kind = shot ? engine::RenderBackendKind::Gl : engine::RenderBackendKind::Null;
    if (o.renderScale >= 0) ro.renderScale = o.renderScale;
    engine::RenderSystem::Install(e, ro);
  }
  // Set ahead of Boot and the first scene, so that nothing they start can ask for an advert under
  // another profile.
  engine::sdk::MediationSdk::Of(e).SetProfile(o.adsProfile);
#ifdef PEEKABOO_HAS_GAME
  game::Boot(e);  // the publisher hub exists before the first scene
#endif
  LoadFirstScene(e, o);
#ifdef PEEKABOO_HAS_GAME
  // Levels, finds or seconds start the bot; the skip, bonus and aid options only shape a run that
  // one of these has started. Seconds are compared with >= because 0 is a valid value and -1 means
  // not given.
  if (o.autoplay > 0 || o.autoplayFinds > 0 || o.autoplaySeconds >= 0) {
    bot::Options bo;
    // With no level count given, about a million levels stands for no limit, leaving the finds or
    // seconds to end the run.
    bo.levels = o.autoplay > 0 ? o.autoplay : 1 << 20;
    bo.finds = o.autoplayFinds;
    bo.frameTime = o.frameTime;
    bo.maxFrames = o.frames;
    bo.playSeconds = o.autoplaySeconds;
    bo.settle = shot;
    bo.skips = o.autoplaySkips;
    bo.bonuses = o.autoplayBonuses;
    bo.aids = o.autoplayAids;
    bool won = bot::Run(e, bo);
    if (shot) {  // the bot's last view
      auto* rs = engine::RenderSystem::Find();
      // The bot's result comes last in the chain, so the picture is written for a lost run too; a
      // win still counts as failure if the picture can't be saved.
      won = rs && rs->isGl() && rs->SaveScreenshot(o.screenshot) && won;
    }
    e.Shutdown();
    return won ? 0 : 1;
  }
#endif

  if (windowed) {
    app.Run();
    return 0;
  }
  // An explicit --frames 0 is respected, since only a negative value selects a default. The 600
  // default is ten seconds of game at 1/60 s a frame.
  int frames = o.frames >= 0 ? o.frames : (shot ? 30 : 600);
  peekaboo::Watchdog watchdog;
  for (int i = 0; i < frames && !e.quitRequested(); ++i) {
    e.Frame(o.frameTime);
    // Which watchdog limit comes first depends on the frame time: at 1/60 s, 600 s of standstill
    // is 36,000 frames, while at 0.0001 s the 200,000-frame limit is reached after only 20 s.
    if (watchdog.Stalled(e)) {
      e.Shutdown();
      return 3;
    }
  }
  int rc = 0;
  if (shot) {
    // The renderer may be absent or may not have come up with GL; either way there is no picture
    // to write, and the run reports failure.
    auto* rs = engine::RenderSystem::Find();
    if (!rs || !rs->isGl()) {
      std::fprintf(stderr, "peekaboo: no GL for --screenshot\n");
      rc = 1;
    } else if (!rs->SaveScreenshot(o.screenshot)) {
      rc = 1;
    } else {
      std::printf("peekaboo: wrote %s (%dx%d, frame %d, %d draw calls)\n", o.screenshot.c_str(), e.screenWidth(),
                  e.screenHeight(), frames, rs->lastStats().drawCalls);
    }
  }
  // Reached after a failed screenshot as well, so the engine is shut down before the exit code is
  // returned.
  e.Shutdown();
  return rc;
}
