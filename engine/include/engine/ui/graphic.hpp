#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

class Canvas;

/// One vertex of UI geometry: screen pixels (origin bottom left), texture coordinates of the
/// sprite (0..1, v up), final colour (graphic colour x tint x group alpha).
struct UiVertex {
  Vec2 position{0, 0};
  Vec2 uv{0, 0};
  Color color;
};

/// Triangles for the renderer (counter-clockwise on screen).
struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  void Clear() {
    vertices.clear();
    indices.clear();
  }
  /// Adds a quad from corners bl, tl, tr, br with their uvs.
  void AddQuad(const Vec2 pos[4], const Vec2 uv[4], const Color& c);
};

/// Base of everything a canvas draws (Image, Text). Needs a RectTransform on its object.
class Graphic : public Component {
 public:
  /// What a graphic is, fixed by its class: the type test of the draw and tint paths (a compare,
  /// no RTTI). A new drawable kind adds its value here and its case in the renderer's UI builder.
  enum class Kind : std::uint8_t { Other, Image, Text };
  Kind graphicKind() const { return graphicKind_; }

  Color color = Color::White();
  bool raycastTarget = true;  ///< takes part in pointer hit-testing

  RectTransform* rectTransform() const;
  Canvas* canvas() const;  ///< root canvas, or nullptr when not under one
  /// color x selectable tint, alpha x canvas-group alpha: what is drawn.
  Color finalColor() const;
  /// Active, enabled, under an enabled root canvas.
  bool IsDrawn() const;
  /// A raycast target that is drawn, not blocked by a canvas group, and contains the point.
  bool HitTest(Vec2 screenPoint) const;

  /// Appends this graphic's triangles (nothing for Text: the renderer lays out glyphs itself).
  virtual void BuildMesh(UiMesh& out) const { (void)out; }

  /// How the graphic meets the stencil masks above it (ui::Mask): Equal draws it inside them,
  /// NotEqual only outside the nearest one's shape. A subclass changes it to cut holes.
  enum class StencilComparison : std::uint8_t { Equal, NotEqual };
  virtual StencilComparison MaskComparison() const { return StencilComparison::Equal; }

  /// Set by the Selectable driving this graphic (colour tint transition).
  Color tintInternal = Color::White();

  static void Reflect(TypeBuilder<Graphic>& t);

 protected:
  explicit Graphic(Kind kind = Kind::Other) : graphicKind_(kind) {}

 private:
  Kind graphicKind_;
};

}  // namespace engine::ui
