#pragma once

namespace engine {

/// Makes the core module's components (Transform) known to scene files. Idempotent; registers the modules it depends on
/// first.
void RegisterCoreTypes();

}  // namespace engine
