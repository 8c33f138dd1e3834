#pragma once
#include <string>

#include "engine/ui/enum_field.hpp"
#include "engine/ui/graphic.hpp"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// A sprite (a picture in resources, by path without extension, e.g. "Sprites/Button") or a plain
/// coloured rectangle when `sprite` is empty.
///
/// Filled: `fillAmount` (0..1) of the rect is drawn, growing from `fillOrigin`:
///   Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
///   Radial90 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the corner is the centre);
///   Radial180 0 bottom, 1 left, 2 top, 3 right (centre of that edge);
///   Radial360 0 bottom, 1 right, 2 top, 3 left (start direction from the centre);
/// radial fills turn clockwise when fillClockwise.
/// Sliced: `border` (left, bottom, right, top, sprite pixels) keeps the corners unscaled.
class Image : public Graphic {
 public:
  Image() : Graphic(Kind::Image) {}
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;  ///< Simple/Filled: fit the sprite's aspect inside the rect, at the pivot
  Vec4 border{0, 0, 0, 0};
  float pixelsPerUnitMultiplier = 1;  ///< Sliced: border pixels per reference pixel

  /// Sprite swap of a Selectable (pressed/disabled sprite); empty: none.
  std::string overrideSpriteInternal;
  const std::string& activeSprite() const { return overrideSpriteInternal.empty() ? sprite : overrideSpriteInternal; }

  /// Pixel size of the active sprite's picture ((0, 0) without a sprite or when unreadable).
  Vec2 spritePixelSize() const;
  void SetNativeSize();  ///< sizeDelta := sprite pixel size
  /// The part of the local rect the sprite covers (preserveAspect applied), reference pixels.
  Rect DrawRect() const;
  void BuildMesh(UiMesh& out) const override;

  static void Reflect(TypeBuilder<Image>& t);

 private:
  Rect FitAspect(Rect r) const;
};

}  // namespace engine::ui

ENGINE_UI_ENUM_FIELD(engine::ui::ImageType, "Simple", "Sliced", "Filled");
ENGINE_UI_ENUM_FIELD(engine::ui::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360");
