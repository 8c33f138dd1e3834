#pragma once

namespace engine {

class Engine;

/// Installs the engine's systems on a new engine, once and in frame order (a system's hooks run in
/// the order the systems were installed). Front-ends, benchmarks and game test fixtures call it
/// right after creating the engine; a module's tests install only what they use. Idempotent.
void InstallSystems(Engine& engine);

}  // namespace engine
