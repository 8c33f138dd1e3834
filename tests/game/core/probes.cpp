#include "game/core/probes.hpp"

#include "engine/core/registry.hpp"

namespace spine_test {}  // namespace spine_test

// The types this file's scenes and controllers name; called by the test program's main.
void RegisterProbesTypes() {
  engine::ComponentRegistry::Register<spine_test::ProbeService>("ProbeService");
  engine::ComponentRegistry::Register<spine_test::ProbeBehaviour>("ProbeBehaviour");
}
