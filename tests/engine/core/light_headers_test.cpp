// Objects and components are used without parsing JSON: only the reflection header brings it in.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "a core header includes nlohmann/json.hpp; keep it behind engine/core/reflect.hpp"
#endif

namespace {
struct Counter : engine::Component {
  int updates = 0;
  void Update() override { ++updates; }
};
}  // namespace

TEST(LightHeaders, ComponentsAddedWithoutReflectionRunAndAreFound) {
  engine::Engine e;
  e.CreateScene("Main");
  auto* go = e.CreateObject("A");
  auto* c = go->AddComponent<Counter>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(go->GetComponent<Counter>(), c);
  e.RunFrames(2, 0.016f);
  EXPECT_EQ(c->updates, 2);
}
