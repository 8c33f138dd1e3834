#include "game/boot.hpp"

#include "engine/core/engine.hpp"
#include "game/core/bx_bootstrapper.hpp"

namespace game {

void Boot(engine::Engine& engine) {
  (void)engine;  // the game code reaches the engine as the current one
  BXBootstrapper::ExecuteBXManager();
}

}  // namespace game
