#pragma once
// The systems the render module's tests (and the modules above it) run with: the assets module, the
// UI with its input system, and the render lists, in the engine's frame order. A test adds its
// render system (null or GL backend) itself.
#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/render_world.hpp"
#include "engine/ui/ui_system.hpp"

namespace rendertest {

inline engine::AssetsSystem& InstallSystems(engine::Engine& e) {
  engine::AssetsSystem& assets = engine::AssetsSystem::Install(e);
  engine::ui::Ui::Install(e);
  engine::RenderWorld::Install(e);
  return assets;
}

}  // namespace rendertest
