// The shared house workload (../shared/bench/house-peer.json, described in the README beside it), run
// with the engine's ordinary components and systems so its figures stand beside another engine's:
// 2,000 static boxes, a capsule walker moved the way the seeker moves (a rigid body whose velocity is
// set every fixed step), 12 idle kids and a 10-ray fan after every move. Reports the frame cost (mean,
// median, p99, and the mean in thread CPU time), the same with every box drawn to the null render
// backend, load + instance time, the time to add the house to physics, and the workload's outputs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/systems.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/register_types.hpp"

#ifndef PEEKABOO_SHARED_BENCH_DIR
#define PEEKABOO_SHARED_BENCH_DIR "../shared/bench"
#endif

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// PEEKABOO_SHARED_BENCH overrides the folder found at configure time (a build moved elsewhere).
std::string WorkloadPath() {
  const char* dir = std::getenv("PEEKABOO_SHARED_BENCH");
  return std::string(dir && *dir ? dir : PEEKABOO_SHARED_BENCH_DIR) + "/house-peer.json";
}

// Layer bits in the workload file are masks (1 = the house); ours are layer indices.
int LayerOfBit(int mask) {
  for (int i = 0; i < 32; ++i)
    if (mask & (1 << i)) return i;
  return 0;
}

struct Box {
  Vec3 centre, size;
};

// The workload file, read once.
struct Workload {
  std::vector<Box> boxes;
  int houseLayer = 0;
  float radius = 0.3f, height = 1.8f, speed = 4, gravity = 9.8f, arriveRadius = 0.3f;
  std::vector<Vec2> waypoints;
  Vec3 start{0, 0, 0};
  int walkerLayer = 1;
  std::vector<Vec3> kids;
  int rays = 10;
  float rayLength = 2, rayHeight = 0;
  int rayMask = 1;
  int frames = 3000;
  int physicsFps = 60;

  static Vec3 V3(const nlohmann::json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

  void Read(const std::string& text) {
    const auto j = nlohmann::json::parse(text);
    boxes.clear();
    for (const auto& b : j.at("boxes")) boxes.push_back({V3(b.at("c")), V3(b.at("s"))});
    houseLayer = LayerOfBit(j.at("static_collision_layer").get<int>());
    const auto& p = j.at("player");
    radius = p.at("radius");
    height = p.at("height");
    speed = p.at("speed");
    gravity = p.at("gravity");
    arriveRadius = p.at("arrive_radius");
    waypoints.clear();
    for (const auto& w : p.at("waypoints")) waypoints.push_back({w.at(0).get<float>(), w.at(1).get<float>()});
    start = V3(p.at("start"));
    walkerLayer = LayerOfBit(p.at("collision_layer").get<int>());
    kids.clear();
    for (const auto& k : j.at("kids")) kids.push_back(V3(k));
    const auto& probe = j.at("probe");
    rays = probe.at("rays");
    rayLength = probe.at("ray_length");
    rayHeight = probe.at("ray_height");
    rayMask = probe.at("collision_mask");
    frames = j.at("run").at("frames");
    physicsFps = j.at("run").at("physics_fps");
  }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const Workload& TheWorkload() {
  static const Workload w = [] {
    Workload r;
    r.Read(ReadFile(WorkloadPath()));
    return r;
  }();
  return w;
}

// The per-frame component each kid carries: it does nothing, so 12 idle components are in the frame.
class KidTick final : public Component {
 public:
  void Update() override {}
  static void Reflect(TypeBuilder<KidTick>&) {}
};

// The walker: steers in the fixed step (before the physics step moves it), probes after the move.
class Walker final : public Component {
 public:
  const Workload* work = nullptr;
  Rigidbody* body = nullptr;
  std::vector<Transform*> kids;
  size_t target = 0;
  Vec3 dir{1, 0, 0};
  Vec3 last{0, 0, 0};
  long rayHits = 0;
  long nearestSum = 0;
  int reached = 0;
  double walked = 0;

  void Start() override { last = transform()->position(); }

  void FixedUpdate() override {
    const Vec3 at = transform()->position();
    Vec2 goal = work->waypoints[target];
    if (std::hypot(goal.x - at.x, goal.y - at.z) < work->arriveRadius) {
      ++reached;
      target = (target + 1) % work->waypoints.size();
      goal = work->waypoints[target];
    }
    const Vec2 flat(goal.x - at.x, goal.y - at.z);
    const float len = std::hypot(flat.x, flat.y);
    if (len > 0) dir = Vec3(flat.x / len, 0, flat.y / len);
    // As the seeker does: horizontal velocity set, vertical kept (plus gravity, which the seeker's body
    // leaves to its mover).
    const Vec3 v = body->velocity();
    body->SetVelocity({dir.x * work->speed, v.y - work->gravity * Time::fixedDeltaTime(), dir.z * work->speed});
  }

  void Update() override {
    const Vec3 at = transform()->position();
    walked += std::hypot(at.x - last.x, at.z - last.z);
    last = at;
    const Vec3 origin = at + Vec3(0, work->rayHeight, 0);
    const float heading = std::atan2(dir.z, dir.x);
    constexpr float kDeg = 3.14159265358979f / 180;
    for (int i = 0; i < work->rays; ++i) {
      const float a = heading + static_cast<float>(i) * (360.0f / static_cast<float>(work->rays)) * kDeg;
      RaycastHit hit;
      if (Physics::Raycast(origin, {std::cos(a), 0, std::sin(a)}, &hit, work->rayLength, work->rayMask,
                           QueryTriggerInteraction::Ignore))
        ++rayHits;
    }
    int best = 0;
    float bestD = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
      const Vec3 d = kids[i]->position() - at;
      const float d2 = glm::dot(d, d);
      if (i == 0 || d2 < bestD) best = static_cast<int>(i), bestD = d2;
    }
    nearestSum += best;
  }

  static void Reflect(TypeBuilder<Walker>&) {}
};

enum class Setup {
  Bare,   // no render or audio system: the engine, physics and the workload's components
  Game,   // the systems a headless game run has, null render backend, nothing to draw
  Drawn,  // the same, every box a MeshRenderer, a camera seeing the whole house and a light
};

// One engine with the house in it.
struct House {
  std::unique_ptr<Engine> engine;
  std::vector<GameObject*> boxes;
  Walker* walker = nullptr;
  double loadSeconds = 0, instanceSeconds = 0, physicsSeconds = 0;

