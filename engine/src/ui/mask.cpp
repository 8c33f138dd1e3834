/*
 * Counts the enabled masks in one process-wide number, raised on enable and lowered on disable, so
 * other code can ask whether there are any without searching objects.
 */
#include "engine/ui/mask.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/graphic.hpp"

namespace engine::ui {

namespace {
int enabledMasks = 0;
}

void Mask::Reflect(TypeBuilder<Mask>& t) {
  t.Field("showMaskGraphic", &Mask::showMaskGraphic);
}

Graphic* Mask::graphic() const {
  return gameObject()->GetComponent<Graphic>();
}

void Mask::OnEnable() {
  ++enabledMasks;
}

void Mask::OnDisable() {
  --enabledMasks;
}

int Mask::EnabledCountInternal() {
  return enabledMasks;
}

}  // namespace engine::ui
