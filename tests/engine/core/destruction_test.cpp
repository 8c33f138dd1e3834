// Deferred, immediate and delayed destruction; weak references; destruction from inside callbacks.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "recorder.hpp"

using namespace engine;
using coretest::Recorder;
using Lines = std::vector<std::string>;

namespace {

struct DestructionTest : coretest::JournalTest {
  // Without fixed steps the exact journals below hold no FixedUpdate lines, whatever frame time a
  // test uses.
  DestructionTest() { NoFixedSteps(); }
};

TEST_F(DestructionTest, DeferredDestroyKeepsTheObjectInTheHierarchyUntilTheEndOfTheFrame) {
  // The last argument, false, keeps Update and LateUpdate lines out of the journal. Handlers for
  // those callbacks still run, as the Killer below shows.
  auto* parent = coretest::MakeRecorded(e, "P", nullptr, {}, false);
  // The starting values differ from the expected ones or are harmless, and -1 would reveal a
  // LateUpdate handler that never ran.
  int childCountSeenLate = -1;
  bool destroyedSeenLate = false;
  // Held as a weak reference because a raw pointer could not be tested once the object is freed.
  Ref<GameObject> child = coretest::MakeRecorded(e, "C", parent->transform(), {}, false)->gameObject();
  // Update comes before LateUpdate in a frame, so the second handler looks at the child after its
  // destruction was requested but before it is carried out.
  coretest::MakeRecorded(e, "Killer", nullptr,
                         {{"Update", [&](Recorder&) { e.Destroy(child.get()); }},
                          {"LateUpdate",
                           [&](Recorder&) {
                             childCountSeenLate = parent->transform()->childCount();
                             destroyedSeenLate = !child;
                           }}},
                         false);
  e.Frame(coretest::kDt);
  EXPECT_EQ(childCountSeenLate, 1) << "still counted as a child for the rest of the frame";
  EXPECT_FALSE(destroyedSeenLate) << "references stay valid until the end of the frame";
  EXPECT_FALSE(child) << "gone after the frame";
  EXPECT_EQ(parent->transform()->childCount(), 0);
  EXPECT_EQ(j.Of("C."), (Lines{"C.Awake", "C.OnEnable", "C.Start", "C.OnDisable", "C.OnDestroy"}));
}

TEST_F(DestructionTest, DeferredDestroyedComponentStillRunsThisFrame) {
  auto* victim = coretest::MakeRecorded(e, "V");
  coretest::MakeRecorded(e, "K", nullptr,
                         {{"Update",
                           [&](Recorder& r) {
                             r.on.erase("Update");
                             e.Destroy(victim);
                           }}},
                         false);
  e.Frame(coretest::kDt);
  // V.LateUpdate is the line that matters: it comes after K's Update asked for the destruction.
  // OnDisable and OnDestroy follow only at the end of the frame.
  EXPECT_EQ(j.Of("V."),
            (Lines{"V.Awake", "V.OnEnable", "V.Start", "V.Update", "V.LateUpdate", "V.OnDisable", "V.OnDestroy"}));
}

TEST_F(DestructionTest, ImmediateDestroyRemovesAtOnce) {
  auto* parent = coretest::MakeRecorded(e, "P", nullptr, {}, false);
  auto* child = coretest::MakeRecorded(e, "C", parent->transform(), {}, false);
  Ref<Recorder> childRef = child;
  Ref<GameObject> grandchild = e.CreateObject("G", child->transform());
  e.DestroyImmediate(child->gameObject());
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(grandchild) << "the subtree goes with it";
  EXPECT_EQ(parent->transform()->childCount(), 0);
  // There is no C.Start because no frame ran between creation and destruction.
  EXPECT_EQ(j.Of("C."), (Lines{"C.Awake", "C.OnEnable", "C.OnDisable", "C.OnDestroy"}));
}

TEST_F(DestructionTest, DestroyingASubtreeDisablesAllBeforeDestroyingAny) {
  auto* p = coretest::MakeRecorded(e, "P", nullptr, {}, false);
  coretest::MakeRecorded(e, "C", p->transform(), {}, false);
  e.Frame(coretest::kDt);
  // The first frame gets Awake, OnEnable and Start out of the way, so the journal holds nothing
  // but the teardown.
  j.Clear();
  e.Destroy(p->gameObject());
  e.Frame(coretest::kDt);
  // Teardown goes over the tree twice, parent first each time. When the first OnDestroy runs,
  // nothing in the subtree is enabled any more.
  EXPECT_EQ(j.lines, (Lines{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
}

TEST_F(DestructionTest, DelayedDestroyCountsGameTime) {
  Ref<Recorder> r = coretest::MakeRecorded(e, "R", nullptr, {}, false);
  // The delay is measured in scaled time: 4 * 0.02 = 0.08 s, then ten frames at scale 0 add
  // nothing, and one more frame brings the total to 0.1 s.
  e.Destroy(r->gameObject(), 0.1f);
  e.RunFrames(4, 0.02f);
  EXPECT_TRUE(r) << "0.08 s of 0.1";
  e.clock().timeScale = 0;
  e.RunFrames(10, 0.02f);
  EXPECT_TRUE(r) << "game time stands still at time scale 0";
  e.clock().timeScale = 1;
  e.RunFrames(1, 0.02f);
  EXPECT_FALSE(r) << "0.1 s of game time reached";
}

TEST_F(DestructionTest, DestroyingAComponentLeavesItsObject) {
  auto* r = coretest::MakeRecorded(e, "R", nullptr, {}, false);
  // Fetched now because r is no longer valid after the frame, while the object lives on.
  GameObject* go = r->gameObject();
  e.Destroy(r);
  EXPECT_EQ(go->GetComponent<Recorder>(), r) << "still there until the end of the frame";
  e.Frame(coretest::kDt);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(e.activeScene()->rootCount(), 1);
  EXPECT_EQ(j.Count("R.OnDestroy"), 1);
}

TEST_F(DestructionTest, DestroyTwiceCallsOnDestroyOnce) {
  auto* r = coretest::MakeRecorded(e, "R", nullptr, {}, false);
  GameObject* go = r->gameObject();
  // Four requests lead to the same component: two for its object, one for itself and one delayed.
  // Whichever is carried out first does the work, and the others must find nothing left to do.
  e.Destroy(go);
  e.Destroy(go);
  e.Destroy(r);
  e.Destroy(go, 0.01f);
  e.RunFrames(3, coretest::kDt);
  EXPECT_EQ(j.Count("R.OnDestroy"), 1);
}

TEST_F(DestructionTest, NeverAwokenComponentsGetNoOnDestroy) {
  GameObject* go = e.CreateObject("G");
  // Deactivated before the recorder is added, so Awake never runs. OnDestroy is paired with Awake,
  // and the empty journal shows that OnEnable and OnDisable stay out as well.
  go->SetActive(false);
  coretest::AddRecorder(go, "R");
  e.DestroyImmediate(go);
  EXPECT_TRUE(j.lines.empty()) << j.Dump();
}

TEST_F(DestructionTest, TransformsAndTemplatesRefuseDestruction) {
  LogCapture log;
  GameObject* go = e.CreateObject("G");
  e.Destroy(go->transform());
  e.DestroyImmediate(go->transform());
  // Built directly and not through CreateObject, so it belongs to no scene and the unique_ptr owns
  // it. If the engine destroyed it too, it would be freed twice.
  auto tpl = std::make_unique<GameObject>(&e, "T");
  e.DestroyImmediate(tpl.get());
  e.Frame(coretest::kDt);
  EXPECT_EQ(go->transform()->gameObject(), go);
  EXPECT_EQ(e.activeScene()->rootCount(), 1);
  // One message for each of the two calls, deferred and immediate.
  EXPECT_EQ(log.Count("a transform cannot be destroyed"), 2);
  EXPECT_TRUE(log.Contains("'T' is a template"));
}

TEST_F(DestructionTest, ComponentDestroyingItsOwnObjectImmediatelyDuringUpdate) {
  auto* a = coretest::MakeRecorded(e, "A", nullptr, {}, false);
  // A leaves the scene while its own Update is still on the stack. The update loop has to survive
  // that and go on to B.
  a->on["Update"] = [&](Recorder& r) { e.DestroyImmediate(r.gameObject()); };
  coretest::MakeRecorded(e, "B");
  e.Frame(coretest::kDt);
  EXPECT_EQ(j.Count("B.Update"), 1) << "the others still run";
  EXPECT_EQ(j.Count("A.OnDestroy"), 1);
  EXPECT_EQ(e.activeScene()->rootCount(), 1);
}

TEST_F(DestructionTest, DestroyingAnAncestorFromOnDestroyIsSafe) {
  // A child tearing its parent down while it is being destroyed itself: each component gets one
  // OnDestroy and nothing is freed under a running callback.
  auto* p = coretest::MakeRecorded(e, "P", nullptr, {}, false);
  auto* c = coretest::MakeRecorded(e, "C", p->transform(), {}, false);
  // Inside OnDestroy the child is still attached, so parent() can be followed. Destroying the
  // parent comes round to C again through the subtree, and C must not be called a second time.
  c->on["OnDestroy"] = [&](Recorder& r) { e.DestroyImmediate(r.transform()->parent()->gameObject()); };
  Ref<GameObject> parent = p->gameObject();
  e.DestroyImmediate(c->gameObject());
  EXPECT_FALSE(parent);
  EXPECT_EQ(j.Count("C.OnDestroy"), 1) << j.Dump();
  EXPECT_EQ(j.Count("P.OnDestroy"), 1) << j.Dump();
  EXPECT_EQ(e.activeScene()->rootCount(), 0);
}

TEST_F(DestructionTest, ComponentDestroyingItsObjectFromOnDestroyIsSafe) {
  auto* a = coretest::MakeRecorded(e, "A", nullptr, {}, false);
  coretest::AddRecorder(a->gameObject(), "B");
  a->on["OnDestroy"] = [&](Recorder& r) { e.DestroyImmediate(r.gameObject()); };
  // Only the component is destroyed here. Its callback widens that to the whole object, which is
  // how B comes to be destroyed as well.
  e.DestroyImmediate(a);
  EXPECT_EQ(j.Count("A.OnDestroy"), 1) << j.Dump();
  EXPECT_EQ(j.Count("B.OnDestroy"), 1) << j.Dump();
  EXPECT_EQ(e.activeScene()->rootCount(), 0);
}

TEST_F(DestructionTest, UnloadingTheSceneFromOnDestroyDuringShutdownIsSafe) {
  auto* a = coretest::MakeRecorded(e, "A", nullptr, {}, false);
  coretest::MakeRecorded(e, "B", nullptr, {}, false);
  Scene* s = e.activeScene();
  a->on["OnDestroy"] = [&, s](Recorder&) { e.UnloadSceneNow(s); };
  // This call names A's object alone; B gets its OnDestroy from the scene unload that A's handler
  // starts. A belongs to that scene too and is met again halfway through its own destruction.
  e.DestroyImmediate(a->gameObject());
  EXPECT_EQ(j.Count("A.OnDestroy"), 1);
  EXPECT_EQ(j.Count("B.OnDestroy"), 1);
  EXPECT_EQ(e.GetSceneByName("Main"), nullptr);
}

TEST_F(DestructionTest, WeakReferencesToEverythingInADestroyedTreeReadEmpty) {
  // One reference to each kind: object, transform, component base and concrete component. All have
  // to turn empty together.
  auto* r = coretest::MakeRecorded(e, "R", nullptr, {}, false);
  Ref<GameObject> go = r->gameObject();
  Ref<Transform> t = r->transform();
  Ref<Component> c = r;
  Ref<Recorder> typed = r;
  EXPECT_TRUE(go && t && c && typed);
  e.Destroy(go.get());
  EXPECT_TRUE(go && t && c && typed) << "deferred";
  e.Frame(coretest::kDt);
  EXPECT_FALSE(go);
  EXPECT_FALSE(t);
  EXPECT_FALSE(c);
  EXPECT_FALSE(typed);
  EXPECT_EQ(go.get(), nullptr);
  EXPECT_TRUE(go == nullptr);
}

TEST_F(DestructionTest, ObjectsCreatedInOnDestroyDuringUnloadAreCleanedUp) {
  // Spawning an effect when destroyed is common; during scene unload that spawn must not survive.
  auto* a = coretest::MakeRecorded(e, "A", nullptr, {}, false);
  a->on["OnDestroy"] = [&](Recorder&) { coretest::MakeRecorded(e, "Puff", nullptr, {}, false); };
  // Shut down explicitly so that the journal can still be read afterwards. A's handler adds Puff
  // to a scene already being torn down; Puff awakes at once, so it is owed an OnDestroy.
  e.Shutdown();
  EXPECT_EQ(j.Count("Puff.Awake"), 1);
  EXPECT_EQ(j.Count("Puff.OnDestroy"), 1);
}

TEST_F(DestructionTest, ManyDeferredDestructionsInOneFrameKeepOrderAndTheSurvivors) {
  auto* p = coretest::MakeRecorded(e, "P", nullptr, {}, false);
  std::vector<Recorder*> kids;
  for (const char* n : {"a", "b", "c", "d", "e"})
    kids.push_back(coretest::MakeRecorded(e, n, p->transform(), {}, false));
  std::vector<Recorder*> roots;
  for (const char* n : {"r1", "r2", "r3"}) roots.push_back(coretest::MakeRecorded(e, n, nullptr, {}, false));
  e.Frame(coretest::kDt);
  j.Clear();
  // The requests are made out of sibling order on purpose, so that request order and hierarchy
  // order give different results.
  e.Destroy(kids[3]->gameObject());
  e.Destroy(kids[0]->gameObject());
  e.Destroy(roots[1]->gameObject());
  e.Destroy(kids[2]->gameObject());
  e.Destroy(p->gameObject());  // and the parent of them all, after its children
  e.Destroy(roots[0]->gameObject());
  e.Frame(coretest::kDt);
  // OnDisable lines are left out and each name is cut at the dot, so "d.OnDestroy" becomes "d".
  Lines destroyed;
  for (auto& l : j.lines)
    if (l.find(".OnDestroy") != std::string::npos) destroyed.push_back(l.substr(0, l.find('.')));
  // d, a, r2 and c go first as requested. When P's turn comes only b and e are left below it,
  // giving P, b, e, and r1 was asked for last.
  EXPECT_EQ(destroyed, (Lines{"d", "a", "r2", "c", "P", "b", "e", "r1"})) << "request order; a parent takes the rest";
  auto remaining = e.activeScene()->GetRootGameObjects();
  ASSERT_EQ(remaining.size(), 1u);
  EXPECT_EQ(remaining[0]->name, "r3");
}

}  // namespace