  explicit House(Setup setup) {
    Log::SetMinimumLevel(LogLevel::Error);
    EngineConfig cfg;
    cfg.seed = 7;
    engine = std::make_unique<Engine>(cfg);
    Engine& e = *engine;
    InstallSystems(e);
    if (setup != Setup::Bare) {
      AudioSystem::Install(e, AudioBackendKind::Null);
      RenderOptions ro;
      ro.kind = RenderBackendKind::Null;
      RenderSystem::Install(e, ro);
    }
    e.CreateScene("House");

    auto t = Clock::now();
    Workload work;
    work.Read(ReadFile(WorkloadPath()));
    loadSeconds = Seconds(t);
    const Workload& w = TheWorkload();

    t = Clock::now();
    GameObject* root = e.CreateObject("Geometry");
    boxes.reserve(w.boxes.size());
    for (const Box& b : w.boxes) {
      GameObject* g = e.CreateObject("Box", root->transform());
      g->layer = w.houseLayer;
      g->transform()->SetPosition(b.centre);
      g->transform()->SetLocalScale(b.size);
      if (setup == Setup::Drawn) g->AddComponent<MeshRenderer>()->material.color = Color(0.8f, 0.78f, 0.72f, 1);
      boxes.push_back(g);
    }
    GameObject* kidRoot = e.CreateObject("Kids");
    std::vector<Transform*> kids;
    for (const Vec3& k : w.kids) {
      GameObject* g = e.CreateObject("Kid", kidRoot->transform());
      g->transform()->SetPosition(k);
      g->AddComponent<KidTick>();
      kids.push_back(g->transform());
    }
    if (setup == Setup::Drawn) {
      GameObject* cam = e.CreateObject("Camera");
      // Straight down from high enough that the portrait view holds the whole house: every box drawn.
      cam->transform()->SetPosition({30, 140, 30});
      cam->transform()->SetEulerAngles({90, 0, 0});
      cam->AddComponent<Camera>()->farClipPlane = 300;
      GameObject* sun = e.CreateObject("Sun");
      sun->transform()->SetEulerAngles({55, 35, 0});
      sun->AddComponent<Light>();
    }
    instanceSeconds = Seconds(t);

    t = Clock::now();
    for (GameObject* g : boxes) g->AddComponent<BoxCollider>()->SetFriction(0);
    GameObject* wg = e.CreateObject("Walker");
    wg->layer = w.walkerLayer;
    wg->transform()->SetPosition(w.start);
    auto* cap = wg->AddComponent<CapsuleCollider>();
    cap->SetRadius(w.radius);
    cap->SetHeight(w.height);
    cap->SetFriction(0);
    auto* rb = wg->AddComponent<Rigidbody>();
    rb->SetMass(60);
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Physics::SyncTransforms();
    physicsSeconds = Seconds(t);

    // The walker sees only the house; the house never collides with itself.
    for (int l = 0; l < 32; ++l)
      if (l != w.houseLayer) Physics::IgnoreLayerCollision(w.walkerLayer, l);
    walker = wg->AddComponent<Walker>();
    walker->work = &w;
    walker->body = rb;
    walker->kids = kids;
    e.clock().fixedDeltaTime = 1.0f / static_cast<float>(w.physicsFps);
  }

