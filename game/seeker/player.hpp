#pragma once
#include <memory>

#include "engine/core/handle.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/seeker/character.hpp"

namespace engine {
class Gesture;
class PanGesture;
class TapGesture;
}  // namespace engine

namespace game {

class BonusBehaviour;

/// Owner of the one-finger controls. A drag turns the seeker by 537.6 * dx / H degrees (H the
/// screen height) and walks it by the vertical drag from its start: nothing within 2.5 % of the
/// viewport height, full speed from 12.5 %. A tap interacts. Both only act in Playing, and only
/// while IsControllable (the end of a drag still stops the seeker).
class Player : public BXBehaviour {
 public:
  static inline float MIN_PAN_DISTANCE = 0.025f;  ///< dead zone, fraction of the viewport height
  static inline float MAX_PAN_DISTANCE = 0.1f;    ///< drag beyond the dead zone for full speed

  engine::Ref<Character> character;
  bool IsControllable = true;  ///< the one flag that locks drags and taps
  engine::Ref<BonusBehaviour> bonusBehaviour;

  engine::PanGesture* pan() const { return _pan.get(); }
  engine::TapGesture* tap() const { return _tap.get(); }
  bool panDown() const { return _panDown; }

  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<Player>& t);

 private:
  void InitPan();
  void InitTap();
  void OnPan(engine::Gesture& g);
  void OnTap(engine::Gesture& g);

  std::shared_ptr<engine::PanGesture> _pan;
  std::shared_ptr<engine::TapGesture> _tap;
  bool _panDown = false;
};

}  // namespace game
