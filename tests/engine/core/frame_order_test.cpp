// The order of one frame's steps, as seen by components and systems.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/engine.hpp"

namespace {

using engine::Engine;
using engine::EngineSystem;

// Aims the hooks at the running test's local log, since the engine calls them with no argument
// that could carry one. Note drops its text while this is null. It must stay set until the engine
// is destroyed, because destruction logs too.
std::vector<std::string>* g_log = nullptr;
void Note(const std::string& s) {
  if (g_log) g_log->push_back(s);
}

// Every hook a system may have, logged under the system's name.
struct HookRecorder : EngineSystem {
  explicit HookRecorder(std::string n) : name(std::move(n)) {}
  std::string name;
  void OnInput() override { Note(name + ".Input"); }
  void OnLoad() override { Note(name + ".Load"); }
  void OnFixedStep(float) override { Note(name + ".FixedStep"); }
  void OnAfterUpdate() override { Note(name + ".AfterUpdate"); }
  void OnAnimate() override { Note(name + ".Animate"); }
  void OnRender() override { Note(name + ".Render"); }
  void OnEndFrame() override { Note(name + ".EndFrame"); }
  void OnShutdown() override { Note(name + ".Shutdown"); }
  void OnAfterShutdown() override { Note(name + ".AfterShutdown"); }
};
// Two separate types are needed because AddSystem and GetSystem tell systems apart by type, not by
// name.
struct First : HookRecorder {
  First() : HookRecorder("A") {}
};
struct Second : HookRecorder {
  Second() : HookRecorder("B") {}
};

}  // namespace

class FrameOrderProbe : public engine::Component {
 public:
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnApplicationQuit() override { Note("Quit"); }
  void OnDestroy() override { Note("Destroy"); }
};

TEST(FrameOrderTest, HooksRunInThePhaseOrderAndSystemsInTheOrderInstalled) {
  std::vector<std::string> log;
  g_log = &log;
  {
    // The inner scope ends the engine's life before the shutdown list is compared, while the log
    // it writes to still exists.
    Engine e;
    e.AddSystem<First>();
    e.AddSystem<Second>();
    // A repeated AddSystem hands back the system already there. A second copy would log every "A"
    // line twice below.
    EXPECT_EQ(e.AddSystem<First>(), e.GetSystem<First>()) << "installed once";
    e.CreateScene("Main");
    e.CreateObject("Probe")->AddComponent<FrameOrderProbe>();
    e.clock().fixedDeltaTime = 0.02f;
    e.Frame(0.02f);  // one fixed step
    // Each phase goes through both systems before the next begins. Component calls sit between
    // them: FixedUpdate comes before FixedStep, Update before AfterUpdate, and LateUpdate between
    // Animate and Render.
    const std::vector<std::string> frame = {
        "A.Input",     "B.Input",     "A.Load",   "B.Load",        "Start",         "FixedUpdate",
        "A.FixedStep", "B.FixedStep", "Update",   "A.AfterUpdate", "B.AfterUpdate", "A.Animate",
        "B.Animate",   "LateUpdate",  "A.Render", "B.Render",      "A.EndFrame",    "B.EndFrame"};
    EXPECT_EQ(log, frame);
    log.clear();
  }
  // Components are destroyed between the two system hooks, so Shutdown still finds them alive and
  // AfterShutdown does not.
  const std::vector<std::string> shutdown = {"Quit",    "A.Shutdown",      "B.Shutdown",
                                             "Destroy", "A.AfterShutdown", "B.AfterShutdown"};
  EXPECT_EQ(log, shutdown);
  g_log = nullptr;
}

namespace {
// Systems that look each other up while they go.
struct Departing : EngineSystem {
  std::string* seen = nullptr;
};
struct NewerSystem;
struct OlderSystem : Departing {
  Engine* engine = nullptr;
  ~OlderSystem() override;
};
struct NewerSystem : Departing {
  Engine* engine = nullptr;
  ~NewerSystem() override { *seen += engine->GetSystem<OlderSystem>() ? "newer sees older; " : "newer alone; "; }
};
// Defined down here because it looks up NewerSystem, which is only forward declared where
// OlderSystem is written.
OlderSystem::~OlderSystem() {
  *seen += engine->GetSystem<NewerSystem>() ? "older sees newer; " : "older alone; ";
}
}  // namespace

// Each destructor asks for the other system through the engine, which therefore has to answer
// lookups while it is being torn down. The newer one goes first and still finds the older; the
// older then gets null rather than a pointer to a destroyed system.
TEST(FrameOrderTest, SystemsGoNewestFirstAndAGoneSystemIsNoLongerFound) {
  std::string seen;
  {
    Engine e;
    auto* older = e.AddSystem<OlderSystem>();
    auto* newer = e.AddSystem<NewerSystem>();
    older->engine = newer->engine = &e;
    older->seen = newer->seen = &seen;
  }
  EXPECT_EQ(seen, "newer sees older; older alone; ");
}
