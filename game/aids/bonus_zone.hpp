#pragma once
#include "engine/core/math.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace game {

/// A reveal zone: moved under the level's trash, it grows to `size` in 0.5 s (InBounce) and is gone
/// 3.1 s after its first start. Every kid collider entering it gives that kid an outline in `col`,
/// drawn over walls, for 3 s (one per collider that enters). Its trigger volume scales with it.
class BonusZone : public BXBehaviour {
 public:
  static constexpr float kGrowTime = 0.5f;
  static constexpr float kLifetime = 3.1f;
  static constexpr float kOutlineTime = 3.0f;

  engine::Vec3 size{1, 1, 1};     ///< the scale it grows to
  engine::Color col{1, 0, 0, 1};  ///< outline colour (red from the first start)

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

  static void Reflect(engine::TypeBuilder<BonusZone>& t) { t.Field("size", &BonusZone::size); }
};

}  // namespace game
