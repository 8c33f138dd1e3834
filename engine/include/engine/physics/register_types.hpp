#pragma once

namespace engine {

/// Makes the physics module's components (colliders, rigid body) known to scene files. Idempotent; registers the
/// modules it depends on first.
void RegisterPhysicsTypes();

class Engine;
/// Installs the physics world on `engine`. Idempotent.
void InstallPhysicsSystems(Engine& engine);

}  // namespace engine
