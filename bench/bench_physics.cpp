// Physics costs in a house-sized world: 2,000 static boxes (floor tiles, walls, furniture), one
// walking capsule, falling bodies, and the seeker's 2-unit tap rays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics.hpp"

namespace {

using namespace engine;

// Used both as the direct simulation step and as the frame time, so the two benchmarks on the
// shared house advance by equal amounts.
constexpr float kDt = 0.02f;
constexpr int kFalling = 50;

// Holds the world and its moving bodies. The engine must exist before AddBox or Lift runs, as both
// go through it.
struct House {
  std::unique_ptr<Engine> engine;
  Rigidbody* seeker = nullptr;
  std::vector<Rigidbody*> falling;
  int statics = 0;
  // Counts Walk calls across all benchmarks sharing the house; it sets both the walking direction
  // and the moment of the next Lift.
  long steps = 0;

  // Adds a collider without a Rigidbody, which makes the box static, and counts it so the
  // furniture loop knows when to stop.
  BoxCollider* AddBox(const Vec3& pos, const Vec3& size) {
    GameObject* g = engine->CreateObject("Box");
    g->transform()->SetPosition(pos);
    auto* c = g->AddComponent<BoxCollider>();
    c->SetSize(size);
    ++statics;
    return c;
  }

  House() {
    engine = std::make_unique<Engine>();
    engine->CreateScene("House");
    Random& rnd = engine->random();
    // 20 x 20 floor tiles over 40 x 40 units.
    for (int x = 0; x < 20; ++x)
      for (int z = 0; z < 20; ++z) AddBox({x * 2.0f + 1, -0.1f, z * 2.0f + 1}, {2, 0.2f, 2});
    // Rooms 4 units wide: wall pieces 1 unit long along both axes, a door gap in each room side.
    for (int line = 0; line <= 10; ++line)
      for (int seg = 0; seg < 40; ++seg) {
        // Skips pieces 2, 6, 10 and so on, leaving 30 of 40 per line. With 11 lines along two axes
        // that makes 660 wall boxes; with 400 tiles, 940 places remain for furniture.
        if (seg % 4 == 2) continue;
        AddBox({line * 4.0f, 1.25f, seg + 0.5f}, {0.1f, 2.5f, 1});
        AddBox({seg + 0.5f, 1.25f, line * 4.0f}, {1, 2.5f, 0.1f});
      }
    // Furniture up to 2,000 boxes.
    while (statics < 2000) {
      const Vec3 size(rnd.Range(0.3f, 1.2f), rnd.Range(0.3f, 1.5f), rnd.Range(0.3f, 1.2f));
      // Half the height as the centre stands the box on the floor, whose top is at y = 0: a height
      // of 1.2 gives a centre at 0.6.
      AddBox({rnd.Range(0.5f, 39.5f), size.y * 0.5f, rnd.Range(0.5f, 39.5f)}, size);
    }
    GameObject* s = engine->CreateObject("Seeker");
    s->transform()->SetPosition({2, 1.1f, 2});
    auto* cap = s->AddComponent<CapsuleCollider>();
    cap->SetFriction(0);
    // Taking the smaller friction of the two touching colliders lets the capsule's zero win, so
    // floor and walls do not brake the walk.
    cap->SetFrictionCombine(MaterialCombine::Minimum);
    seeker = s->AddComponent<Rigidbody>();
    seeker->SetConstraints(RigidbodyConstraints::FreezeRotation);
    for (int i = 0; i < kFalling; ++i) {
      GameObject* g = engine->CreateObject("Falling");
      // Made without AddBox, so the falling bodies stay out of the statics count.
      g->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
      falling.push_back(g->AddComponent<Rigidbody>());
    }
    // Spreads out the falling bodies, which until now have all been left at the same default
    // position.
    Lift();
  }

  // Puts the falling bodies back up so every measured step has bodies in flight.
  void Lift() {
    Random& rnd = engine->random();
    for (Rigidbody* b : falling) {
      b->transform()->SetPosition({rnd.Range(1.0f, 39.0f), rnd.Range(3.0f, 6.0f), rnd.Range(1.0f, 39.0f)});
      // Clears the speed gained in the last fall, so each drop starts from rest.
      b->SetVelocity({0, 0, 0});
    }
  }

