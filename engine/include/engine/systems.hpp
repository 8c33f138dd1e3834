#pragma once

namespace engine {

class Engine;

/// Installs the engine's systems on a new engine, once and in frame order (a system's hooks run in
/// the order the systems were installed; the phases are listed above Engine::Frame): assets, the
/// SDK, UI, input, physics, tweens, animators, render lists. The front-end then adds its output
/// systems, audio before render (AudioSystem::Install, RenderSystem::Install or a window's
/// Application::Open). Front-ends, benchmarks and game test fixtures call it right after creating
/// the engine; a module's tests install only what they use. Idempotent.
void InstallSystems(Engine& engine);

}  // namespace engine
