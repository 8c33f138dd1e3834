#include "game/level/spot.hpp"

namespace game {}  // namespace game
