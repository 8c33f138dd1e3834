// Helpers the aid tests share over the screens test world (the packaged resources with the test
// houses laid over them): aids made from their templates, taps on world objects, the level's kids.
#pragma once
#include <string>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "game/core/game.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/seeker/cam.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/ui_world.hpp"

namespace aid_test {

using ui_test::World;
using ui_test::WorldOptions;

/// An aid template instance: under the trash 1000 units down (as the bonus creator makes it), or
/// standing in the house at `at`.
inline engine::GameObject* Make(World& w, const std::string& path, bool outOfSight = true,
                                engine::Vec3 at = engine::Vec3(0)) {
  engine::GameObject* tmpl = w.engine().resources().LoadTemplate(path);
  EXPECT_NE(tmpl, nullptr) << path;
  if (!tmpl) return nullptr;
  if (outOfSight)
    return w.engine().Instantiate(tmpl, engine::Vec3(0, -1000, 0), engine::Quat(1, 0, 0, 0), w.game()->trash.get());
  return w.engine().Instantiate(tmpl, at, engine::Quat(1, 0, 0, 0), w.map()->transform());
}

template <class T>
T* MakeAid(World& w, const std::string& path, bool outOfSight = true, engine::Vec3 at = engine::Vec3(0)) {
  engine::GameObject* go = Make(w, path, outOfSight, at);
  return go ? go->GetComponent<T>() : nullptr;
}

inline game::Character* Seeker(World& w) {
  return w.player()->character.get();
}

/// The seeker stands at `stand` and the camera looks at `target`; then a tap on it.
inline void TapAt(World& w, engine::Vec3 stand, engine::Vec3 target) {
  game::Character* seeker = Seeker(w);
  seeker->transform()->SetPosition(stand);
  seeker->transform()->LookAt(engine::Vec3(target.x, stand.y, target.z));
  engine::Camera* cam = game::BXBehaviour::cam()->bxCamera.get();
  cam->transform()->SetPosition(stand + engine::Vec3(0, 1.6f, 0));
  cam->transform()->LookAt(target);
  const engine::Vec3 s = cam->WorldToScreenPoint(target);
  w.Tap({s.x, s.y});
}

inline std::vector<game::Kid*> Kids(World& w) {
  std::vector<game::Kid*> out;
  for (auto& k : w.map()->kidsInMap)
    if (k) out.push_back(k.get());
  return out;
}

}  // namespace aid_test
