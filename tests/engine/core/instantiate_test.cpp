// Instantiation: deep copies of templates and live objects with every serialized field copied and
// references inside the copied hierarchy pointing into the copy.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "recorder.hpp"

using namespace engine;
using coretest::Recorder;

namespace {

// The values skip from 0 to 3, so a copy that stored an enumerator's position instead of its value
// would give 1 for Angry and fail.
enum class Mood { Calm = 0, Angry = 3 };

/// One field of every kind the registry knows.
class Everything : public Component {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string text;
  Mood mood = Mood::Calm;
  Vec3 offset{0, 0, 0};
  Quat turn{1, 0, 0, 0};
  Color tint;
  std::vector<int> numbers;
  Ref<GameObject> target;
  Ref<Transform> pivot;
  Ref<Recorder> partner;
  std::vector<Ref<GameObject>> group;
  // Set to an object outside the copied hierarchy, the one case where the copy must keep the same
  // target as the source.
  Ref<GameObject> outside;
  // Left out of Reflect, so a copy keeps this default whatever the source holds.
  int notSerialized = 0;

  // Instantiate copies what is declared here. A member added to the class but not to this list
  // stays at its default in every copy.
  static void Reflect(TypeBuilder<Everything>& t) {
    t.Field("count", &Everything::count)
        .Field("speed", &Everything::speed)
        .Field("flag", &Everything::flag)
        .Field("text", &Everything::text)
        .Field("mood", &Everything::mood)
        .Field("offset", &Everything::offset)
        .Field("turn", &Everything::turn)
        .Field("tint", &Everything::tint)
        .Field("numbers", &Everything::numbers)
        .Field("target", &Everything::target)
        .Field("pivot", &Everything::pivot)
        .Field("partner", &Everything::partner)
        .Field("group", &Everything::group)
        .Field("outside", &Everything::outside);
  }
};

/// Derived type: base fields are inherited through TypeBuilder::Base.
class MoreThings : public Everything {
 public:
  int extra = 0;
  // Base brings in the fields declared by Everything. Without it only extra would be copied, and
  // count and target would stay at their defaults.
  static void Reflect(TypeBuilder<MoreThings>& t) { t.Base<Everything>().Field("extra", &MoreThings::extra); }
};

// Fixed steps are switched off so that the journals compared below hold no FixedUpdate lines.
struct InstantiateTest : coretest::JournalTest {
  InstantiateTest() { NoFixedSteps(); }
};

// The source is a small tree: Root holds A and B in that order, and A holds the inactive Off.
// Root's component refers to objects, a transform and another component within the tree, to Root
// itself, and to one object outside it, so each kind of reference is followed through the copy.
TEST_F(InstantiateTest, CopiesTheWholeHierarchyWithFieldsAndRemapsInnerReferences) {
  GameObject* external = e.CreateObject("External");
  GameObject* root = e.CreateObject("Root");
  root->tag = "Kid";
  root->layer = 5;
  GameObject* a = e.CreateObject("A", root->transform());
  GameObject* b = e.CreateObject("B", root->transform());
  GameObject* off = e.CreateObject("Off", a->transform());
  off->SetActive(false);
  a->transform()->SetLocalPosition({1, 2, 3});
  b->transform()->SetLocalEulerAngles({0, 90, 0});
  b->transform()->SetLocalScale({2, 2, 2});
  auto* partner = coretest::AddRecorder(b, "P");
  partner->value = 11;
  // Disabled before the copy is made, so the flag has to be in place on the new component before
  // its OnEnable would run.
  partner->SetEnabled(false);

  auto* src = root->AddComponent<Everything>();
  src->count = 7;
  src->speed = 2.5f;
  src->flag = true;
  src->text = "hello";
  src->mood = Mood::Angry;
  src->offset = {1, 0, -1};
  src->turn = math::Euler({10, 20, 30});
  src->tint = Color(0.1f, 0.2f, 0.3f, 0.4f);
  src->numbers = {3, 1, 4};
  src->target = a;
  src->pivot = b->transform();
  src->partner = partner;
  // The order differs from the sibling order and includes the root, so the list must be remapped
  // element by element, with its order kept.
  src->group = {b, a, root};
  src->outside = external;
  src->notSerialized = 99;
  // Drops what the original recorder logged during setup. Lines found later come from the copy,
  // which logs under the same name "P".
  j.Clear();

  GameObject* copy = e.Instantiate(root);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, root);
  EXPECT_EQ(copy->name, "Root");
  EXPECT_EQ(copy->tag, "Kid");
  EXPECT_EQ(copy->layer, 5);
  ASSERT_EQ(copy->transform()->childCount(), 2);
  GameObject* ca = copy->transform()->GetChild(0)->gameObject();
  GameObject* cb = copy->transform()->GetChild(1)->gameObject();
  EXPECT_EQ(ca->name, "A") << "sibling order kept";
  EXPECT_EQ(cb->name, "B");
  // The lookup goes through the transform because the child is inactive, and the engine's own Find
  // sees only active objects.
  GameObject* coff = ca->transform()->Find("Off")->gameObject();
  EXPECT_FALSE(coff->activeSelf());
  EXPECT_EQ(ca->transform()->localPosition(), Vec3(1, 2, 3));
  EXPECT_NEAR(cb->transform()->localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(cb->transform()->localScale(), Vec3(2, 2, 2));

  auto* c = copy->GetComponent<Everything>();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c, src);
  EXPECT_EQ(c->count, 7);
  EXPECT_EQ(c->speed, 2.5f);
  EXPECT_TRUE(c->flag);
  EXPECT_EQ(c->text, "hello");
  EXPECT_EQ(c->mood, Mood::Angry);
  EXPECT_EQ(c->offset, Vec3(1, 0, -1));
  EXPECT_EQ(c->turn, src->turn);
  EXPECT_EQ(c->tint, src->tint);
  EXPECT_EQ(c->numbers, (std::vector<int>{3, 1, 4}));
  // The source holds 99, so 0 shows that the copy was built fresh and then filled field by field,
  // not duplicated as a whole.
  EXPECT_EQ(c->notSerialized, 0) << "only declared fields are copied";

