#pragma once
#include "engine/core/engine.hpp"

namespace testsupport {

/// An engine config over the packaged resources, as a game run has them.
inline engine::EngineConfig PackagedConfig() {
  engine::EngineConfig c;
  c.resourcesDir = PEEKABOO_RESOURCES_DIR;
  return c;
}

}  // namespace testsupport
