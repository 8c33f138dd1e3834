#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace engine {
class Camera;
}

namespace game {

/// Holds the game camera: the first-person view, the one taps are cast through.
class Cam : public BXBehaviour {
 public:
  engine::Ref<engine::Camera> bxCamera;

  static void Reflect(engine::TypeBuilder<Cam>& t);
};

}  // namespace game
