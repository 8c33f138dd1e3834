// A level of a packaged house played headless (null audio; with and without the null render
// system): Map2 (the house the first frame targets were set on) and Map22 (the largest: three storeys,
// ~4,300 mesh renderers). The seeker walks the walking graph to each hidden kid it can reach and taps
// it, level after level; it opens no doors and takes no stairs, so in the furnished houses it stands
// still once the kids in reach are found (those frames still run every system).
// Reports the game's frame cost (engine, physics, game logic): mean per frame (the benchmark time)
// and the worst frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/assets/prefs.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/systems.hpp"
#include "game/boot.hpp"
#include "game/core/game.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/level/nav_graph.hpp"
#include "game/seeker/cam.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/menu_ardoise.hpp"

namespace {

using game::Game;

constexpr float kFrame = 1.0f / 60.0f;

// Walks the seeker along the house's walking graph to a cell beside the nearest hidden kid, then
// taps it (game calls, not pointer events: the bot's steering is not what is measured here).
void Drive(const char* mapName) {
  Game* g = game::BXBehaviour::game();
  if (!g) return;
  if (Game::GameState == Game::States::Win) {
    g->SetState(Game::States::Home);  // straight on to the next level of the same house
    return;
  }
  game::Map* map = g->map.get();
  if (Game::GameState == Game::States::Home) {
    if (map && map->gameObject()->name == mapName) g->SetState(Game::States::Playing);
    return;
  }
  auto* slate = dynamic_cast<game::MenuArdoise*>(g->menuArdoise.get());
  if (slate && slate->gameObject()->activeInHierarchy()) {
    slate->Hide();
    return;
  }
  game::Player* p = game::BXBehaviour::player();
  game::Character* c = p ? p->character.get() : nullptr;
  auto* nav = map ? map->gameObject()->GetComponent<game::NavGraph>() : nullptr;
  if (!map || !c || !nav || !p->IsControllable) return;
  const engine::Vec3 at = c->transform()->position();
  const int here = nav->Nearest(at);
  game::Kid* kid = nullptr;
  std::vector<int> path;
  for (auto& k : map->kidsInMap) {
    if (!k || !k->isHidden()) continue;
    const engine::Vec3 kp = k->transform()->position();
    for (size_t i = 0; i < nav->nodes.size(); ++i) {
      const engine::Vec3 n = nav->NodeWorld(static_cast<int>(i));
      if (std::hypot(n.x - kp.x, n.z - kp.z) > nav->cell * 1.05f) continue;
      std::vector<int> q = nav->Path(here, static_cast<int>(i));
      if (!q.empty() && (path.empty() || q.size() < path.size())) path = q, kid = k.get();
    }
  }
  if (!kid) {
    c->StopMoving();
    return;
  }
  const engine::Vec3 goal = nav->NodeWorld(path.back());
  const engine::Vec3 next = nav->NodeWorld(path.size() > 1 ? path[1] : path.back());
  auto face = [&](engine::Vec3 to) {
    to -= at;
    c->transform()->SetEulerAngles({0, std::atan2(to.x, to.z) * 57.2958f, 0});
  };
  if (std::hypot(goal.x - at.x, goal.z - at.z) > 0.15f) {
    face(next);
    c->Move(path.size() > 1 ? 1.0f : 0.3f);
    return;
  }
  c->StopMoving();
  face(kid->transform()->position());
  engine::Camera* cam = game::BXBehaviour::cam()->bxCamera.get();
  const engine::Vec3 s = cam->WorldToScreenPoint(kid->transform()->position() + engine::Vec3(0, 1, 0));
  c->Interact({s.x, s.y});
}

// With `render`, the render system is installed as in a headless game run (null backend: the draw
// list is built, nothing drawn).
void RunLevels(benchmark::State& state, bool render, int level, const char* mapName) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  engine::EngineConfig cfg;
  cfg.seed = 7;
  // PEEKABOO_RESOURCES plays another resources folder (an older house beside today's engine).
  const char* resources = std::getenv("PEEKABOO_RESOURCES");
  cfg.resourcesDir = resources && *resources ? resources : PEEKABOO_RESOURCES_DIR;
  engine::Engine e(cfg);
  engine::InstallSystems(e);
  engine::AudioSystem::Install(e, engine::AudioBackendKind::Null);
  if (render) engine::RenderSystem::Install(e, {});
  e.prefs().SetInt("LEVEL1", level);  // level N plays MapN-1
  game::Boot(e);
  e.LoadScene("Main");
  for (int i = 0; i < 600 && !(game::BXBehaviour::game() && game::BXBehaviour::game()->map); ++i) e.Frame(kFrame);
  double worst = 0, total = 0;
  long frames = 0;
  for (auto _ : state) {
    Drive(mapName);
    const auto t0 = std::chrono::steady_clock::now();
    e.Frame(kFrame);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    worst = std::max(worst, s);
    total += s;
    ++frames;
  }
  state.counters["mean_ms"] = frames ? 1000 * total / frames : 0;
  state.counters["worst_ms"] = 1000 * worst;
  state.counters["levels_won"] = e.prefs().GetInt("LEVEL1") - level;
  e.Shutdown();
}

void BM_LevelOfMap2(benchmark::State& state) {
  RunLevels(state, false, 3, "Map2");
}
BENCHMARK(BM_LevelOfMap2)->Iterations(6000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LevelOfMap2Rendered(benchmark::State& state) {
  RunLevels(state, true, 3, "Map2");
}
BENCHMARK(BM_LevelOfMap2Rendered)->Iterations(6000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LevelOfMap22(benchmark::State& state) {
  RunLevels(state, false, 23, "Map22");
}
BENCHMARK(BM_LevelOfMap22)->Iterations(6000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LevelOfMap22Rendered(benchmark::State& state) {
  RunLevels(state, true, 23, "Map22");
}
BENCHMARK(BM_LevelOfMap22Rendered)->Iterations(6000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

#include "bench_main.hpp"
