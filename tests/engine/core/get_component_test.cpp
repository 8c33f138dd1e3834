// Component lookups by type: exact types, bases, interfaces, and the is-a answers kept per type.
#include <gtest/gtest.h>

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
