// Cost of the tween and animation steps: 2,000 live tweens and 200 animators for one frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/anim/animator.hpp"
#include "engine/anim/tween.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace {

using namespace engine;

// A kid-like machine: three animated parts, a looping idle and walk, transitions tested every step.
const char* kController = R"({
  "parameters": [{"name": "Walk", "type": "Bool"}, {"name": "Found", "type": "Trigger"},
                 {"name": "Hide", "type": "Int"}],
  "clips": {
    "Idle": {"loop": true, "length": 2, "curves": [
      {"path": "Body", "property": "position", "keys": [[0, [0, 1, 0]], [0.5, [0, 1.1, 0]], [1, [0, 1, 0]], [1.5, [0, 1.1, 0]], [2, [0, 1, 0]]]},
      {"path": "Body/Head", "property": "rotation", "keys": [[0, [0, -10, 0]], [1, [0, 10, 0]], [2, [0, -10, 0]]]},
      {"path": "Body/Arm", "property": "scale", "keys": [[0, [1, 1, 1]], [1, [1, 1.2, 1]], [2, [1, 1, 1]]]}],
      "events": [{"time": 1, "function": "blink"}]},
    "Walk": {"loop": true, "length": 1, "curves": [
      {"path": "Body", "property": "position", "keys": [[0, [0, 1, 0]], [0.25, [0, 1.2, 0]], [0.5, [0, 1, 0]], [0.75, [0, 1.2, 0]], [1, [0, 1, 0]]]}]}
  },
  "layers": [{"states": [
    {"name": "Idle", "clip": "Idle", "transitions": [{"to": "Walk", "conditions": [{"parameter": "Walk", "mode": "If"}], "duration": 0.2}]},
    {"name": "Walk", "clip": "Walk", "transitions": [{"to": "Idle", "conditions": [{"parameter": "Walk", "mode": "IfNot"}], "duration": 0.2}]},
    {"name": "Found"}],
    "anyState": [{"to": "Found", "conditions": [{"parameter": "Found", "mode": "If"}, {"parameter": "Hide", "mode": "Greater", "threshold": 0}]}]}]
})";

// Sits on the object that carries the Animator and answers true to every event name, so the Idle
// clip's blink event reaches a handler that does no work of its own.
struct Blinker : Component {
  bool OnAnimationEvent(const std::string&) override { return true; }
};

// Builds the whole scene in its constructor, before a benchmark enters its timed loop, so object
// creation, parsing and the first frame stay out of the figures.
struct World {
  explicit World(int tweens, int animators) {
    Log::SetMinimumLevel(LogLevel::Error);
    engine = std::make_unique<Engine>();
    engine->CreateScene("Bench");
    for (int i = 0; i < tweens; ++i) {
      GameObject* go = engine->CreateObject("Tweened");
      // A mix of what the game runs: moves, turns, scales, getter/setter fades; all forever.
      switch (i % 4) {
        // The duration is 1 plus i % 7 seconds, so these moves turn round at different times
        // rather than all in one frame: i = 8 gives 1 + 1 = 2 s, i = 4 gives 5 s.
        case 0: Tween::Move(go->transform(), {1, 2, 3}, 1.0f + i % 7).SetLoops(-1, LoopType::Yoyo); break;
        case 1:
          Tween::RotateLocal(go->transform(), {0, 90, 0}, 0.5f).SetRelative().SetLoops(-1, LoopType::Incremental);
          break;
        case 2: Tween::Scale(go->transform(), 2, 0.75f).SetEase(Ease::OutBounce).SetLoops(-1, LoopType::Restart); break;
        case 3: {
          // Both lambdas hold a share of this float, which keeps it alive after the loop body
          // ends; capturing a local by reference would leave them dangling.
          auto alpha = std::make_shared<float>(0.0f);
          Tween::Float([alpha] { return *alpha; }, [alpha](float v) { *alpha = v; }, 1, 1.5f)
              .SetTarget(go->transform())
              .SetLoops(-1, LoopType::Yoyo);
          break;
        }
      }
    }
    std::string error;
    // Parsed once and shared as const by all animators, so the JSON cost does not grow with their
    // number.
    auto controller =
        std::shared_ptr<const AnimatorController>(AnimatorController::Parse(kController, "bench", &error));
    for (int i = 0; i < animators; ++i) {
      GameObject* kid = engine->CreateObject("Kid");
      // The names and nesting must match the curve paths in kController, such as Body/Head, which
      // start below the object holding the Animator.
      GameObject* body = engine->CreateObject("Body", kid->transform());
      engine->CreateObject("Head", body->transform());
      engine->CreateObject("Arm", body->transform());
      kid->AddComponent<Blinker>();
      auto* a = kid->AddComponent<Animator>();
      a->SetController(controller);
      // Odd kids get Walk set and even ones stay in Idle, so 200 animators split 100 and 100.
      // Found is never triggered here, so the any-state conditions are never met.
      if (i % 2) a->SetBool("Walk", true);
      // Five speeds from 0.5 to 1.5 keep the clips out of step: i = 7 gives 0.5 + 2 * 0.25 = 1.
      a->speed = 0.5f + (i % 5) * 0.25f;
    }
    engine->Frame(1.0f / 60);  // starts, binds
  }
  std::unique_ptr<Engine> engine;
};

// The first argument is the number of tweens, the second the number of animators.
void BM_Frame(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) w.engine->Frame(1.0f / 60);
  state.counters["tweens"] = static_cast<double>(Tween::ActiveCount());
}
// Baseline with nothing animated, then 2,000 tweens, 200 animators, and both together.
BENCHMARK(BM_Frame)->Args({0, 0})->Args({2000, 0})->Args({0, 200})->Args({2000, 200})->Unit(benchmark::kMicrosecond);

void BM_CreateAndFinishTweens(benchmark::State& state) {
  World w(0, 0);
  GameObject* go = w.engine->CreateObject("Target");
  for (auto _ : state) {
    // Each tween lasts 0.01 s and the frame below advances about 0.0167 s, so a batch can finish
    // within its own iteration instead of piling up.
    for (int i = 0; i < 100; ++i) Tween::MoveLocalX(go->transform(), 1, 0.01f);
    w.engine->Frame(1.0f / 60);
  }
}
BENCHMARK(BM_CreateAndFinishTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "bench_main.hpp"
