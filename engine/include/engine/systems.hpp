#pragma once

namespace engine {

class Engine;

/// Installs the engine's systems on a new engine, once and in frame order (a system's hooks run in
/// the order the systems were installed; the phases are listed above Engine::Frame): assets, the
/// SDK, input, UI, physics, tweens, animators, render lists, the rating popup. The front-end then
/// adds its output systems, audio before render (AudioSystem::Install, RenderSystem::Install or a
/// window's Application::Open). Front-ends, benchmarks and game test fixtures call it right after
/// creating the engine; a module's tests install only what they use. Idempotent.
///
/// Every system is reached the same way (see "systems" in engine.hpp): T::Install(engine) is the
/// only call that creates it, T::Of(engine) (and T::Get() for the current engine) stops with a
/// message when it was never installed, and the optional output systems (render, audio) also offer
/// a nullable T::Find(engine).
void InstallSystems(Engine& engine);

}  // namespace engine