  EXPECT_EQ(c->target.get(), ca) << "object reference inside the copy points into the copy";
  EXPECT_EQ(c->pivot.get(), cb->transform()) << "transform reference remapped";
  auto* cp = cb->GetComponent<Recorder>();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(c->partner.get(), cp) << "component reference remapped";
  EXPECT_EQ(cp->value, 11);
  EXPECT_FALSE(cp->enabled()) << "enabled flags are copied";
  ASSERT_EQ(c->group.size(), 3u);
  EXPECT_EQ(c->group[0].get(), cb);
  EXPECT_EQ(c->group[1].get(), ca);
  EXPECT_EQ(c->group[2].get(), copy);
  EXPECT_EQ(c->outside.get(), external) << "references leaving the copied hierarchy stay as they were";
  EXPECT_EQ(src->target.get(), a) << "the original is untouched";

  EXPECT_EQ(j.lines, (std::vector<std::string>{"P.Awake"})) << "creation runs during the call; disabled: no OnEnable";
  // Awake has already run, so enabling brings only OnEnable now and leaves Start to the next
  // frame.
  cp->SetEnabled(true);
  e.Frame(coretest::kDt);
  EXPECT_EQ(j.Count("P.Start"), 1) << "first start comes with the next frame";
}

// The second copy is made from the first, so a field lost in either pass shows up. The target
// moves along each time: root refers to root, c1 to c1 and c2 to c2. A reference left behind at
// root or c1 would fail the last check.
TEST_F(InstantiateTest, CopyOfACopyAndOfADerivedTypeKeepInheritedFields) {
  GameObject* root = e.CreateObject("Root");
  auto* m = root->AddComponent<MoreThings>();
  m->count = 3;
  m->extra = 4;
  m->target = root;
  GameObject* c1 = e.Instantiate(root);
  GameObject* c2 = e.Instantiate(c1);
  auto* m2 = c2->GetComponent<MoreThings>();
  ASSERT_NE(m2, nullptr);
  EXPECT_EQ(m2->count, 3);
  EXPECT_EQ(m2->extra, 4);
  EXPECT_EQ(m2->target.get(), c2) << "self references follow the copy";
}

// The source's reference no longer leads to a live object when the copy is made. The copy must
// read as empty too, and not lead to the destroyed object.
TEST_F(InstantiateTest, ReferenceToADestroyedObjectCopiesAsEmpty) {
  GameObject* root = e.CreateObject("Root");
  GameObject* gone = e.CreateObject("Gone");
  auto* src = root->AddComponent<Everything>();
  src->outside = gone;
  e.DestroyImmediate(gone);
  GameObject* copy = e.Instantiate(root);
  EXPECT_FALSE(copy->GetComponent<Everything>()->outside);
}

