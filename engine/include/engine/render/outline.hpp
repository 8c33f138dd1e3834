#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace engine {

/// Camera-wide outline set-up: put it on the camera's object. Highlighted objects (Outline) are
/// drawn by the cameras that carry one. The silhouette is filled with `fillAlpha` of the colour and
/// a blurred rim of `blurIterations` passes (each spreading `blurMinSpread + i * blurSpread` texels
/// of a quarter-resolution buffer, each pass gaining `blurIntensity` over its four taps) is added.
class OutlineRenderer : public Component {
 public:
  float fillAlpha = 0.1f;
  int blurIterations = 4;
  float blurMinSpread = 0.5f;
  float blurSpread = 0.2f;
  float blurIntensity = 0.4f;
  void OnEnable() override;  ///< joins the engine's outline set-ups
  void OnDisable() override;
  static void Reflect(TypeBuilder<OutlineRenderer>& t);
};

/// Per-object highlight: outlines every MeshRenderer of its object and descendants while enabled and
/// in constant mode. Overlay mode draws the outline over whatever hides the object (walls, doors);
/// otherwise only its visible parts are outlined. Add, configure and destroy it at run time.
class Outline : public Component {
 public:
  bool constant = false;  ///< always on (the only mode that shows without hover)
  bool overlay = false;   ///< seen through occluders
  Color constantColor{0, 1, 1, 1};

  void ConstantOn() { constant = true; }
  void ConstantOn(const Color& c) {
    constantColor = c;
    constant = true;
  }
  void ConstantOff() { constant = false; }
  void SetConstantColor(const Color& c) { constantColor = c; }
  void SetOverlay(bool v) { overlay = v; }
  /// On screen now: enabled, active, constant mode.
  bool shown() const { return isActiveAndEnabled() && constant; }

  void OnEnable() override;  ///< joins the engine's outline list
  void OnDisable() override;
  static void Reflect(TypeBuilder<Outline>& t);
};

}  // namespace engine
