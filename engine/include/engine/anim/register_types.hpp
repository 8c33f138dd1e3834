#pragma once

namespace engine {

/// Makes the animation module's components (animator, tween animation) known to scene files. Idempotent; registers the
/// modules it depends on first.
void RegisterAnimTypes();

class Engine;
/// Installs the module's systems on `engine` in frame order (tweens, then animators). Idempotent.
void InstallAnimSystems(Engine& engine);

}  // namespace engine
