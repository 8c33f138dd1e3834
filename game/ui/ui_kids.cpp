/*
 * Fills a kid's tile and animates its check mark, as a plain tick for a kid found earlier or as a
 * stamp for a new find. Init also adds to the slate's count, while Check touches the mark alone.
 */
#include "game/ui/ui_kids.hpp"

#include "engine/anim/tween.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/image.hpp"
#include "game/level/kid.hpp"
#include "game/ui/menu_ardoise.hpp"

namespace game {

void UiKids::Reflect(engine::TypeBuilder<UiKids>& t) {
  t.Field("iKidIcon", &UiKids::iKidIcon)
      .Field("checkMark", &UiKids::checkMark)
      .Field("clearColor", &UiKids::clearColor);
}

void UiKids::Init(Kid* kid, MenuArdoise* menuArdoise) {
  if (!kid) return;
  if (iKidIcon) iKidIcon->sprite = kid->kidSprite;
  if (kid->kidSate && kid->kidSate->haveBeenFound) {
    if (checkMark) engine::Tween::Scale(checkMark->transform(), 1.0f, kResumeTick).SetEase(engine::Ease::OutCirc);
    // This adds to the count and does not set it, so Init is to run once per tile.
    if (menuArdoise) menuArdoise->kidsFound += 1;
  }
}

void UiKids::Check() {
  engine::ui::Image* mark = checkMark.get();
  if (!mark) return;
  // Scaling runs on the transform and fading on the image, so both are cleared; a resume tick
  // still running would fight the stamp.
  engine::Tween::KillAll(mark->transform());
  engine::Tween::KillAll(mark);
  mark->transform()->SetLocalScale(engine::Vec3(kStampScale));
  mark->color = clearColor;
  // Size and colour are set at once, only the tweens wait: the fade ends at 1.8 s and the bounce
  // at 2 s.
  engine::Tween::Scale(mark->transform(), 1.0f, kStampShrink).SetDelay(kStampDelay).SetEase(engine::Ease::OutBounce);
  engine::Tween::FadeOf(mark, 1.0f, kStampFade).SetDelay(kStampDelay).SetEase(engine::Ease::OutCirc);
}

}  // namespace game
