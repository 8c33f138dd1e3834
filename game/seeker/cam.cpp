#include "game/seeker/cam.hpp"

#include "engine/render/camera.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(Cam, "Cam");

void Cam::Reflect(engine::TypeBuilder<Cam>& t) {
  t.Field("bxCamera", &Cam::bxCamera);
}

}  // namespace game
