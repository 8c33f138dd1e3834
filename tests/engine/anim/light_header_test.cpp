// Animator users do not parse JSON: a controller keeps its behaviours' fields behind a pointer.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller.hpp"

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "an animator header includes nlohmann/json.hpp; keep the controller's JSON out of it"
#endif

TEST(AnimLightHeaders, AnimatorHeadersNeedNoJsonParser) {
  engine::StateBehaviourSpec spec;
  EXPECT_EQ(spec.fields, nullptr);
}
