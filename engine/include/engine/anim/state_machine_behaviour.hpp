#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/state_behaviour.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"

namespace engine {

/// Declares the fields a behaviour reads from the controller file, inside
/// `static void Reflect(BehaviourBuilder<T>& b)`: b.Field("paramName", &T::paramName).
/// Field types are those of scene files, except references to scene objects.
template <class T>
class BehaviourBuilder {
 public:
  using Reader = std::function<void(StateMachineBehaviour*, const Json&, LoadContext&)>;
  explicit BehaviourBuilder(std::vector<std::pair<std::string, Reader>>& fields) : fields_(fields) {}
  template <class F, class Owner>
  BehaviourBuilder& Field(const char* name, F Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    fields_.emplace_back(name, [member](StateMachineBehaviour* b, const Json& j, LoadContext& ctx) {
      FieldTraits<F>::Read(static_cast<T*>(b)->*member, j, ctx);
    });
    return *this;
  }

 private:
  std::vector<std::pair<std::string, Reader>>& fields_;
};

/// State behaviour types by name, listed by their module's registration function (the game's
/// RegisterTypes() for the game's).
class StateBehaviourRegistry {
 public:
  using Reader = BehaviourBuilder<StateMachineBehaviour>::Reader;
  struct Type {
    std::string name;
    std::function<std::unique_ptr<StateMachineBehaviour>()> create;
    std::vector<std::pair<std::string, Reader>> fields;
  };

  template <class T>
  static bool Register(const std::string& name) {
    Type type;
    type.name = name;
    type.create = [] { return std::unique_ptr<StateMachineBehaviour>(new T()); };
    if constexpr (requires(BehaviourBuilder<T> & b) { T::Reflect(b); }) {
      BehaviourBuilder<T> b(type.fields);
      T::Reflect(b);
    }
    Add(std::move(type));
    return true;
  }
  static const Type* Find(const std::string& name);
  /// A new instance with `fields` read in; nullptr with `error` set for an unknown type or field.
  static std::unique_ptr<StateMachineBehaviour> Create(const std::string& name, const Json& fields, std::string* error);

 private:
  static void Add(Type type);
};

}  // namespace engine
