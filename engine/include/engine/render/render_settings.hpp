#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace engine {

/// Process-wide lighting settings: the three-colour ambient (sky above, equator at the horizon,
/// ground below, blended by the surface normal). Values are stored exactly as set, so saving and
/// restoring them round-trips to the last bit.
class RenderSettings {
 public:
  static Color ambientSkyColor();
  static Color ambientEquatorColor();
  static Color ambientGroundColor();
  static void SetAmbientSkyColor(const Color& c);
  static void SetAmbientEquatorColor(const Color& c);
  static void SetAmbientGroundColor(const Color& c);
  static float ambientIntensity();
  static void SetAmbientIntensity(float v);
  static Color fogColor();  ///< distance fog colour (alpha 0: no fog)
  static void SetFogColor(const Color& c);
  static void ResetInternal();  ///< the defaults (a new engine, tests)
};

/// Scene-file holder of the ambient colours: applies them to RenderSettings when it wakes.
/// {"type": "SceneLighting", "fields": {"ambientSkyColor": [..], "ambientEquatorColor": [..], ...}}
class SceneLighting : public Component {
 public:
  Color ambientSkyColor{0.55f, 0.6f, 0.7f, 1};
  Color ambientEquatorColor{0.4f, 0.4f, 0.4f, 1};
  Color ambientGroundColor{0.2f, 0.18f, 0.16f, 1};
  float ambientIntensity = 1;
  Color fogColor = Color::Clear();
  void Awake() override;
  static void Reflect(TypeBuilder<SceneLighting>& t);
};

}  // namespace engine
