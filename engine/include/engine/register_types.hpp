#pragma once

namespace engine {

/// Registers the component types of every engine module, in dependency order (core, physics,
/// animation, UI, render, audio). Programs call it once before loading any scene, or call
/// game::RegisterTypes(), which calls it; a module's tests call only that module's function.
/// Idempotent.
void RegisterEngineTypes();

}  // namespace engine
