#pragma once
#include "engine/core/registry.hpp"
#include "engine/ui/image.hpp"

namespace game {

/// An image drawn only outside the stencil mask above it: a hole of the mask's shape is cut out of
/// it (the X-ray bar's rim around the bar).
class InvertMask : public engine::ui::Image {
 public:
  StencilComparison MaskComparison() const override { return StencilComparison::NotEqual; }
  static void Reflect(engine::TypeBuilder<InvertMask>& t) { t.Base<engine::ui::Image>(); }
};

}  // namespace game
