#pragma once
#include "game/core/bx_behaviour.hpp"

namespace game {

/// The game camera.
class Cam : public BXBehaviour {};

}  // namespace game