  ~House() { engine->Shutdown(); }
};

bool Present() {
  std::ifstream in(WorkloadPath());
  return in.good();
}

void BM_HouseLoadAndInstance(benchmark::State& state) {
  double load = 0, instance = 0;
  for (auto _ : state) {
    House h(Setup::Drawn);
    load += h.loadSeconds;
    instance += h.instanceSeconds;
    state.SetIterationTime(h.loadSeconds + h.instanceSeconds);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["load_ms"] = 1000 * load / n;
  state.counters["instance_ms"] = 1000 * instance / n;
}
BENCHMARK(BM_HouseLoadAndInstance)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HouseAddToPhysics(benchmark::State& state) {
  for (auto _ : state) {
    House h(Setup::Game);
    state.SetIterationTime(h.physicsSeconds);
  }
  state.counters["boxes"] = static_cast<double>(TheWorkload().boxes.size());
}
BENCHMARK(BM_HouseAddToPhysics)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

char gOutputs[160] = "";  // the last run's outputs, printed after the table

// The README's run: every benchmark iteration is one frame, the whole run one benchmark run.
void RunFrames(benchmark::State& state, Setup setup) {
  House h(setup);
  const float dt = 1.0f / static_cast<float>(TheWorkload().physicsFps);
  std::vector<double> times;
  times.reserve(static_cast<size_t>(TheWorkload().frames));
  int drawn = 0;
  double cpu = 0;  // the thread's own time: on a shared machine the wall clock also counts others' turns
  for (auto _ : state) {
    const double c0 = ThreadSeconds();
    const auto t0 = Clock::now();
    h.engine->Frame(dt);
    const double s = Seconds(t0);
    cpu += ThreadSeconds() - c0;
    state.SetIterationTime(s);
    times.push_back(s);
  }
  if (RenderSystem* rs = RenderSystem::Find()) drawn = rs->lastStats().meshInstances;
  double total = 0;
  for (double s : times) total += s;
  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return times.empty() ? 0 : times[std::min(times.size() - 1, size_t(q * times.size()))]; };
  const Walker& w = *h.walker;
  state.counters["mean_us"] = times.empty() ? 0 : 1e6 * total / static_cast<double>(times.size());
  state.counters["median_us"] = 1e6 * at(0.5);
  state.counters["p99_us"] = 1e6 * at(0.99);
  state.counters["cpu_mean_us"] = times.empty() ? 0 : 1e6 * cpu / static_cast<double>(times.size());
  state.counters["ray_hits"] = static_cast<double>(w.rayHits);
  state.counters["nearest_sum"] = static_cast<double>(w.nearestSum);
  state.counters["walked_m"] = w.walked;
  state.counters["waypoints"] = w.reached;
  if (setup == Setup::Drawn) state.counters["drawn"] = drawn;
  std::snprintf(gOutputs, sizeof gOutputs, "ray_hits %ld, nearest_sum %ld, walked %.2f m, waypoints reached %d",
                w.rayHits, w.nearestSum, w.walked, w.reached);
}

void BM_HouseFrameBare(benchmark::State& state) {
  RunFrames(state, Setup::Bare);
}
void BM_HouseFrame(benchmark::State& state) {
  RunFrames(state, Setup::Game);
}
void BM_HouseFrameDrawn(benchmark::State& state) {
  RunFrames(state, Setup::Drawn);
}

}  // namespace

int main(int argc, char** argv) {
  game::RegisterTypes();
  engine::ComponentRegistry::Register<KidTick>("BenchHouseKidTick");
  engine::ComponentRegistry::Register<Walker>("BenchHouseWalker");
  if (!Present()) {
    std::printf("bench_house: skipped: no house workload at %s (set PEEKABOO_SHARED_BENCH to its folder)\n",
                WorkloadPath().c_str());
    return 0;
  }
  const int frames = TheWorkload().frames;
  for (auto* b : {benchmark::RegisterBenchmark("BM_HouseFrameBare", BM_HouseFrameBare),
                  benchmark::RegisterBenchmark("BM_HouseFrame", BM_HouseFrame),
                  benchmark::RegisterBenchmark("BM_HouseFrameDrawn", BM_HouseFrameDrawn)})
    b->Iterations(frames)->UseManualTime()->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (*gOutputs) std::printf("house workload outputs: %s\n", gOutputs);
  return 0;
}
