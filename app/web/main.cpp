// Browser front-end: the same game on the page's canvas. The page (shell.html) passes its URL's
// parameters as arguments: --autoplay N lets the bot play N levels through the page, --seed S seeds
// the random source. The save folder /save is the browser's persistent storage (pre.js).
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/assets/prefs.hpp"
#include "engine/assets/resources.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/app.hpp"
#include "engine/systems.hpp"
#include "game/boot.hpp"
#include "game/register_types.hpp"
#include "peekaboo/bot/bot.hpp"
#include "peekaboo/front_end.hpp"

namespace {

struct Session {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::Application> app;
  std::unique_ptr<bot::Stepper> bot;
  bot::Stepper::Status botStatus = bot::Stepper::Status::Playing;
};

// The page's loop outlives main: everything it uses lives on the heap.
Session& TheSession() {
  static auto* s = new Session();
  return *s;
}

// Every write of the save is copied to the browser's storage at once (the page may close any time).
void Persist(const std::string&) {
  EM_ASM({
    if (Module.peekabooPersist) Module.peekabooPersist();
  });
}

}  // namespace

int main(int argc, char** argv) {
  int autoplay = 0;
  unsigned long long seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    try {
      if (a == "--autoplay")
        autoplay = std::stoi(v);
      else if (a == "--seed")
        seed = std::stoull(v);
      else
        std::fprintf(stderr, "peekaboo: unknown page parameter %s\n", a.c_str());
    } catch (const std::exception&) {
      std::fprintf(stderr, "peekaboo: bad value for %s\n", a.c_str());
    }
  }
  Session& s = TheSession();
  engine::PrefStore::SetOnSavedInternal(&Persist);
  game::RegisterTypes();
  engine::EngineConfig cfg;
  cfg.dataDir = "/save";
  cfg.resourcesDir = "/resources";  // where the page's packaged files are preloaded
  cfg.seed = seed;
  cfg.screenWidth = peekaboo::kScreenWidth;
  cfg.screenHeight = peekaboo::kScreenHeight;
  s.engine = std::make_unique<engine::Engine>(cfg);
  engine::Engine& e = *s.engine;
  engine::InstallSystems(e);

  engine::AppOptions ao;
  ao.title = peekaboo::kWindowTitle;
  if (autoplay > 0) {
    ao.fixedFrameTime = 1.0f / 60.0f;  // the bot plays in game time, as on the desktop
    ao.beforeFrame = [autoplay]() {
      Session& ss = TheSession();
      if (!ss.bot) {
        bot::Options bo;
        bo.levels = autoplay;
        ss.bot = std::make_unique<bot::Stepper>(*ss.engine, bo);
      }
      if (ss.botStatus != bot::Stepper::Status::Playing) return;
      ss.botStatus = ss.bot->Step();
      if (ss.botStatus == bot::Stepper::Status::Won) std::printf("[web] autoplay won\n");
      if (ss.botStatus == bot::Stepper::Status::Failed) std::printf("[web] autoplay failed\n");
      std::fflush(stdout);
    };
  }
  s.app = std::make_unique<engine::Application>(e);
  if (!s.app->Open(ao)) {
    std::fprintf(stderr, "peekaboo: no WebGL2 in this browser\n");
    return 1;
  }
  engine::AudioSystem::Install(e, engine::AudioBackendKind::OpenAl);
  // Music waits while the page is in the background.
  s.app->onFocusChanged().Add([](bool focused) {
    engine::AudioSystem::Of(*TheSession().engine).SetPaused(!focused);
    if (!focused) Persist("");  // the analytics file too, before the page may be closed
  });
  game::Boot(e);
  if (!e.LoadScene("Main")) std::fprintf(stderr, "peekaboo: the Main scene could not be loaded (see the log)\n");
  s.app->Run();  // hands the loop to the browser
  return 0;
}
