// Order of the engine's calls to components: creation, enable/disable, first start, fixed step,
// per-frame, late per-frame, destruction and quit, including objects made in the middle of a frame.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "recorder.hpp"

using namespace engine;
using coretest::Hooks;
using coretest::Journal;
using coretest::Recorder;
using Lines = std::vector<std::string>;

namespace {

struct LifecycleTest : coretest::JournalTest {};

// The default fixed step is 0.02 s, so each of these frames holds exactly one FixedUpdate.
// Shutdown is called by hand so that its lines can be compared while the journal is still there.
TEST_F(LifecycleTest, CallsRunInOrderFromCreationToShutdown) {
  coretest::MakeRecorded(e, "A");
  EXPECT_EQ(j.lines, (Lines{"A.Awake", "A.OnEnable"})) << "creation runs Awake and OnEnable at once, Start later";
  e.Frame(0.02f);
  EXPECT_EQ(j.lines, (Lines{"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
  j.Clear();
  e.Frame(0.02f);
  EXPECT_EQ(j.lines, (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate"})) << "Start runs once";
  j.Clear();
  e.Shutdown();
  EXPECT_EQ(j.lines, (Lines{"A.OnApplicationQuit", "A.OnDisable", "A.OnDestroy"}));
}

// A and its child B are in one scene and C is in another. The quit call has to go through both
// scenes before either loses a component.
TEST_F(LifecycleTest, QuitStepReachesEveryComponentBeforeAnyDestruction) {
  auto* a = coretest::MakeRecorded(e, "A");
  coretest::MakeRecorded(e, "B", a->transform());
  Scene* extra = e.CreateScene("Extra");
  // New objects go into the active scene, so this is what places C in Extra.
  e.SetActiveScene(extra);
  coretest::MakeRecorded(e, "C");
  e.Frame(coretest::kDt);
  j.Clear();
  e.Shutdown();
  // The start values suit a running maximum and minimum. With no quit lines at all, -1 would still
  // pass the order check, which is why the lines are counted as well.
  int lastQuit = -1, firstTeardown = 1 << 30;
  for (size_t i = 0; i < j.lines.size(); ++i) {
    const std::string& l = j.lines[i];
    if (l.find("OnApplicationQuit") != std::string::npos) lastQuit = static_cast<int>(i);
    if (l.find("OnDisable") != std::string::npos || l.find("OnDestroy") != std::string::npos)
      firstTeardown = std::min(firstTeardown, static_cast<int>(i));
  }
  EXPECT_EQ(j.Count("A.OnApplicationQuit") + j.Count("B.OnApplicationQuit") + j.Count("C.OnApplicationQuit"), 3)
      << j.Dump();
  EXPECT_LT(lastQuit, firstTeardown) << j.Dump();
  EXPECT_EQ(j.Count("A.OnDestroy") + j.Count("B.OnDestroy") + j.Count("C.OnDestroy"), 3) << j.Dump();
}

// How many fixed steps each frame gets for a series of frame times.
struct FixedCase {
  const char* name;
  std::vector<float> frames;
  float timeScale;
  // Read with the same index as frames, so both lists need the same length.
  std::vector<int> stepsPerFrame;
};

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
  // Steps follow the total game time, and the remainder carries over. With 0.05 s frames the
  // totals 0.05, 0.10 and 0.15 hold 2, 5 and 7 whole steps, so the frames get 2, 3 and 2. A 1 s
  // stall counts as 0.333 s, which holds 16 steps, and the next 0.02 s brings the total to 17, one
  // more.
  const FixedCase cases[] = {
      {"one step per 0.02 s frame", {0.02f, 0.02f, 0.02f}, 1, {1, 1, 1}},
      {"long frames run several", {0.05f, 0.05f, 0.05f}, 1, {2, 3, 2}},
      {"short frames run none or one", {0.01f, 0.01f, 0.01f, 0.01f}, 1, {0, 1, 0, 1}},
      {"time scale 0 runs none", {0.02f, 0.02f, 0.5f}, 0, {0, 0, 0}},
      {"time scale 2 doubles them", {0.02f, 0.02f}, 2, {2, 2}},
      {"a stall counts as a third of a second", {1.0f, 0.02f}, 1, {16, 1}},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh engine for each case, since time left over from one would shift the step counts of
    // the next.
    Engine eng;
    eng.CreateScene("Main");
    Journal jj;
    coretest::Sink s(jj);
    int steps = 0;
    float dtSeen = 0;
    // Stays at -1 if no fixed step ever runs, as with time scale 0, and the clock checks after the
    // loop are then skipped.
    double fixedTimeSeen = -1;
    coretest::MakeRecorded(eng, "R", nullptr,
                           {{"FixedUpdate",
                             [&](Recorder&) {
                               ++steps;
                               dtSeen = Time::deltaTime();
                               fixedTimeSeen = eng.clock().fixedTime;
                             }}},
                           false);
    eng.clock().timeScale = c.timeScale;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      // Reset so the callback counts this frame's steps and not the running total.
      steps = 0;
      eng.Frame(c.frames[f]);
      EXPECT_EQ(steps, c.stepsPerFrame[f]) << "frame " << f;
    }
    if (fixedTimeSeen >= 0) {
      EXPECT_FLOAT_EQ(dtSeen, 0.02f) << "deltaTime reads the fixed step inside FixedUpdate";
      // Together the two bounds keep fixed time less than one step behind game time. The 1e-6
      // allows for rounding in the sums.
      EXPECT_LE(eng.clock().fixedTime, eng.clock().time + 1e-6) << "fixed time never runs ahead of game time";
      EXPECT_GT(eng.clock().fixedTime, eng.clock().time - 0.02 - 1e-6) << "fixed time keeps up with game time";
    }
  }
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsNextFrameNeverInsideItsCreator) {
  // Update runs every frame, so without this flag the second frame would create another B and
  // spoil its expected lines.
  bool made = false;
  coretest::MakeRecorded(e, "A", nullptr, {{"Update", [&](Recorder&) {
                                              if (made) return;
                                              made = true;
                                              coretest::MakeRecorded(e, "B");
                                            }}});
  e.Frame(0.02f);
  EXPECT_EQ(j.lines, (Lines{"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "B.Awake", "B.OnEnable",
                            "A.LateUpdate"}))
      << "B is created and enabled inside A.Update but gets no per-frame call before its Start";
  j.Clear();
  e.Frame(0.02f);
  // The waiting Start comes before the fixed step, and from then on B follows A in each phase, in
  // the order they were created.
  EXPECT_EQ(j.lines, (Lines{"B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate",
                            "B.LateUpdate"}));
}

// Start calls are caught up both before the fixed step and again before Update, so an object made
// in either place misses no Update. The final false keeps per-frame calls out of the journal,
// though their handlers still run.
TEST_F(LifecycleTest, ObjectMadeDuringStartOrFixedStepStartsBeforeThisFramesUpdate) {
  coretest::MakeRecorded(e, "A", nullptr,
                         {{"Start", [&](Recorder&) { coretest::MakeRecorded(e, "B", nullptr, {}, false); }},
                          {"FixedUpdate",
                           [&](Recorder& r) {
                             r.on.erase("FixedUpdate");
                             coretest::MakeRecorded(e, "C", nullptr, {}, false);
                           }}},
                         false);
  j.Clear();
  // One frame of 0.02 s gives the single fixed step in which C is made.
  e.Frame(0.02f);
  EXPECT_EQ(j.lines, (Lines{"A.Start", "B.Awake", "B.OnEnable", "B.Start", "C.Awake", "C.OnEnable", "C.Start"}))
      << "B starts after A.Start returns; C, made in a fixed step, starts before this frame's Update";
}

// After LateUpdate no further Start calls are made in the frame, so B has to wait for the next
// one.
TEST_F(LifecycleTest, ObjectMadeDuringLateUpdateStartsNextFrame) {
  coretest::MakeRecorded(e, "A", nullptr,
                         {{"LateUpdate",
                           [&](Recorder& r) {
                             r.on.erase("LateUpdate");
                             coretest::MakeRecorded(e, "B");
                           }}},
                         true);
  e.Frame(0.01f);  // no fixed step
  EXPECT_EQ(j.Of("B."), (Lines{"B.Awake", "B.OnEnable"}));
  // Brings game time to 0.02 s, which is why B gets a FixedUpdate in this frame although the first
  // had none.
  e.Frame(0.01f);
  EXPECT_EQ(j.Of("B."), (Lines{"B.Awake", "B.OnEnable", "B.Start", "B.FixedUpdate", "B.Update", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedInAwakeDoesNotEnableItsCreatorEarly) {
  GameObject* go = e.CreateObject("G");
  // The object is already active, so adding B inside A's Awake runs B's Awake and OnEnable on the
  // spot. Enabling everything on the object at that point would reach A before its own Awake had
  // finished.
  coretest::AddRecorder(go, "A", {{"Awake", [&](Recorder& r) { coretest::AddRecorder(r.gameObject(), "B"); }}});
  EXPECT_EQ(j.lines, (Lines{"A.Awake", "B.Awake", "B.OnEnable", "A.OnEnable"}))
      << "A's OnEnable must wait for A.Awake to return";
  // The nested creation must leave each component waiting for Start once, neither lost nor entered
  // twice.
  e.Frame(coretest::kDt);
  EXPECT_EQ(j.Count("A.Start"), 1);
  EXPECT_EQ(j.Count("B.Start"), 1);
}

TEST_F(LifecycleTest, InactiveObjectsGetNoCallsUntilActivated) {
  NoFixedSteps();
  GameObject* go = e.CreateObject("G");
  // Switched off before the recorder is added. On an active object, Awake would run during the add
  // itself.
  go->SetActive(false);
  coretest::AddRecorder(go, "A");
  e.RunFrames(3, coretest::kDt);
  EXPECT_TRUE(j.lines.empty()) << j.Dump();
  go->SetActive(true);
  EXPECT_EQ(j.lines, (Lines{"A.Awake", "A.OnEnable"}));
  e.Frame(0.01f);
  // Off and on again between two frames: OnDisable and OnEnable run inside these calls, without
  // waiting for a frame.
  go->SetActive(false);
  go->SetActive(true);
  e.Frame(0.01f);
  EXPECT_EQ(j.lines, (Lines{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnEnable",
                            "A.Update", "A.LateUpdate"}))
      << "reactivation enables again but never repeats Awake or Start";
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesItsSubtreeWithoutDestroyingIt) {
  NoFixedSteps();
  auto* parent = coretest::MakeRecorded(e, "P");
  auto* child = coretest::MakeRecorded(e, "C", parent->transform());
  // Has its own flag off, so neither switching the parent off nor switching it on may produce a
  // line from O.
  auto* off = e.CreateObject("Off", parent->transform());
  off->SetActive(false);
  coretest::AddRecorder(off, "O");
  e.Frame(0.01f);
  j.Clear();

  parent->gameObject()->SetActive(false);
  EXPECT_EQ(j.lines, (Lines{"P.OnDisable", "C.OnDisable"}));
  // activeSelf is the object's own flag and is left alone. activeInHierarchy also depends on the
  // parents, and it is what decides whether calls arrive.
  EXPECT_TRUE(child->gameObject()->activeSelf());
  EXPECT_FALSE(child->gameObject()->activeInHierarchy());
  EXPECT_FALSE(child->isActiveAndEnabled());
  EXPECT_EQ(parent->transform()->childCount(), 2) << "deactivation keeps the hierarchy";
  e.Frame(0.01f);
  EXPECT_EQ(j.lines.size(), 2u) << "no per-frame calls while inactive\n" << j.Dump();

  j.Clear();
  parent->gameObject()->SetActive(true);
  EXPECT_EQ(j.lines, (Lines{"P.OnEnable", "C.OnEnable"})) << "a child whose own flag is off stays off";
  EXPECT_FALSE(off->activeInHierarchy());
}

TEST_F(LifecycleTest, ChildActivatedUnderInactiveParentWaitsForTheParent) {
  GameObject* parent = e.CreateObject("P");
  parent->SetActive(false);
  auto* c = coretest::MakeRecorded(e, "C", parent->transform());
  // The child's own flag goes off and on while the parent is inactive. Its state in the hierarchy
  // never changes, so nothing is logged.
  c->gameObject()->SetActive(false);
  c->gameObject()->SetActive(true);
  EXPECT_TRUE(j.lines.empty()) << "activeSelf alone does not make it active in hierarchy\n" << j.Dump();
  parent->SetActive(true);
  EXPECT_EQ(j.lines, (Lines{"C.Awake", "C.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNotStartedUntilEnabled) {
  NoFixedSteps();
  GameObject* go = e.CreateObject("G");
  // Keeps Awake back until the component has been disabled. Otherwise creation would already have
  // run OnEnable.
  go->SetActive(false);
  auto* a = coretest::AddRecorder(go, "A");
  a->SetEnabled(false);
  go->SetActive(true);
  e.Frame(0.01f);
  EXPECT_EQ(j.lines, (Lines{"A.Awake"})) << "Awake runs whether or not the component is enabled";
  a->SetEnabled(true);
  EXPECT_EQ(j.lines, (Lines{"A.Awake", "A.OnEnable"}));
  // Done before the first frame, so the component is enabled twice while its Start is still due.
  // Start must run only once all the same.
  a->SetEnabled(false);
  a->SetEnabled(true);
  e.Frame(0.01f);
  EXPECT_EQ(j.lines,
            (Lines{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

// Unlike the case above, this component was enabled at creation, so its Start was already due when
// it was disabled. That Start has to be held back, not run and not forgotten.
TEST_F(LifecycleTest, DisabledBeforeFirstFrameNeverStartsUntilEnabled) {
  auto* a = coretest::MakeRecorded(e, "A");
  a->SetEnabled(false);
  e.RunFrames(2, 0.01f);
  EXPECT_EQ(j.Count("A.Start"), 0);
  a->SetEnabled(true);
  e.Frame(0.01f);
  EXPECT_EQ(j.Count("A.Start"), 1);
  EXPECT_LT(j.IndexOf("A.Start"), j.IndexOf("A.Update"));
}

TEST_F(LifecycleTest, DeactivatedInsideAwakeSkipsOnEnable) {
  // The object is inactive by the time Awake returns, so OnEnable must look at the state again. As
  // it was never enabled, no OnDisable follows either.
  coretest::MakeRecorded(e, "A", nullptr, {{"Awake", [](Recorder& r) { r.gameObject()->SetActive(false); }}});
  EXPECT_EQ(j.lines, (Lines{"A.Awake"}));
  GameObject* go = e.Find("A");
  EXPECT_EQ(go, nullptr) << "Find only sees active objects";
}

TEST_F(LifecycleTest, ObjectDestroyingItselfInAwakeLeavesNothingBehind) {
  // The second copy of a singleton removes itself at creation.
  Ref<GameObject> copy;
  auto* first = coretest::MakeRecorded(e, "First");
  // Held in a Ref, which reads as empty once its object is destroyed. A plain pointer could not
  // show that.
  copy = e.CreateObject("Second");
  coretest::AddRecorder(copy.get(), "S", {{"Awake", [&](Recorder& r) { e.DestroyImmediate(r.gameObject()); }}});
  EXPECT_FALSE(copy) << "gone at once";
  // It was never enabled, so it is destroyed without an OnDisable.
  EXPECT_EQ(j.Of("S."), (Lines{"S.Awake", "S.OnDestroy"}));
  EXPECT_EQ(e.activeScene()->rootCount(), 1);
  // A frame run afterwards shows that the engine no longer tries to reach the removed object and
  // that First still gets its Update.
  e.Frame(coretest::kDt);
  EXPECT_EQ(j.Count("First.Update"), 1);
  EXPECT_TRUE(first->isActiveAndEnabled());
}

// Activation goes through the object's components while A removes itself from them. B then moves
// up into A's place, and a plain walk by index would step past it.
TEST_F(LifecycleTest, ComponentDestroyingItselfInAwakeDoesNotHideItsNeighbour) {
  GameObject* go = e.CreateObject("G");
  go->SetActive(false);
  coretest::AddRecorder(go, "A", {{"Awake", [&](Recorder& r) { e.DestroyImmediate(&r); }}});
  coretest::AddRecorder(go, "B");
  go->SetActive(true);
  EXPECT_EQ(j.lines, (Lines{"A.Awake", "A.OnDestroy", "B.Awake", "B.OnEnable"}));
  EXPECT_EQ(go->components().size(), 2u) << "transform and B";
}

// Here OnEnable has been entered, so OnDisable must run before OnDestroy. The frame afterwards
// shows that no Start is still waiting for the destroyed component.
TEST_F(LifecycleTest, ComponentDestroyingItselfInOnEnableGetsNoStart) {
  coretest::MakeRecorded(e, "A", nullptr, {{"OnEnable", [&](Recorder& r) { e.DestroyImmediate(&r); }}});
  e.Frame(0.02f);
  EXPECT_EQ(j.lines, (Lines{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, TemplatesNeverRunCallbacksAndInactiveCopiesWait) {
  auto tpl = std::make_unique<GameObject>(&e, "T");
  coretest::AddRecorder(tpl.get(), "T");
  auto* innerOff = new GameObject(&e, "Inner");
  coretest::AddRecorder(innerOff, "I");
  innerOff->SetActive(false);
  // Takes over ownership of the inner object, so the raw pointer must not be deleted here.
  tpl->AdoptChildInternal(std::unique_ptr<GameObject>(innerOff));
  // Instantiate copies this flag, so the copy starts out inactive and its Awake waits for
  // SetActive.
  tpl->SetActive(false);
  EXPECT_TRUE(tpl->isTemplate());
  EXPECT_TRUE(j.lines.empty()) << "a template is never awoken\n" << j.Dump();

  GameObject* copy = e.Instantiate(tpl.get());
  EXPECT_FALSE(copy->activeSelf()) << "the copy keeps the template's active flag";
  EXPECT_TRUE(j.lines.empty()) << "an inactive copy gets no Awake\n" << j.Dump();
  e.Frame(0.01f);
  copy->SetActive(true);
  EXPECT_EQ(j.lines, (Lines{"T.Awake", "T.OnEnable"})) << "the inner object stays inactive";
  e.Frame(0.01f);
  EXPECT_EQ(j.Count("T.Start"), 1);
  EXPECT_EQ(j.Count("I.Awake"), 0);
  // The copy's root is active by now, so Inner's own flag is all that was holding back its Awake.
  copy->transform()->Find("Inner")->gameObject()->SetActive(true);
  EXPECT_EQ(j.Count("I.Awake"), 1);
  // The template is still alive at this point and shares the name "T", so a count of 1 shows that
  // it got no OnDestroy.
  e.Shutdown();
  EXPECT_EQ(j.Count("T.OnDestroy"), 1) << "only the copy is destroyed with the scene";
}

TEST_F(LifecycleTest, UpdateOrderIsCreationOrderAndSkipsDisabled) {
  NoFixedSteps();
  auto* a = coretest::MakeRecorded(e, "A");
  coretest::MakeRecorded(e, "B");
  auto* c = coretest::MakeRecorded(e, "C");
  // Gets every Start out of the way, leaving only per-frame lines to compare.
  e.Frame(0.01f);
  // Two ways to drop out of the frame: A's component is disabled, while C's whole object is made
  // inactive. B must be unaffected by either.
  a->SetEnabled(false);
  c->gameObject()->SetActive(false);
  j.Clear();
  e.Frame(0.01f);
  EXPECT_EQ(j.lines, (Lines{"B.Update", "B.LateUpdate"}));
}

// Per-frame hooks reached through a base class, and types with none (left out of the frame's walk).
struct Ticker : Component {
  // Has to be set before the first frame, since Update writes through it without a check.
  int* ticks = nullptr;
  void Update() override { ++*ticks; }
};
// Declares no hook of its own, so the check for per-frame hooks has to notice the Update it
// inherits.
struct InheritedTicker : Ticker {};
struct FixedOnly : Component {
  int* ticks = nullptr;

 protected:
  // Protected, so the hook has to be found even where outside code could not call it on this type.
  void FixedUpdate() override { ++*ticks; }
};
struct Quiet : Component {};

TEST_F(LifecycleTest, PerFrameHooksAreCalledWhereverTheyAreDeclaredAndQuietTypesCostNothing) {
  // Checked while compiling: the answer depends on the type alone, so it is known before any
  // component exists.
  static_assert(!OverridesPerFrameInternal<Quiet>() && !OverridesPerFrameInternal<Transform>());
  static_assert(OverridesPerFrameInternal<InheritedTicker>() && OverridesPerFrameInternal<FixedOnly>());
  int inherited = 0, fixed = 0;
  GameObject* g = e.CreateObject("G");
  g->AddComponent<InheritedTicker>()->ticks = &inherited;
  // Fills the object with types that have no hooks, placed between the two that do, so leaving
  // them out must not lose the component that comes after.
  for (int i = 0; i < 50; ++i) g->AddComponent<Quiet>();
  g->AddComponent<FixedOnly>()->ticks = &fixed;
  // One step per frame of the same length. Rounding in the summed times can push the third step
  // past the last frame, so at least 2 is accepted.
  e.clock().fixedDeltaTime = 0.01f;
  e.RunFrames(3, 0.01f);
  EXPECT_EQ(inherited, 3) << "an Update from a base class runs every frame";
  EXPECT_GE(fixed, 2) << "a protected FixedUpdate override runs every fixed step";
}

}  // namespace