  // Call once before each step. The heading turns 0.01 radians per call at a speed of 2, so a full
  // circle takes about 628 calls.
  void Walk() {
    const float a = static_cast<float>(steps) * 0.01f;
    const Vec3 v = seeker->velocity();
    // Keeps the vertical speed, since overwriting it would cancel the effect of gravity on every
    // step.
    seeker->SetVelocity({std::cos(a) * 2, v.y, std::sin(a) * 2});
    // Fires on calls 50, 100 and so on, which is once per simulated second at 0.02 s a step.
    if (++steps % 50 == 0) Lift();
  }
};

// Built on the first call and kept until the program exits, so the benchmarks using it share one
// world and each inherits the state the previous one left.
House& TheHouse() {
  static House house;
  return house;
}

void BM_TapRay2Units(benchmark::State& state) {
  House& h = TheHouse();
  Random& rnd = h.engine->random();
  struct Ray {
    Vec3 o, d;
  };
  // Rays are prepared ahead, so the timed loop pays for neither random numbers nor trigonometry.
  std::vector<Ray> rays(10000);
  for (auto& r : rays) {
    const float yaw = rnd.Range(0.0f, 6.2831853f), pitch = rnd.Range(-0.6f, 0.3f);
    r.o = {rnd.Range(0.5f, 39.5f), 1.6f, rnd.Range(0.5f, 39.5f)};
    // Yaw and pitch turned into a direction of length 1, so the 2.0 passed to Raycast is a
    // distance in world units.
    r.d = {std::cos(pitch) * std::cos(yaw), std::sin(pitch), std::cos(pitch) * std::sin(yaw)};
  }
  // The inverted mask lets rays hit every layer except the two named.
  const int mask = ~LayerMask::GetMask({"Player", "InteractIgnored"});
  size_t i = 0;
  long hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    const Ray& r = rays[i];
    i = (i + 1) % rays.size();
    hits += Physics::Raycast(r.o, r.d, &hit, 2.0f, mask);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_ratio"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TapRay2Units);

void BM_PhysicsStep(benchmark::State& state) {
  House& h = TheHouse();
  for (auto _ : state) {
    h.Walk();
    Physics::Simulate(kDt);
  }
  state.counters["static_boxes"] = h.statics;
  state.counters["bodies"] = Physics::bodyCountInternal();
}
BENCHMARK(BM_PhysicsStep);

// Same walk and time step as BM_PhysicsStep but through a whole engine frame, so the difference
// shows what the frame adds.
void BM_EngineFrameWithPhysics(benchmark::State& state) {
  House& h = TheHouse();
  for (auto _ : state) {
    h.Walk();
    h.engine->Frame(kDt);
  }
}
BENCHMARK(BM_EngineFrameWithPhysics);

// Step cost against the number of static boxes that no body touches: should stay flat.
void BM_StepWithIdleStatics(benchmark::State& state) {
  Engine engine;
  engine.CreateScene("Far");
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject* g = engine.CreateObject("Box");
    // Rows of 100 boxes, 2 units apart, starting at x = 100, far from the floor that ends at x =
    // 10: i = 250 lands at x = 200, z = 4.
    g->transform()->SetPosition({100.0f + (i % 100) * 2.0f, 0, (i / 100) * 2.0f});
    g->AddComponent<BoxCollider>();
  }
  GameObject* floor = engine.CreateObject("Floor");
  floor->transform()->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
  GameObject* s = engine.CreateObject("Seeker");
  s->transform()->SetPosition({0, 1, 0});
  s->AddComponent<CapsuleCollider>();
  auto* rb = s->AddComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  long step = 0;
  for (auto _ : state) {
    const float a = static_cast<float>(++step) * 0.01f;
    // At speed 1 and 0.01 radians per step the path is a circle of radius 2, which stays on the
    // 20-unit floor.
    rb->SetVelocity({std::cos(a), rb->velocity().y, std::sin(a)});
    Physics::Simulate(kDt);
  }
}
BENCHMARK(BM_StepWithIdleStatics)->Arg(0)->Arg(2000)->Arg(8000);

}  // namespace

#include "bench_main.hpp"