// Where a copy lands: template or live object, with or without a parent.
TEST_F(InstantiateTest, PlacementOfTheCopy) {
  GameObject* holder = e.CreateObject("Holder");
  holder->transform()->SetPosition({10, 0, 0});
  // A yaw of 90 degrees turns local +Z into world +X, so the child's offset (0, 0, 1) becomes (1,
  // 0, 0) and is added to the holder's (10, 0, 0).
  holder->transform()->SetEulerAngles({0, 90, 0});
  GameObject* child = e.CreateObject("Child", holder->transform());
  child->transform()->SetLocalPosition({0, 0, 1});  // world (11, 0, 0)
  // Built directly instead of through CreateObject, so it is a template outside any scene, and
  // this pointer owns it. It must outlive the Instantiate calls that read it.
  auto tpl = std::make_unique<GameObject>(&e, "Tpl");
  tpl->transform()->SetLocalPosition({1, 2, 3});
  GameObject* newParent = e.CreateObject("NewParent");
  newParent->transform()->SetPosition({0, 5, 0});

  auto near = [](const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-4f; };
  // Without a parent, the copy needs the child's world pose as its own. Copying the local pose
  // would put it at (0, 0, 1) with no yaw.
  GameObject* loose = e.Instantiate(child);
  EXPECT_EQ(loose->transform()->parent(), nullptr);
  EXPECT_TRUE(near(loose->transform()->position(), {11, 0, 0})) << "a live object's copy lands where it is seen";
  EXPECT_NEAR(loose->transform()->eulerAngles().y, 90, 1e-3);

  GameObject* fromTpl = e.Instantiate(tpl.get());
  EXPECT_TRUE(near(fromTpl->transform()->position(), {1, 2, 3}));

  // The parent is at (0, 5, 0) and unrotated, so the local pose (1, 2, 3) ends up at (1, 7, 3) in
  // the world.
  GameObject* local = e.Instantiate(tpl.get(), newParent->transform());
  EXPECT_EQ(local->transform()->parent(), newParent->transform());
  EXPECT_TRUE(near(local->transform()->localPosition(), {1, 2, 3})) << "by default the pose is local to the parent";
  EXPECT_TRUE(near(local->transform()->position(), {1, 7, 3}));

  // To stay at world (11, 0, 0) under a parent at height 5, the copy's local position has to
  // become (11, -5, 0).
  GameObject* world = e.Instantiate(child, newParent->transform(), true);
  EXPECT_TRUE(near(world->transform()->position(), {11, 0, 0})) << "worldPositionStays keeps the world pose";

  // A pose passed in is a world pose even when a parent is given. Read as local, it would put the
  // copy at (4, 10, 6).
  GameObject* placed = e.Instantiate(tpl.get(), Vec3(4, 5, 6), math::Euler({0, 180, 0}), newParent->transform());
  EXPECT_TRUE(near(placed->transform()->position(), {4, 5, 6}));
  EXPECT_NEAR(placed->transform()->eulerAngles().y, 180, 1e-3);
  EXPECT_EQ(placed->scene(), e.activeScene());
}

TEST_F(InstantiateTest, CopiesOfLiveObjectsGetFreshLifecycles) {
  auto* r = coretest::MakeRecorded(e, "R", nullptr, {}, false);
  // Lets the original get its Start over with, so that a Start logged later can only belong to the
  // copy. Both recorders log as "R", and the count of 1 below therefore covers the two together.
  e.Frame(coretest::kDt);
  j.Clear();
  e.Instantiate(r->gameObject());
  EXPECT_EQ(j.lines, (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
  e.Frame(coretest::kDt);
  EXPECT_EQ(j.Count("R.Start"), 1) << "only the copy starts; the original started long ago";
}

TEST_F(InstantiateTest, NullOriginalIsAnErrorNotACrash) {
  // Must exist before the call, since it can only hold messages logged during its lifetime.
  LogCapture log;
  EXPECT_EQ(e.Instantiate(nullptr), nullptr);
  EXPECT_TRUE(log.Contains("original is null"));
}

TEST_F(InstantiateTest, InstanceIdsAreStableAndNeverShared) {
  GameObject* root = e.CreateObject("Root");
  auto* rec = coretest::AddRecorder(root, "R");
  // Taken once and compared again after the object has moved and been switched off and on, none of
  // which may change it.
  const std::uint64_t id = root->instanceId();
  EXPECT_NE(id, 0u) << "0 is kept for 'no object'";
  EXPECT_NE(rec->instanceId(), id) << "a component has an id of its own";
  root->transform()->SetPosition({1, 2, 3});
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(root->instanceId(), id) << "the id lasts as long as the object";
  GameObject* copy = e.Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->instanceId(), id) << "a copy is a new object";
  e.DestroyImmediate(root);
  // Created after root is destroyed, which is when a reused id would turn up. Being greater than
  // the copy's id also shows that ids keep rising.
  GameObject* later = e.CreateObject("Later");
  EXPECT_GT(later->instanceId(), copy->instanceId()) << "ids of destroyed objects are not reused";
}

}  // namespace

// The types this file's scenes and controllers name; called by the test program's main.
void RegisterInstantiateTestTypes() {
  engine::ComponentRegistry::Register<Everything>("CoreTestEverything");
}
