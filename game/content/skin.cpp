#include "game/content/skin.hpp"

namespace game {}  // namespace game
