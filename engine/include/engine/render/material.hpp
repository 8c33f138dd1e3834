#pragma once
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace engine {

/// How a surface looks. Held by value in each renderer (changing one renderer's colour never
/// changes another's).
struct Material {
  Color color = Color::White();     ///< multiplies the texture; alpha < 1 needs `transparent`
  std::string texture;              ///< resource path of a picture ("Sprites/UI/star"), empty for none
  bool transparent = false;         ///< blended after the opaque pass, back to front
  Color emission = Color::Black();  ///< added after lighting (glowing parts)
  bool unlit = false;               ///< colour (and emission) only, no lighting
  Vec2 textureScale{1, 1};          ///< uv tiling
  bool operator==(const Material&) const = default;
};

/// Materials in scene files: {"color": [r,g,b,a], "texture": "Path", "transparent": false,
/// "emission": [r,g,b], "unlit": false, "textureScale": [1,1]}; every member optional.
template <>
struct FieldTraits<Material> {
  static void Read(Material& v, const Json& j, LoadContext& ctx);
  static void Clone(Material& d, const Material& s, const CloneContext&) { d = s; }
};

}  // namespace engine
