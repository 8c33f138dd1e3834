#pragma once
#include "game/core/bx_behaviour.hpp"

namespace game {

/// The map of one house, on the root object of its scene (named "Map" + index).
class Map : public BXBehaviour {
 public:
  /// The index in the object name: the text after its first letter "p" ("Map12" gives 12), or -1.
  int MapIndex() const;

  void Start() override;
};

}  // namespace game
