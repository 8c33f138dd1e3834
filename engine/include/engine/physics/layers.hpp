#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/registry.hpp"

namespace engine {

/// Named layers. An object's layer is GameObject::layer (0..31); a mask holds `1 << layer` per layer.
/// Built-in names: "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5, "Player" 8,
/// "InteractIgnored" 9. Other layers up to 31 may be named with DefineLayer, in the current engine only.
struct LayerMask {
  int value = 0;  ///< the bits

  static constexpr int kLayerCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kTransparentFX = 1;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kWater = 4;
  static constexpr int kUI = 5;
  static constexpr int kPlayer = 8;
  static constexpr int kInteractIgnored = 9;
  static constexpr int kEverything = -1;
  /// What rays test when no mask is given: every layer but "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycast);

  constexpr LayerMask() = default;
  constexpr LayerMask(int bits) : value(bits) {}    // NOLINT: a mask is its bits
  constexpr operator int() const { return value; }  // NOLINT
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }

  static int NameToLayer(const std::string& name);  ///< -1 for a name no layer has
  static std::string LayerToName(int layer);        ///< "" for an unnamed or out-of-range layer
  /// Mask of the named layers; unknown names are logged and add nothing.
  static int GetMask(std::initializer_list<std::string> names);
  static int GetMask(const std::vector<std::string>& names);
  /// Names layer 10..31 (built-in names are fixed). False (logged) when out of range, built in, or the name is taken.
  static bool DefineLayer(int layer, const std::string& name);
};

/// Masks in scene files: an integer of bits, a layer name, or a list of layer names.
template <>
struct FieldTraits<LayerMask> {
  static void Read(LayerMask& v, const Json& j, LoadContext&);
  static void Clone(LayerMask& d, const LayerMask& s, const CloneContext&) { d = s; }
};

}  // namespace engine
