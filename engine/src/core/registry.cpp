/*
 * Keeps the process-wide table from component names to type descriptions, and reads JSON values
 * into fields. Registration functions first claim their name through BeginRegistration and then
 * add types, which loading looks up by name. Failed lookups return null, while malformed field
 * values throw LoadError.
 */
#include "engine/core/registry.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"

namespace engine {

ComponentRegistry::Tables& ComponentRegistry::tables() {
  // Built on first use, so registration does not depend on the initialisation order of other
  // globals.
  static Tables t;
  return t;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
  auto& t = tables();
  auto it = t.byName.find(name);
  return it == t.byName.end() ? nullptr : it->second;
}

bool ComponentRegistry::BeginRegistration(const std::string& function) {
  auto& done = tables().registrations;
  // A repeated call gets false and the caller returns early, which makes registration functions
  // harmless to run twice. The recorded names also feed the unknown-type message.
  if (std::find(done.begin(), done.end(), function) != done.end()) return false;
  done.push_back(function);
  return true;
}

std::string ComponentRegistry::RegistrationsRun() {
  std::string out;
  for (auto& f : tables().registrations) out += (out.empty() ? "" : ", ") + f;
  return out;
}

std::string ComponentRegistry::UnknownTypeMessage(const std::string& typeName) {
  const std::string ran = RegistrationsRun();
  return "unknown component type \"" + typeName + "\": no registration function that ran lists it (" +
         (ran.empty() ? std::string("none ran") : "ran: " + ran) +
         "); call the registration function of the module that defines it before loading, e.g. the "
         "game's RegisterTypes(), or add the type to its module's list";
}

std::vector<const ComponentType*> ComponentRegistry::All() {
  std::vector<const ComponentType*> out;
  for (auto& [n, t] : tables().byName) out.push_back(t);
  // Sorted by name so that callers get an order independent of how the table stores its entries.
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return out;
}

const FieldInfo* ComponentType::FindField(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

namespace detail {
void ReadFloats(float* out, int n, const Json& j) {
  // The length must match exactly: with n = 3, lists of two or four numbers are both rejected.
  if (!j.is_array() || static_cast<int>(j.size()) != n)
    throw LoadError("expected a list of " + std::to_string(n) + " numbers");
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) throw LoadError("expected a list of " + std::to_string(n) + " numbers");
    out[i] = j[static_cast<size_t>(i)].get<float>();
  }
}
// Accepts either a game object or a component, which resolves to its owner. Null or another kind
// of object gives null.
GameObject* AsGameObject(Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) return g;
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
  return nullptr;
}
GameObject* TemplateRoot(GameObject* g) {
  return g;
}
}  // namespace detail

void FieldTraits<Color>::Read(Color& v, const Json& j, LoadContext&) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Seven characters are the hash and three two-digit channels; nine add alpha.
    if (s.size() != 7 && s.size() != 9) throw LoadError("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    if (s[0] != '#') throw LoadError("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    // Reads two digits from position i and scales them to 0..1: "80" is 128, giving about 0.502.
    // Parse exceptions become a LoadError that names the whole string.
    auto hex = [&](size_t i) {
      try {
        return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
      } catch (...) {
        throw LoadError("bad hex digits in colour '" + s + "'");
      }
    };
    v = Color(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f);
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw LoadError("expected a colour [r, g, b(, a)]");
  // Alpha stays 1 when the list has only three numbers. List values are taken as they are, not
  // divided by 255.
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) throw LoadError("expected a colour [r, g, b(, a)]");
    c[i] = j[i].get<float>();
  }
  v = Color(c[0], c[1], c[2], c[3]);
}

}  // namespace engine
