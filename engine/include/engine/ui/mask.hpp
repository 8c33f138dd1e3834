#pragma once
#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace engine::ui {

class Graphic;

/// A stencil mask: the graphic on its object writes its shape (its triangles, and the sprite's
/// opaque pixels) into the stencil, and graphics below its object are drawn only inside that shape,
/// or only outside it when their MaskComparison() is NotEqual (a hole of the mask's shape cut out of
/// them). Nested masks draw inside the overlap. Texts are clipped too. Without a drawn graphic on its
/// object the mask shows nothing below it. Unlike RectMask it does not change hit-testing.
class Mask final : public Component {
 public:
  bool showMaskGraphic = true;  ///< draw the mask's own graphic, not only its stencil shape

  /// The graphic on the mask's object, or nullptr.
  Graphic* graphic() const;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Mask>& t);

  /// Masks enabled in any engine now (the UI builder skips the stencil walk while there are none).
  static int EnabledCountInternal();
};

}  // namespace engine::ui
