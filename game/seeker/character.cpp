#include "game/seeker/character.hpp"

#include "engine/core/registry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(Character, "Character");

}  // namespace game
