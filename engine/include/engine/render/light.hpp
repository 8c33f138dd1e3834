#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace engine {

enum class LightType : int { Directional = 0, Point = 1 };

/// A light. Switch it on and off with SetEnabled (the component's enabled flag); a light on an
/// inactive object gives no light either. Directional lights shine along the object's +z.
class Light : public Component {
 public:
  LightType type = LightType::Directional;  ///< scene files: "Directional" / "Point" or 0 / 1
  Color color = Color::White();
  float intensity = 1;
  float range = 10;  ///< point lights: no light beyond this distance

  /// Every light in the loaded scenes (on or off, active or not), in the engine's order.
  static std::vector<Light*> GetLights();

  void OnEnable() override;  ///< joins the engine's light list
  void OnDisable() override;
  static void Reflect(TypeBuilder<Light>& t);
};

template <>
struct FieldTraits<LightType> {
  static void Read(LightType& v, const Json& j, LoadContext&);
  static void Clone(LightType& d, const LightType& s, const CloneContext&) { d = s; }
};

}  // namespace engine
