#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace engine::ui {
class Image;
}

namespace game {

class Kid;
class MenuArdoise;

/// One kid's tile on the slate: the portrait and the check mark stamped when the kid is found.
/// The tile template decides how an unfound tile's check mark looks (ours: full colour at scale 0).
class UiKids : public BXBehaviour {
 public:
  static constexpr float kStampScale = 15;     ///< the stamp starts this many times too large
  static constexpr float kStampDelay = 1.5f;   ///< half a second after the slate's 1 s slide
  static constexpr float kStampShrink = 0.5f;  ///< seconds, OutBounce
  static constexpr float kStampFade = 0.3f;    ///< seconds, OutCirc
  static constexpr float kResumeTick = 1.0f;   ///< a kid found before a resume: scale in, OutCirc

  engine::Ref<engine::ui::Image> iKidIcon;   ///< the kid's portrait
  engine::Ref<engine::ui::Image> checkMark;  ///< the check mark
  engine::Color clearColor{0, 1, 0, 0};      ///< the check mark's colour before a stamp

  /// Fills the tile from `kid`; a kid already found gets its tick at once (no stamp) and counts in
  /// the slate's kidsFound.
  void Init(Kid* kid, MenuArdoise* menuArdoise);
  /// The stamp: the check mark at 15x, clear, then after 1.5 s it shrinks onto the tile with a bounce
  /// while it fades in.
  void Check();

  static void Reflect(engine::TypeBuilder<UiKids>& t);
};

}  // namespace game
