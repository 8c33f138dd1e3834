// Front-end: parses the command line and runs the frame loop headless or in a window.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#ifdef PEEKABOO_HAS_GAME
#include "game/boot.hpp"
#endif

namespace {

struct Options {
  bool headless = false;
  bool demo = false;
  int frames = -1;
  unsigned long long seed = 1;
  std::string dataDir;
  float frameTime = 1.0f / 60.0f;
};

void PrintHelp() {
  std::puts(
      "peekaboo [options]\n"
      "  --headless            run without a window or audio device (deterministic clock)\n"
      "  --demo                headless demo: the game plays itself\n"
      "  --frames N            stop after N frames (headless default: 600)\n"
      "  --seed S              seed of the random source (default 1)\n"
      "  --data-dir DIR        folder of the save file prefs.json\n"
      "                        (default: $XDG_DATA_HOME/peekaboo-house or ~/.local/share/peekaboo-house)\n"
      "  --frame-time SECONDS  length of one headless frame (default 1/60)\n"
      "  --help                this text");
}

std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/peekaboo-house";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/peekaboo-house";
  return "./peekaboo-data";
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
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
        o.frames = std::stoi(next("--frames"));
      } else if (a == "--seed") {
        o.seed = std::stoull(next("--seed"));
      } else if (a == "--data-dir") {
        o.dataDir = next("--data-dir");
      } else if (a == "--frame-time") {
        o.frameTime = std::stof(next("--frame-time"));
      } else {
        std::fprintf(stderr, "peekaboo: unknown option %s (see --help)\n", a.c_str());
        return false;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "peekaboo: bad value for %s\n", a.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return 2;
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  engine::EngineConfig cfg;
  cfg.dataDir = o.dataDir;
  cfg.seed = o.seed;
  engine::Engine e(cfg);
#ifdef PEEKABOO_HAS_GAME
  game::Boot(e);  // the publisher hub exists before the first scene
#endif
  if (!e.resources().ResolveFile("Scenes/Main", {".json"}).empty())
    e.LoadScene("Main");
  else
    e.CreateScene("Main");
  int frames = o.frames >= 0 ? o.frames : 600;
  for (int i = 0; i < frames && !e.quitRequested(); ++i) e.Frame(o.frameTime);
  e.Shutdown();
  return 0;
}
