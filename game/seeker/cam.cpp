#include "game/seeker/cam.hpp"

#include "engine/core/registry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(Cam, "Cam");

}  // namespace game
