#include "game/level/map.hpp"

#include <cstdlib>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "game/core/game.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(Map, "Map");

int Map::MapIndex() const {
  const std::string& n = gameObject()->name;
  const auto p = n.find('p');
  if (p == std::string::npos || p + 1 >= n.size()) return -1;
  char* end = nullptr;
  const long v = std::strtol(n.c_str() + p + 1, &end, 10);
  return end == n.c_str() + p + 1 ? -1 : static_cast<int>(v);
}

void Map::Start() {
  if (Game* g = game()) g->map = this;
}

}  // namespace game
