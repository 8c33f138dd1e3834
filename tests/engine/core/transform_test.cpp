// Transforms in a hierarchy (poses, re-parenting, sibling order, point and direction transforms) and
// the component queries that walk it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "recorder.hpp"

using namespace engine;
using coretest::Recorder;

namespace {

::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  // Measures the straight-line distance between the two points, so the errors of all three axes
  // share one tolerance. A NaN in either vector makes the comparison false and so counts as a
  // mismatch.
  if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// gtest builds a new fixture for each test, so a test starts with its own engine and one scene,
// which is already the active one.
struct TransformTest : ::testing::Test {
  Engine e;
  TransformTest() { e.CreateScene("Main"); }
};

TEST_F(TransformTest, WorldPoseComposesParentsPositionRotationAndScale) {
  Transform* p = e.CreateObject("P")->transform();
  p->SetLocalPosition({10, 0, 0});
  p->SetLocalEulerAngles({0, 90, 0});
  p->SetLocalScale({2, 2, 2});
  Transform* c = e.CreateObject("C", p)->transform();
  c->SetLocalPosition({0, 0, 1});
  // The parent's steps apply in the order scale, rotate, move: (0, 0, 1) doubles to (0, 0, 2), a
  // yaw of 90 turns +z into +x giving (2, 0, 0), and adding (10, 0, 0) gives (12, 0, 0).
  EXPECT_TRUE(Near(c->position(), {12, 0, 0})) << "scaled, turned to the right, moved";
  EXPECT_NEAR(c->eulerAngles().y, 90, 1e-3f);
  EXPECT_TRUE(Near(c->lossyScale(), {2, 2, 2}));
  EXPECT_TRUE(Near(c->forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(c->right(), {0, 0, -1}));
  EXPECT_TRUE(Near(c->up(), {0, 1, 0}));

  p->SetLocalPosition({0, 0, 0});  // moving the parent moves the child
  EXPECT_TRUE(Near(c->position(), {2, 0, 0}));

  c->SetPosition({0, 4, 0});
  EXPECT_TRUE(Near(c->position(), {0, 4, 0}));
  EXPECT_TRUE(Near(c->localPosition(), {0, 2, 0}));
  c->SetRotation(math::Euler({0, 0, 0}));
  // To face world yaw 0 under a parent turned by 90, the local yaw has to be -90, which the Euler
  // getter reports as 270. A check against -90 would fail.
  EXPECT_TRUE(Near(c->localEulerAngles(), {0, 270, 0}, 1e-3f));
}

TEST_F(TransformTest, PointDirectionAndVectorTransformsInvertEachOther) {
  Transform* t = e.CreateObject("T")->transform();
  t->SetPosition({1, 2, 3});
  t->SetEulerAngles({0, 90, 0});
  t->SetLocalScale({2, 1, 1});
  EXPECT_TRUE(Near(t->TransformPoint({1, 0, 0}), {1, 2, 1})) << "local x (scaled by 2) points back";
  EXPECT_TRUE(Near(t->TransformDirection({1, 0, 0}), {0, 0, -1})) << "directions ignore scale";
  EXPECT_TRUE(Near(t->TransformVector({1, 0, 0}), {0, 0, -2})) << "vectors keep scale";
  // The uneven scale of 2, 1, 1 makes the round trips depend on the order of steps: the inverse
  // has to undo the rotation before it divides by the scale.
  const Vec3 samples[] = {{0, 0, 0}, {1, -2, 5}, {-3, 0.5f, 2}};
  for (const Vec3& v : samples) {
    EXPECT_TRUE(Near(t->InverseTransformPoint(t->TransformPoint(v)), v));
    EXPECT_TRUE(Near(t->InverseTransformDirection(t->TransformDirection(v)), v));
    EXPECT_TRUE(Near(t->InverseTransformVector(t->TransformVector(v)), v));
  }
}

TEST_F(TransformTest, ReparentingKeepsOrResetsTheWorldPose) {
  Transform* a = e.CreateObject("A")->transform();
  a->SetPosition({5, 0, 0});
  a->SetEulerAngles({0, 180, 0});
  a->SetLocalScale({2, 2, 2});
  Transform* c = e.CreateObject("C")->transform();
  c->SetPosition({1, 1, 1});
  c->SetEulerAngles({0, 45, 0});

  c->SetParent(a);  // keeps the world pose by default
  EXPECT_EQ(c->parent(), a);
  EXPECT_TRUE(Near(c->position(), {1, 1, 1}));
  EXPECT_NEAR(c->eulerAngles().y, 45, 1e-3f);
  EXPECT_TRUE(Near(c->lossyScale(), {1, 1, 1}));
  // Worked back through the parent: (1, 1, 1) minus (5, 0, 0) is (-4, 1, 1), undoing the half turn
  // gives (4, 1, -1), and dividing by scale 2 gives (2, 0.5, -0.5).
  EXPECT_TRUE(Near(c->localPosition(), {2, 0.5f, -0.5f}));

  Vec3 local = c->localPosition();
  c->SetParent(nullptr, false);  // keeps the local values instead
  EXPECT_EQ(c->parent(), nullptr);
  EXPECT_TRUE(Near(c->position(), local));
  EXPECT_EQ(c->gameObject()->scene(), e.activeScene());

  // The same local values under the same parent have to give the old world position again, so the
  // detour as a root lost nothing.
  c->SetParent(a, false);
  EXPECT_TRUE(Near(c->localPosition(), local));
  EXPECT_TRUE(Near(c->position(), {1, 1, 1}));
}

TEST_F(TransformTest, ReparentingRefusesCyclesAndTemplateMixing) {
  LogCapture log;
  Transform* a = e.CreateObject("A")->transform();
  Transform* b = e.CreateObject("B", a)->transform();
  // B is already below A, so this would close a loop. The refused call leaves the hierarchy as it
  // was and logs a message.
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  a->SetParent(a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_TRUE(log.Contains("own descendant"));

  // Built directly rather than through CreateObject, so it belongs to no scene, and the test's
  // unique_ptr owns it.
  auto tpl = std::make_unique<GameObject>(&e, "Tpl");
  auto* inner = new GameObject(&e, "Inner");
  tpl->AdoptChildInternal(std::unique_ptr<GameObject>(inner));
  inner->transform()->SetParent(nullptr);
  EXPECT_EQ(inner->transform()->parent(), tpl->transform()) << "a template part has no scene to become a root of";
  b->SetParent(tpl->transform());
  EXPECT_EQ(b->parent(), a);
  // Both directions are refused, once each: a template part leaving for the scene and a scene
  // object entering the template.
  EXPECT_EQ(log.Count("between a template and a scene"), 2);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisablesAndBackEnables) {
  coretest::Journal j;
  coretest::Sink sink(j);
  GameObject* off = e.CreateObject("Off");
  off->SetActive(false);
  auto* r = coretest::MakeRecorded(e, "R");
  r->transform()->SetParent(off->transform());
  r->transform()->SetParent(nullptr);
  // Awake stays at one call, because moving between active and inactive parents switches the
  // component off and on without creating it again. Both switches happen inside SetParent, with no
  // frame in between.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"R.Awake", "R.OnEnable", "R.OnDisable", "R.OnEnable"}));
}

TEST_F(TransformTest, ReparentingAcrossScenesMovesTheSubtree) {
  Scene* main = e.activeScene();
  Scene* other = e.CreateScene("Other");
  // CreateObject places new roots in the active scene, so this switch decides that Host lives in
  // Other. It is switched back before Mover is made.
  e.SetActiveScene(other);
  Transform* host = e.CreateObject("Host")->transform();
  e.SetActiveScene(main);
  Transform* mover = e.CreateObject("Mover")->transform();
  Transform* kid = e.CreateObject("Kid", mover)->transform();
  mover->SetParent(host);
  EXPECT_EQ(mover->gameObject()->scene(), other);
  EXPECT_EQ(kid->gameObject()->scene(), other);
  EXPECT_EQ(main->rootCount(), 0);
}

TEST_F(TransformTest, SiblingOrderAndChildLookup) {
  Transform* p = e.CreateObject("P")->transform();
  Transform* a = e.CreateObject("a", p)->transform();
  Transform* b = e.CreateObject("b", p)->transform();
  Transform* c = e.CreateObject("c", p)->transform();
  e.CreateObject("deep", b);
  auto names = [&] {
    std::string s;
    for (int i = 0; i < p->childCount(); ++i) s += p->GetChild(i)->name();
    return s;
  };
  EXPECT_EQ(names(), "abc");
  c->SetAsFirstSibling();
  EXPECT_EQ(names(), "cab");
  c->SetAsLastSibling();
  EXPECT_EQ(names(), "abc");
  // The index is the place the child ends up at: taking `a` out of "abc" leaves "bc", and putting
  // it in at 1 gives "bac".
  a->SetSiblingIndex(1);
  EXPECT_EQ(names(), "bac");
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  b->SetSiblingIndex(99);
  EXPECT_EQ(names(), "acb") << "out-of-range indexes clamp";

  EXPECT_EQ(p->Find("b/deep")->name(), "deep");
  EXPECT_EQ(p->Find("deep"), nullptr) << "paths go one level at a time";
  EXPECT_EQ(p->Find("b/missing"), nullptr);
  EXPECT_TRUE(b->Find("deep")->IsChildOf(p));
  EXPECT_FALSE(p->IsChildOf(b));
  EXPECT_EQ(b->Find("deep")->root(), p);

  LogCapture log;
  EXPECT_EQ(p->GetChild(3), nullptr);
  EXPECT_TRUE(log.Contains("out of range"));

  Transform* r2 = e.CreateObject("R2")->transform();
  r2->SetAsFirstSibling();
  EXPECT_EQ(e.activeScene()->GetRootGameObjects().front()->name, "R2") << "roots have a sibling order too";
}

TEST_F(TransformTest, LookAtTranslateAndRotate) {
  Transform* t = e.CreateObject("T")->transform();
  t->SetPosition({1, 0, 1});
  t->LookAt({1, 0, 5});
  EXPECT_TRUE(Near(t->forward(), {0, 0, 1}));
  t->LookAt({5, 0, 1});
  EXPECT_TRUE(Near(t->forward(), {1, 0, 0}));
  EXPECT_NEAR(t->eulerAngles().y, 90, 1e-3f);
  t->LookAt({1, -3, 1 + 3});
  EXPECT_NEAR(t->eulerAngles().x, 45, 1e-3f) << "looking down is positive pitch";
  t->LookAt(t->position());  // no direction: unchanged
  EXPECT_NEAR(t->eulerAngles().x, 45, 1e-3f);

  t->SetEulerAngles({0, 90, 0});
  t->SetPosition({0, 0, 0});
  t->Translate({0, 0, 2});  // local: along its forward, which is world +x
  EXPECT_TRUE(Near(t->position(), {2, 0, 0}));
  t->Translate({0, 0, 2}, true);
  EXPECT_TRUE(Near(t->position(), {2, 0, 2}));
  // The object stands upright here, so its own y axis and the world's are the same and 90 + 90
  // gives 180 either way. The rolled case below is what tells the two apart.
  t->Rotate({0, 90, 0});
  EXPECT_NEAR(t->eulerAngles().y, 180, 1e-3f);
  t->SetEulerAngles({0, 0, 90});
  t->Rotate({0, 90, 0}, false);  // about its own (rolled) up, which is world -x
  // Turning a quarter about world -x carries forward from +z to +y; about the world's up it would
  // have gone to +x.
  EXPECT_TRUE(Near(t->forward(), {0, 1, 0}));
}

TEST_F(TransformTest, WatchedTransformsReportPoseChangesOnce) {
  Transform* p = e.CreateObject("P")->transform();
  Transform* c = e.CreateObject("C", p)->transform();
  c->SetWatchedInternal(true);
  // Empties the list first, so that setting up and watching the child can't be mistaken for the
  // moves that follow.
  e.TakeChangedTransformsInternal();
  p->SetLocalPosition({1, 0, 0});
  p->SetLocalPosition({2, 0, 0});
  auto changed = e.TakeChangedTransformsInternal();
  ASSERT_EQ(changed.size(), 1u) << "a parent's move is a change of the watched child, reported once";
  EXPECT_EQ(changed[0].get(), c);
  EXPECT_TRUE(e.TakeChangedTransformsInternal().empty());
  std::uint64_t v = c->versionInternal();
  p->SetLocalScale({2, 2, 2});
  EXPECT_GT(c->versionInternal(), v);
}

TEST_F(TransformTest, AMoveReachesEveryDescendantOfWideAndDeepTrees) {
  // More children than a move keeps on its short list, each with children, under a deep chain.
  Transform* root = e.CreateObject("Root")->transform();
  // After the loop `deep` is the end of a chain of 300 objects. Just that last link goes into the
  // list, since it lies below all the others.
  Transform* deep = root;
  for (int i = 0; i < 300; ++i) deep = e.CreateObject("D", deep)->transform();
  std::vector<Transform*> all{deep};
  for (int i = 0; i < 100; ++i) {
    Transform* c = e.CreateObject("C", root)->transform();
    all.push_back(c);
    for (int j = 0; j < 3; ++j) all.push_back(e.CreateObject("G", c)->transform());
  }
  std::vector<std::uint64_t> before;
  // Taken once the whole tree stands, because attaching objects may itself raise versions. Entry i
  // belongs to all[i], 401 of them: the deep one plus 100 children with 3 each.
  for (Transform* t : all) before.push_back(t->versionInternal());
  root->SetLocalPosition({0, 5, 0});
  for (size_t i = 0; i < all.size(); ++i) {
    // An exact step of one catches both a descendant that was missed and one that was marked
    // twice.
    EXPECT_EQ(all[i]->versionInternal(), before[i] + 1) << "descendant " << i << " marked once";
    EXPECT_FLOAT_EQ(all[i]->position().y, 5) << "descendant " << i;
  }
}

// Component queries in the engine's order: scene load order, then depth-first, children in order.
struct QueryTest : ::testing::Test {
  Engine e;
  Scene* first = nullptr;
  Scene* second = nullptr;
  GameObject* r1 = nullptr;
  GameObject* r1a = nullptr;
  GameObject* r1b = nullptr;
  GameObject* r1a1 = nullptr;
  GameObject* r2 = nullptr;
  QueryTest() {
    first = e.CreateScene("First");
    second = e.CreateScene("Second");
    // Second is filled before First, so creation order and scene order disagree, and a query that
    // followed creation order would put r2 in front.
    e.SetActiveScene(second);
    r2 = e.CreateObject("r2");
    e.SetActiveScene(first);
    r1 = e.CreateObject("r1");
    r1a = e.CreateObject("r1a", r1->transform());
    r1a1 = e.CreateObject("r1a1", r1a->transform());
    r1b = e.CreateObject("r1b", r1->transform());
    for (GameObject* g : {r2, r1, r1a, r1a1, r1b}) coretest::AddRecorder(g, g->name);
    // Switching off r1a also takes its child r1a1 out of the default queries. Done last, so the
    // recorders are added while all objects are active.
    r1a->SetActive(false);
  }
  static std::string Names(const std::vector<Recorder*>& v) {
    std::string s;
    for (auto* r : v) s += r->Who() + " ";
    return s;
  }
};

TEST_F(QueryTest, FindObjectsOfTypeWalksScenesInLoadOrderThenDepthFirst) {
  EXPECT_EQ(Names(e.FindObjectsOfType<Recorder>()), "r1 r1b r2 ") << "inactive objects left out";
  EXPECT_EQ(Names(e.FindObjectsOfType<Recorder>(true)), "r1 r1a r1a1 r1b r2 ");
  EXPECT_EQ(e.FindObjectOfType<Recorder>()->Who(), "r1");
  EXPECT_EQ(e.Find("r1b"), r1b);
  EXPECT_EQ(e.Find("r1a1"), nullptr) << "Find sees active objects only";
  EXPECT_EQ(e.scenes(), (std::vector<Scene*>{first, second}));
}

TEST_F(QueryTest, ChildrenQueriesIncludeTheObjectItself) {
  EXPECT_EQ(r1->GetComponentInChildren<Recorder>()->Who(), "r1");
  EXPECT_EQ(Names(r1->GetComponentsInChildren<Recorder>()), "r1 r1b ");
  EXPECT_EQ(Names(r1->GetComponentsInChildren<Recorder>(true)), "r1 r1a r1a1 r1b ");
  EXPECT_EQ(r1a->GetComponentInChildren<Recorder>(), nullptr) << "an inactive object finds nothing unless asked";
  EXPECT_EQ(r1a->GetComponentInChildren<Recorder>(true)->Who(), "r1a");
}

TEST_F(QueryTest, ParentQueriesWalkUpFromTheObject) {
  EXPECT_EQ(Names(r1a1->GetComponentsInParent<Recorder>(true)), "r1a1 r1a r1 ");
  // r1a1 and r1a are both inactive and get skipped, but the walk goes on past them to reach r1.
  EXPECT_EQ(Names(r1a1->GetComponentsInParent<Recorder>()), "r1 ") << "by default only active objects are searched";
  EXPECT_EQ(r1b->GetComponentInParent<Recorder>()->Who(), "r1b");
  EXPECT_EQ(r1b->GetComponentInParent<Transform>(), r1b->transform());
  EXPECT_EQ(r1a1->GetComponentInParent<Recorder>(true)->Who(), "r1a1");
}

TEST_F(QueryTest, ComponentsBeingDestroyedAreNoLongerFound) {
  auto* extra = coretest::AddRecorder(r1, "extra");
  EXPECT_EQ(r1->GetComponents<Recorder>().size(), 2u);
  e.Destroy(extra);
  EXPECT_EQ(r1->GetComponents<Recorder>().size(), 2u) << "deferred: still there this frame";
  e.Frame(coretest::kDt);
  EXPECT_EQ(r1->GetComponents<Recorder>().size(), 1u);
}

TEST_F(QueryTest, RootObjectsKeepTheirOrder) {
  GameObject* late = e.CreateObject("late");
  auto roots = first->GetRootGameObjects();
  // Children aren't roots and r2 sits in the other scene, which leaves r1 and the new one.
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0], r1);
  EXPECT_EQ(roots[1], late);
}

}  // namespace
