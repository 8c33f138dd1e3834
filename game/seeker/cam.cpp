/*
 * Exposes bxCamera to reflection, so that scene data can set the game camera.
 */
#include "game/seeker/cam.hpp"

#include "engine/core/reflect.hpp"
#include "engine/render/camera.hpp"

namespace game {

void Cam::Reflect(engine::TypeBuilder<Cam>& t) {
  t.Field("bxCamera", &Cam::bxCamera);
}

}  // namespace game
