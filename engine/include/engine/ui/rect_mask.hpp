#pragma once
#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/graphic.hpp"

namespace engine::ui {

/// Clips everything drawn below its object to its own rect: the pictures of descendant graphics are
/// cut exactly at the rect's edges (texture coordinates and colours follow the cut), and a descendant
/// takes no press outside it. Nested masks clip to the overlap of their rects. Needs a RectTransform.
///
/// The mask's own graphic, if any, is not clipped. Texts are laid out by the renderer and are not cut;
/// keep them inside the rect.
class RectMask final : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  /// Enabled masks on active objects, in this process (none: nothing drawn is clipped).
  static int EnabledCountInternal();
  static void Reflect(TypeBuilder<RectMask>&) {}
};

namespace internal {
/// The screen rect `g` is clipped to by the enabled masks above it; false when no mask applies.
bool MaskRectOf(const Graphic& g, Rect& out);
/// Cuts `mesh` (screen pixels) to the masks above `g`; triangles wholly outside are dropped.
void ClipToMasks(const Graphic& g, UiMesh& mesh);
/// The point lies inside every mask above `g`.
bool InsideMasks(const Graphic& g, Vec2 screenPoint);
}  // namespace internal

}  // namespace engine::ui
