#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/core/bx_behaviour.hpp"

namespace game {

/// A footprint: at its first start it turns toward the kid nearest to the seeker (then a quarter
/// turn about its own vertical), 0.5 s later moves under the level's trash and slides toward that
/// kid at 2 units per second while fading out over 2 s; it is gone 2.5 s after starting, wherever it
/// got to. With no kid in the house it removes itself at once.
class BonusPas : public BXBehaviour {
 public:
  static constexpr float kPointTime = 0.5f;       ///< seconds before it moves
  static constexpr float kSecondsPerUnit = 0.5f;  ///< slide speed: 2 units per second
  static constexpr float kFadeTime = 2.0f;

  engine::Ref<engine::Transform> closerKid;        ///< the kid nearest to the seeker at the start
  engine::Ref<engine::MeshRenderer> rendererFoot;  ///< whose material fades out

  void Start() override;

  static void Reflect(engine::TypeBuilder<BonusPas>& t) { t.Field("rendererFoot", &BonusPas::rendererFoot); }

 private:
  void Slide();
};

}  // namespace game
