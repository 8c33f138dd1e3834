#pragma once
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace game {

/// A short-lived puff of smoke (a found kid vanishing, the dog moving on): it swells, fades out
/// and removes itself.
class Puff : public BXBehaviour {
 public:
  float lifetime = 0.8f;  ///< seconds until it is gone
  float grow = 1.6f;      ///< final scale

  void Start() override;

  static void Reflect(engine::TypeBuilder<Puff>& t) { t.Field("lifetime", &Puff::lifetime).Field("grow", &Puff::grow); }
};

}  // namespace game
