// Component lookups by type: exact types, bases, interfaces, and the is-a answers kept per type.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"

namespace {
struct Base : engine::Component {};
struct Derived : Base {};
struct Other : engine::Component {};
struct Iface {
  virtual ~Iface() = default;
};
struct WithIface : engine::Component, Iface {};
}  // namespace

TEST(GetComponent, MatchesExactTypesBasesAndInterfacesButNeverASubclassForItsBase) {
  engine::Engine e;
  e.CreateScene("Main");
  auto* a = e.CreateObject("A");
  auto* other = a->AddComponent<Other>();
  auto* derived = a->AddComponent<Derived>();
  auto* withIface = a->AddComponent<WithIface>();
  auto* b = e.CreateObject("B");
  auto* base = b->AddComponent<Base>();

  // Asked twice each, so answers kept from the first ask are checked too.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(a->GetComponent<Other>(), other);
    EXPECT_EQ(a->GetComponent<Derived>(), derived);
    EXPECT_EQ(a->GetComponent<Base>(), derived);
    EXPECT_EQ(a->GetComponent<Iface>(), static_cast<Iface*>(withIface));
    EXPECT_EQ(a->GetComponent<WithIface>(), withIface);
    EXPECT_EQ(b->GetComponent<Base>(), base);
    EXPECT_EQ(b->GetComponent<Derived>(), nullptr);
    EXPECT_EQ(b->GetComponent<Other>(), nullptr);
    EXPECT_EQ(a->GetComponent<engine::Transform>(), a->transform());
    EXPECT_EQ(a->GetComponents<engine::Component>().size(), 4u);  // the transform too
  }

  auto* second = a->AddComponent<Base>();
  EXPECT_EQ(a->GetComponents<Base>(), (std::vector<Base*>{derived, second}));
  e.Destroy(derived);
  e.RunFrames(1, 0.016f);
  EXPECT_EQ(a->GetComponent<Base>(), second);
  EXPECT_EQ(a->GetComponent<Derived>(), nullptr);
}

namespace {
// What a search of every scene finds: scenes in load order, each root's tree depth-first.
template <class T>
std::vector<T*> WalkEveryScene(engine::Engine& e, bool includeInactive) {
  std::vector<T*> out;
  for (engine::Scene* s : e.scenes())
    for (engine::GameObject* r : s->GetRootGameObjects())
      for (T* c : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
  return out;
}
}  // namespace

// Finding every component of a type reads lists kept by type; a seeded run of changes to the tree
// (moves, reordering, (de)activation, additions, destructions, a scene unloaded) checks its answers
// against a search of every scene after each change, below and above the length it sorts itself.
TEST(FindObjectsOfType, AgreesWithASearchOfEverySceneAsTheTreeChanges) {
  for (int objects : {24, 160}) {
    engine::Engine e;
    engine::Scene* scenes[2] = {e.CreateScene("One"), e.CreateScene("Two")};
    std::mt19937 rng(static_cast<unsigned>(objects));
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<engine::Ref<engine::GameObject>> all;
    auto live = [&] {
      std::vector<engine::GameObject*> out;
      for (auto& r : all)
        if (r) out.push_back(r.get());
      return out;
    };
    for (int i = 0; i < objects; ++i) {
      e.SetActiveScene(scenes[pick(2)]);
      auto alive = live();
      engine::Transform* parent =
          alive.empty() || pick(3) == 0 ? nullptr : alive[pick(static_cast<int>(alive.size()))]->transform();
      if (parent && parent->gameObject()->scene() != e.activeScene()) parent = nullptr;
      engine::GameObject* go = e.CreateObject("o" + std::to_string(i), parent);
      if (pick(2)) go->AddComponent<Base>();
      if (pick(3) == 0) go->AddComponent<Derived>();
      if (pick(4) == 0) go->AddComponent<Other>();
      all.emplace_back(go);
    }
    for (int step = 0; step < 120; ++step) {
      auto alive = live();
      if (alive.empty()) break;
      engine::GameObject* go = alive[pick(static_cast<int>(alive.size()))];
      engine::GameObject* to = alive[pick(static_cast<int>(alive.size()))];
      switch (pick(6)) {
        case 0: go->SetActive(!go->activeSelf()); break;
        case 1: {
          bool cycle = false;  // never under itself
          for (engine::Transform* t = to->transform(); t; t = t->parent()) cycle |= t == go->transform();
          if (!cycle && to->scene() == go->scene()) go->transform()->SetParent(to->transform());
          break;
        }
        case 2: go->transform()->SetSiblingIndex(pick(4)); break;
        case 3: go->AddComponent<Derived>(); break;
        case 4: e.DestroyImmediate(pick(2) ? static_cast<engine::Object*>(go) : go->GetComponent<Base>()); break;
        case 5:
          if (step == 90) e.UnloadSceneNow(scenes[1]);
          break;
      }
      for (bool inactive : {false, true}) {
        ASSERT_EQ(e.FindObjectsOfType<Base>(inactive), WalkEveryScene<Base>(e, inactive))
            << objects << " objects, step " << step << (inactive ? ", inactive included" : "");
        ASSERT_EQ(e.FindObjectsOfType<Derived>(inactive), WalkEveryScene<Derived>(e, inactive)) << "step " << step;
        auto first = WalkEveryScene<Other>(e, inactive);
        ASSERT_EQ(e.FindObjectOfType<Other>(inactive), first.empty() ? nullptr : first.front()) << "step " << step;
      }
    }
  }
}
