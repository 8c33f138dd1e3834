#pragma once

namespace engine {

/// Makes the render module's components (camera, renderers, lights, outlines) known to scene files. Idempotent;
/// registers the modules it depends on first.
void RegisterRenderTypes();

}  // namespace engine
