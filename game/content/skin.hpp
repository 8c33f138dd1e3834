#pragma once
#include <string>

#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace game {

/// Tag of a skin template (the seeker's arms): its label is the skin's name in the save data.
class Skin : public BXBehaviour {
 public:
  std::string label;

  static void Reflect(engine::TypeBuilder<Skin>& t) { t.Field("label", &Skin::label); }
};

}  // namespace game
