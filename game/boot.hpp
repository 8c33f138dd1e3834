#pragma once

namespace engine {
class Engine;
}

namespace game {

/// Runs before the first scene: creates the publisher hub.
void Boot(engine::Engine& engine);

}  // namespace game
