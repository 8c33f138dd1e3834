// The engine's systems in frame order (see the phase table above Engine::Frame); each module
// installs its own.
#include "engine/systems.hpp"

#include "engine/anim/register_types.hpp"
#include "engine/assets/assets_system.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/register_types.hpp"
#include "engine/platform/device.hpp"
#include "engine/render/render_world.hpp"
#include "engine/sdk/header_bidding.hpp"
#include "engine/sdk/mediation_sdk.hpp"
#include "engine/sdk/rating_popup.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

void InstallSystems(Engine& engine) {
  AssetsSystem::Install(engine);
  Device::Install(engine);
  // Input phase: the SDK's timers advance, then this frame's pointer events are dispatched, then
  // the UI lays out what they changed.
  sdk::MediationSdk::Install(engine);
  sdk::HeaderBidding::Install(engine);
  Input::Install(engine);
  ui::Ui::Install(engine);
  InstallPhysicsSystems(engine);  // fixed steps
  InstallAnimSystems(engine);     // after update, animate
  RenderWorld::Install(engine);   // render lists (the front-end adds the audio and render systems)
  sdk::RatingPopup::Install(engine);
}

}  // namespace engine
