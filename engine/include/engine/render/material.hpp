#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace engine {

/// How a surface looks. Held by value in each renderer (changing one renderer's colour never
/// changes another's). Colours are plain fields (tweens and fades write them every frame); what
/// picks the draw call (texture, shading, blending, tiling) is written through setters, so a
/// renderer's batch is worked out again only when one of those changed.
struct Material {
  Color color = Color::White();     ///< multiplies the texture; alpha < 1 draws it blended
  Color emission = Color::Black();  ///< added after lighting (glowing parts)

  Material() = default;
  Material(const Material& o) = default;
  /// A whole material written over this one counts as a change.
  Material& operator=(const Material& o) {
    if (this == &o) return *this;
    const std::uint32_t changes = changes_ + 1;
    color = o.color;
    emission = o.emission;
    texture_ = o.texture_;
    transparent_ = o.transparent_;
    unlit_ = o.unlit_;
    textureScale_ = o.textureScale_;
    changes_ = changes;
    return *this;
  }

  /// Resource path of a picture ("Sprites/UI/star"), empty for none.
  const std::string& texture() const { return texture_; }
  void SetTexture(std::string path) {
    texture_ = std::move(path);
    ++changes_;
  }
  /// Blended after the opaque pass, back to front.
  bool transparent() const { return transparent_; }
  void SetTransparent(bool v) {
    transparent_ = v;
    ++changes_;
  }
  /// Colour (and emission) only, no lighting.
  bool unlit() const { return unlit_; }
  void SetUnlit(bool v) {
    unlit_ = v;
    ++changes_;
  }
  /// Uv tiling.
  Vec2 textureScale() const { return textureScale_; }
  void SetTextureScale(Vec2 v) {
    textureScale_ = v;
    ++changes_;
  }

  /// Bumped by every setter and assignment: the render world compares it with the one it saw.
  std::uint32_t changesInternal() const { return changes_; }

  bool operator==(const Material& o) const {
    return color == o.color && emission == o.emission && texture_ == o.texture_ && transparent_ == o.transparent_ &&
           unlit_ == o.unlit_ && textureScale_ == o.textureScale_;
  }

 private:
  std::string texture_;
  bool transparent_ = false;
  bool unlit_ = false;
  Vec2 textureScale_{1, 1};
  std::uint32_t changes_ = 0;
};

/// Materials in scene files: {"color": [r,g,b,a], "texture": "Path", "transparent": false,
/// "emission": [r,g,b], "unlit": false, "textureScale": [1,1]}; every member optional.
template <>
struct FieldTraits<Material> {
  static void Read(Material& v, const Json& j, LoadContext& ctx);
  static void Clone(Material& d, const Material& s, const CloneContext&) { d = s; }
};

}  // namespace engine
