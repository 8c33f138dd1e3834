#pragma once

namespace engine {

/// Makes the UI module's components (rect transform, canvas, graphics, controls, layouts) known to scene files.
/// Idempotent; registers the modules it depends on first.
void RegisterUiTypes();

}  // namespace engine
