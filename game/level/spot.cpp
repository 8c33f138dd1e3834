#include "game/level/spot.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(Spot, "Spot");
ENGINE_REGISTER_COMPONENT(DogSpot, "DogSpot");

}  // namespace game
