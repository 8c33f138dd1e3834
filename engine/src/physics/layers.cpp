/*
 * Maps layer numbers to names and back, and turns names into bit masks with one bit per layer.
 * Lookups go through the fixed built-in table first and then through the names kept in the current
 * engine's World, so results for layers 10 and up depend on which engine is current. Masks, the
 * scene reader and the duplicate check in DefineLayer all resolve names with NameToLayer.
 */
#include "engine/physics/layers.hpp"

#include <array>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflect.hpp"
#include "world.hpp"

namespace engine {
namespace {

using physics_internal::World;

constexpr int kFirstUserLayer = 10;

// Built-in names never change, so one table serves every engine; names given with DefineLayer are
// the current engine's own.
const char* BuiltInName(int layer) {
  switch (layer) {
    case LayerMask::kDefault: return "Default";
    case LayerMask::kTransparentFX: return "TransparentFX";
    case LayerMask::kIgnoreRaycast: return "Ignore Raycast";
    case LayerMask::kWater: return "Water";
    case LayerMask::kUI: return "UI";
    case LayerMask::kPlayer: return "Player";
    case LayerMask::kInteractIgnored: return "InteractIgnored";
    default: return nullptr;
  }
}

// The current engine's names for layers 10..31 (empty: unnamed); null when there is no engine.
const std::array<std::string, 32>* UserNames() {
  Engine* e = Engine::Current();
  return e ? &World::Of(*e).layerNames : nullptr;
}

}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  // Unnamed user layers are stored as empty strings, so an empty name would otherwise match the
  // first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kFirstUserLayer; ++i)
    if (const char* b = BuiltInName(i); b && name == b) return i;
  // Without a current engine only the built-in names can be found.
  if (const auto* user = UserNames())
    for (int i = kFirstUserLayer; i < kLayerCount; ++i)
      if ((*user)[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return "";
  if (const char* b = BuiltInName(layer)) return b;
  // A number below 10 with no built-in name gives an empty string without asking for an engine.
  const auto* user = layer >= kFirstUserLayer ? UserNames() : nullptr;
  return user ? (*user)[static_cast<size_t>(layer)] : "";
}

// An unknown name is logged and skipped, so the other names still count; an empty list gives 0.
// Names on layers 4 and 10 give 16 | 1024 = 1040.
int LayerMask::GetMask(const std::vector<std::string>& names) {
  int mask = 0;
  for (auto& name : names) {
    const int layer = NameToLayer(name);
    if (layer < 0) {
      Log::Warning("LayerMask::GetMask: no layer is named '" + name + "'");
      continue;
    }
    mask |= 1 << layer;
  }
  return mask;
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
  return GetMask(std::vector<std::string>(names));
}

bool LayerMask::DefineLayer(int layer, const std::string& name) {
  if (layer < kFirstUserLayer || layer >= kLayerCount) {
    Log::Error("LayerMask::DefineLayer: layer " + std::to_string(layer) + " cannot be named (use " +
               std::to_string(kFirstUserLayer) + "..31)");
    return false;
  }
  if (name.empty()) {
    Log::Error("LayerMask::DefineLayer: empty name for layer " + std::to_string(layer));
    return false;
  }
  // The search covers the built-in names too. Giving a layer the name it already has is accepted,
  // and a new name replaces the old one.
  const int existing = NameToLayer(name);
  if (existing >= 0 && existing != layer) {
    Log::Error("LayerMask::DefineLayer: '" + name + "' already names layer " + std::to_string(existing));
    return false;
  }
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("LayerMask::DefineLayer: no engine to name layer " + std::to_string(layer) + " in");
    return false;
  }
  World::Of(*e).layerNames[static_cast<size_t>(layer)] = name;
  return true;
}

// Unlike GetMask, an unknown name throws here. The value is assigned after all names have
// resolved, so a failed read leaves it as it was.
void FieldTraits<LayerMask>::Read(LayerMask& v, const Json& j, LoadContext&) {
  auto layerOf = [](const Json& e) {
    if (!e.is_string()) throw LoadError("layer lists hold names");
    const int layer = LayerMask::NameToLayer(e.get<std::string>());
    if (layer < 0) throw LoadError("no layer is named '" + e.get<std::string>() + "'");
    return layer;
  };
  if (j.is_number_integer()) {
    // Reading through long long lets a mask written as unsigned fit: 4294967295 becomes -1, which
    // has the same 32 bits.
    v.value = static_cast<int>(j.get<long long>());
  } else if (j.is_string()) {
    v.value = 1 << layerOf(j);
  } else if (j.is_array()) {
    int bits = 0;
    for (auto& e : j) bits |= 1 << layerOf(e);
    v.value = bits;
  } else {
    throw LoadError("expected mask bits, a layer name or a list of layer names");
  }
}

}  // namespace engine
