// Engine core costs: the whole life of many objects, and the frame loop's own overhead.
//   bench_core --benchmark_filter=Frame     just the per-frame overhead
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace {

using engine::Component;
using engine::Engine;
using engine::GameObject;

/// The cheapest component that still takes part in every call.
class Empty : public Component {
 public:
  void Update() override {}
};
/// A component doing a little per-frame work, so the update calls cannot be folded away.
class Counter : public Component {
 public:
  static inline long ticks = 0;
  void Start() override { ++ticks; }
  void Update() override { ++ticks; }
};
class Mover : public Component {
 public:
  void Update() override { transform()->SetLocalPosition(transform()->localPosition() + engine::Vec3(0, 0, 0.01f)); }
};

constexpr int kObjects = 10000;
constexpr float kDt = 1.0f / 60.0f;

std::unique_ptr<Engine> NewEngine() {
  auto e = std::make_unique<Engine>();
  e->CreateScene("Bench");
  return e;
}

std::vector<GameObject*> Populate(Engine& e, int count) {
  std::vector<GameObject*> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    GameObject* go = e.CreateObject("Obj");
    go->AddComponent<Empty>();
    go->AddComponent<Counter>();
    go->AddComponent<Mover>();
    out.push_back(go);
  }
  return out;
}

void DestroyAll(Engine& e, const std::vector<GameObject*>& objects) {
  for (GameObject* go : objects) e.Destroy(go);
  e.Frame(kDt);
}

// Each phase of 10,000 objects x 3 components, timed on its own.
void BM_Create10k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = NewEngine();
    state.ResumeTiming();
    auto objects = Populate(*e, kObjects);
    benchmark::DoNotOptimize(objects.data());
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Create10k)->Unit(benchmark::kMillisecond);

void BM_FirstFrameStart10k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = NewEngine();
    Populate(*e, kObjects);
    state.ResumeTiming();
    e->Frame(kDt);  // 30,000 starts, then the first updates
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_FirstFrameStart10k)->Unit(benchmark::kMillisecond);

void BM_UpdateFrame10k(benchmark::State& state) {
  auto e = NewEngine();
  Populate(*e, kObjects);
  e->Frame(kDt);
  for (auto _ : state) e->Frame(kDt);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_UpdateFrame10k)->Unit(benchmark::kMillisecond);

void BM_Destroy10k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = NewEngine();
    auto objects = Populate(*e, kObjects);
    e->Frame(kDt);
    state.ResumeTiming();
    DestroyAll(*e, objects);  // deferred, processed at the end of this frame
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Destroy10k)->Unit(benchmark::kMillisecond);

// The whole life in one go: create, start, one more update, destroy.
void BM_Lifecycle10k(benchmark::State& state) {
  for (auto _ : state) {
    auto e = NewEngine();
    auto objects = Populate(*e, kObjects);
    e->Frame(kDt);
    e->Frame(kDt);
    DestroyAll(*e, objects);
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Lifecycle10k)->Unit(benchmark::kMillisecond);

// Per-frame engine overhead with 5,000 live components whose per-frame step is empty. Arg 1 runs
// a fixed step every frame (0.02 s frames), arg 0 uses 60 Hz frames (a fixed step most frames).
void BM_FrameOverhead5kEmpty(benchmark::State& state) {
  auto e = NewEngine();
  for (int i = 0; i < 5000; ++i) e->CreateObject("Obj")->AddComponent<Empty>();
  const float dt = state.range(0) ? 0.02f : kDt;
  e->Frame(dt);
  for (auto _ : state) e->Frame(dt);
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_FrameOverhead5kEmpty)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same 5,000 components under one parent, as level content usually is.
void BM_FrameOverhead5kEmptyNested(benchmark::State& state) {
  auto e = NewEngine();
  GameObject* root = e->CreateObject("Root");
  for (int i = 0; i < 5000; ++i) e->CreateObject("Obj", root->transform())->AddComponent<Empty>();
  e->Frame(kDt);
  for (auto _ : state) e->Frame(kDt);
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_FrameOverhead5kEmptyNested)->Unit(benchmark::kMicrosecond);

// An empty engine: the floor under every frame.
void BM_FrameOverheadEmptyEngine(benchmark::State& state) {
  auto e = NewEngine();
  for (auto _ : state) e->Frame(kDt);
}
BENCHMARK(BM_FrameOverheadEmptyEngine)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "bench_main.hpp"
