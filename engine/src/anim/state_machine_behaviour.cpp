/*
 * Keeps one process-wide table of state behaviour types by name and builds configured instances
 * from JSON. Create finds the type, makes an object with its factory, then hands each JSON member
 * to the reader of the field with the same name. An unknown type, an unknown field or a LoadError
 * from a reader gives null, with the reason in error when the caller passed one.
 */
#include "engine/anim/state_machine_behaviour.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"

namespace engine {
namespace {

std::unordered_map<std::string, StateBehaviourRegistry::Type>& Types() {
  // Built on first use, so Add can run from another translation unit's static initialiser.
  static std::unordered_map<std::string, StateBehaviourRegistry::Type> types;
  return types;
}

// Behaviour fields live in controller assets, which cannot point at scene objects.
class AssetFieldContext final : public LoadContext {
 public:
  void DeferRef(long, std::function<bool(Object*)>) override {
    throw LoadError("state behaviours cannot reference scene objects");
  }
  GameObject* LoadTemplate(const std::string& path) override {
    throw LoadError("state behaviours cannot reference templates (" + path + ")");
  }
  Engine* engine() override { return Engine::Current(); }
};

}  // namespace

void StateBehaviourRegistry::Add(Type type) {
  // The name is copied out before type is moved from. Adding a name again replaces the earlier
  // type.
  std::string name = type.name;
  Types()[name] = std::move(type);
}

const StateBehaviourRegistry::Type* StateBehaviourRegistry::Find(const std::string& name) {
  auto& types = Types();
  auto it = types.find(name);
  return it == types.end() ? nullptr : &it->second;
}

std::unique_ptr<StateMachineBehaviour> StateBehaviourRegistry::Create(const std::string& name, const Json& fields,
                                                                      std::string* error) {
  const Type* type = Find(name);
  if (!type) {
    if (error) *error = "no state behaviour type \"" + name + "\"";
    return nullptr;
  }
  if (!fields.is_null() && !fields.is_object()) {
    if (error) *error = "fields of \"" + name + "\" must be an object";
    return nullptr;
  }
  auto b = type->create();
  AssetFieldContext ctx;
  if (fields.is_object()) {
    // Walks the JSON rather than the type's fields: a field left out keeps what create() gave it,
    // while a misspelt one is an error.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      auto f = std::find_if(type->fields.begin(), type->fields.end(), [&](auto& p) { return p.first == it.key(); });
      if (f == type->fields.end()) {
        if (error) *error = "\"" + name + "\" has no field \"" + it.key() + "\"";
        return nullptr;
      }
      try {
        f->second(b.get(), it.value(), ctx);
      } catch (const LoadError& e) {
        if (error) *error = "field \"" + it.key() + "\" of \"" + name + "\": " + e.what();
        return nullptr;
      }
    }
  }
  return b;
}

}  // namespace engine
