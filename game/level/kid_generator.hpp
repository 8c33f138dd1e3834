#pragma once
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/level/kid.hpp"

namespace game {

/// The map's node of kid markers. Init() (called once by the map when it starts) replaces the
/// markers with kids: on a fresh level it draws how many markers become kids (all of them on levels
/// 1 and 2) with consecutive kid models; on a resumed level it rebuilds the saved kids, removing the
/// ones already found at once. The kids are its children, so its child count is the kids left.
class KidGenerator : public BXBehaviour {
 public:
  Kid::RunDirection runDirection = Kid::RunDirection::Right;  ///< the side every kid runs to

  void Init();

  /// The number of kids K a fresh level gets from N markers (from level 3 on).
  static int DrawKidCount(int markers);

  static void Reflect(engine::TypeBuilder<KidGenerator>& t) { t.Field("runDirection", &KidGenerator::runDirection); }

 private:
  Kid* MakeKid(Kid* model, engine::Transform* marker);
};

}  // namespace game
