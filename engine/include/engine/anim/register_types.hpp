#pragma once

namespace engine {

/// Makes the animation module's components (animator, tween animation) known to scene files. Idempotent; registers the
/// modules it depends on first.
void RegisterAnimTypes();

}  // namespace engine
