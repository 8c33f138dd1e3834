#pragma once
#include <string>

#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"

namespace game {

/// One catalogue entry: a short name and the resource path it loads (a scene or a template).
struct BXReference {
  std::string name;
  std::string reference;
};

}  // namespace game

namespace engine {
/// Written in files as {"name": "Map0", "reference": "Maps/Map0"}.
template <>
struct FieldTraits<game::BXReference> {
  static void Read(game::BXReference& v, const Json& j, LoadContext&) {
    if (!j.is_object()) throw LoadError("expected {\"name\": ..., \"reference\": ...}");
    if (!j.contains("name") || !j["name"].is_string()) throw LoadError("field 'name' must be a string");
    if (!j.contains("reference") || !j["reference"].is_string())
      throw LoadError("field 'reference' of '" + j["name"].get<std::string>() + "' must be a string");
    v.name = j["name"].get<std::string>();
    v.reference = j["reference"].get<std::string>();
  }
  static void Clone(game::BXReference& d, const game::BXReference& s, const CloneContext&) { d = s; }
};
}  // namespace engine
