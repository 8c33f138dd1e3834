/*
 * Checks that a bare engine creates an object and counts three frames.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"

TEST(EngineSmoke, CreatesAndRunsFrames) {
  engine::Engine e;
  e.CreateScene("Main");
  auto* go = e.CreateObject("A");
  EXPECT_EQ(go->name, "A");
  e.RunFrames(3, 0.016f);
  EXPECT_EQ(e.clock().frameCount, 3);
}
