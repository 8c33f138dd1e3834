// Every component type of this module that scene files may name, listed once. A new component
// goes here (and nowhere else); a type missing here loads as "unknown component type".
#include "engine/ui/register_types.hpp"

#include "engine/core/register_types.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/mask.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"

namespace engine {

void RegisterUiTypes() {
  if (!ComponentRegistry::BeginRegistration("engine::RegisterUiTypes()")) return;
  RegisterCoreTypes();
  ComponentRegistry::Register<ui::RectTransform>("RectTransform");
  ComponentRegistry::Register<ui::Canvas>("Canvas");
  ComponentRegistry::Register<ui::CanvasGroup>("CanvasGroup");
  ComponentRegistry::Register<ui::Image>("Image");
  ComponentRegistry::Register<ui::RectMask>("RectMask");
  ComponentRegistry::Register<ui::Mask>("Mask");
  ComponentRegistry::Register<ui::Text>("Text");
  ComponentRegistry::Register<ui::Button>("Button");
  ComponentRegistry::Register<ui::Slider>("Slider");
  ComponentRegistry::Register<ui::GridLayoutGroup>("GridLayoutGroup");
  ComponentRegistry::Register<ui::HorizontalLayoutGroup>("HorizontalLayoutGroup");
  ComponentRegistry::Register<ui::VerticalLayoutGroup>("VerticalLayoutGroup");
}

}  // namespace engine
