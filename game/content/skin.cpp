#include "game/content/skin.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(Skin, "Skin");

}  // namespace game
