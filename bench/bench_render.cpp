// Frame cost of the demo room plus a house-sized heap of 3,000 boxes, drawn offscreen at the
// portrait reference size on whatever GL the machine has (llvmpipe on CI).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/systems.hpp"

namespace {

using namespace engine;

void AddBoxes(Engine& e, int count) {
  GameObject* root = e.CreateObject("Boxes");
  // A grid of wall-like and prop-like boxes in and around the room, as a furnished house would have.
  for (int i = 0; i < count; ++i) {
    GameObject* g = e.CreateObject("Box", root->transform());
    float x = -6.0f + static_cast<float>(i % 30) * 0.4f;
    float z = 1.0f + static_cast<float>((i / 30) % 25) * 0.5f;
    float y = 0.1f + static_cast<float>(i / 750) * 0.7f;
    g->transform()->SetPosition({x, y, z});
    g->transform()->SetLocalScale({0.3f, 0.2f + static_cast<float>(i % 7) * 0.05f, 0.3f});
    g->transform()->SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = PrimitiveMesh::Box;
    r->material.color =
        Color(0.3f + static_cast<float>(i % 5) * 0.1f, 0.5f, 0.4f + static_cast<float>(i % 3) * 0.15f, 1);
  }
}

// The argument is the render scale in percent: the 3D view's share of the screen's resolution.
void BM_DemoRoomWith3000Boxes(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Log::SetMinimumLevel(LogLevel::Warning);
  EngineConfig cfg;  // 1248 x 2688
  cfg.resourcesDir = PEEKABOO_RESOURCES_DIR;
  Engine e(cfg);
  InstallSystems(e);
  RenderOptions ro;
  ro.kind = RenderBackendKind::Gl;
  ro.renderScale = static_cast<float>(state.range(0)) / 100;
  RenderSystem* rs = &RenderSystem::Install(e, ro);
  if (!rs->isGl()) {
    state.SkipWithError("no GL");
    return;
  }
  if (!e.LoadScene("Demo")) {
    state.SkipWithError("no Demo scene");
    return;
  }
  AddBoxes(e, 3000);
  e.Frame(1.0f / 60);  // warm-up: textures, glyphs, buffers
  for (auto _ : state) {
    e.Frame(1.0f / 60);
    rs->Finish();  // the frame drawn to the end, as presenting would wait for it
  }
  const RenderStats& s = rs->lastStats();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["instances"] = s.meshInstances;
  if (s.drawCalls >= 50) state.SkipWithError("draw calls over budget (50)");
}
BENCHMARK(BM_DemoRoomWith3000Boxes)
    ->Arg(100)
    ->Arg(85)
    ->Arg(75)
    ->Arg(67)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()  // llvmpipe draws on threads of its own
    ->UseRealTime()
    ->MinTime(2.0);

void BM_BuildFrameOnly3000Boxes(benchmark::State& state) {
  // The CPU side alone (scene walk, batching, instance data) through the null backend.
  EngineConfig cfg;
  cfg.resourcesDir = PEEKABOO_RESOURCES_DIR;
  Engine e(cfg);
  InstallSystems(e);
  RenderSystem* rs = &RenderSystem::Install(e, {RenderBackendKind::Null});
  e.LoadScene("Demo");
  AddBoxes(e, 3000);
  for (auto _ : state) rs->RenderNow();
  state.counters["draw_calls"] = rs->lastStats().drawCalls;
}
BENCHMARK(BM_BuildFrameOnly3000Boxes)->Unit(benchmark::kMillisecond);

}  // namespace

#include "bench_main.hpp"
