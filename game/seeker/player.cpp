#include "game/seeker/player.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(Player, "Player");

}  // namespace game
