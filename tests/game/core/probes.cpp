#include "game/core/probes.hpp"

#include "engine/core/registry.hpp"

namespace spine_test {

ENGINE_REGISTER_COMPONENT(ProbeService, "ProbeService");
ENGINE_REGISTER_COMPONENT(ProbeBehaviour, "ProbeBehaviour");

}  // namespace spine_test
