#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/check.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {

using Json = nlohmann::json;
class GameObject;
class Engine;

/// Thrown while reading a scene or template file; the loader adds file and object names.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// What a field reader may ask of the file being loaded.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// Binds a reference once every object of the file exists; `id` is an object or component id.
  virtual void DeferRef(long id, std::function<bool(Object*)> bind) = 0;
  virtual GameObject* LoadTemplate(const std::string& path) = 0;  ///< throws LoadError when missing
  virtual Engine* engine() = 0;
};

/// Maps originals to copies while instantiating, so references inside the copy point into the copy.
struct CloneContext {
  std::unordered_map<const Object*, Object*> map;
  template <class T>
  T* Remap(T* original) const {
    if (!original) return nullptr;
    auto it = map.find(static_cast<const Object*>(original));
    return it == map.end() ? original : static_cast<T*>(it->second);
  }
};

/// How one field type is read from JSON and copied by instantiation. The specializations (and
/// JSON itself) live in engine/core/reflect.hpp: a file that declares fields (a Reflect body) or
/// reads JSON includes that header; including this one or game_object.hpp does not parse JSON.
template <class T, class Enable = void>
struct FieldTraits;

/// One serialized field of a component type.
struct FieldInfo {
  std::string name;
  std::function<void(Component*, const Json&, LoadContext&)> read;
  std::function<void(Component* dst, const Component* src, const CloneContext&)> clone;
};

/// A registered component type: its name in files, factory and serialized fields (bases first).
struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  /// Whether the type overrides FixedUpdate, Update or LateUpdate: only those join the frame's walk.
  bool perFrame = true;
  /// Dense number of the type (its place in the registry), for the is-a table below.
  int index = -1;
  const FieldInfo* FindField(const std::string& n) const;
  /// Whether a component of this type is also a `base` (its own type or one it derives from):
  /// worked out once per pair from a live component `c` of this type, then a table read.
  bool IsA(const ComponentType* base, const Component* c, bool (*test)(const Component*)) const {
    const auto i = static_cast<size_t>(base->index);
    if (i >= isA_.size()) isA_.resize(i + 1, -1);
    if (isA_[i] < 0) isA_[i] = test(c) ? 1 : 0;
    return isA_[i] == 1;
  }

 private:
  mutable std::vector<signed char> isA_;
};

/// True unless every one of T's FixedUpdate, Update and LateUpdate is Component's own (an inherited
/// member's address has the base's member type). An overloaded or hidden name counts as overridden.
template <class T>
constexpr bool OverridesPerFrameInternal() {
  using Hook = void (Component::*)();
  bool any = false;
  if constexpr (requires { &T::FixedUpdate; })
    any |= !std::is_same_v<decltype(&T::FixedUpdate), Hook>;
  else
    any = true;
  if constexpr (requires { &T::Update; })
    any |= !std::is_same_v<decltype(&T::Update), Hook>;
  else
    any = true;
  if constexpr (requires { &T::LateUpdate; })
    any |= !std::is_same_v<decltype(&T::LateUpdate), Hook>;
  else
    any = true;
  return any;
}

template <class C>
class TypeBuilder;

/// Component types by name and by C++ type. Each module lists its types in one registration
/// function (engine::RegisterCoreTypes(), engine::RegisterPhysicsTypes(), game::RegisterTypes()...)
/// that the program calls once at start-up; the types describe the program, so the table is shared
/// by every engine in the process.
class ComponentRegistry {
 public:
  /// Makes T known to scene files as `name` (repeating it is harmless).
  template <class T>
  static bool Register(const std::string& name);
  /// Registration functions start with this: false when `function` already ran, so calling one
  /// twice (or through two dependants) registers nothing twice. Records the name for error hints.
  static bool BeginRegistration(const std::string& function);
  /// The registration functions that ran, in order, comma-separated (for error messages).
  static std::string RegistrationsRun();
  /// Explains an unknown type name read from a file: which registrations ran and what to call.
  static std::string UnknownTypeMessage(const std::string& typeName);
  template <class T>
  static const ComponentType* Find();  ///< registers T on first use if it was not
  static const ComponentType* Find(const std::string& name);
  static std::vector<const ComponentType*> All();

 private:
  struct Tables {
    std::unordered_map<std::string, ComponentType*> byName;
    std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> byType;
    std::vector<std::string> registrations;
  };
  static Tables& tables();
  template <class T>
  static ComponentType* Ensure();
};

/// Declares serialized fields inside `static void Reflect(TypeBuilder<T>& t)`.
template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& t) : type_(t) {}
  template <class F, class Owner>
  TypeBuilder& Field(const char* name, F Owner::*member) {
    static_assert(std::is_base_of_v<Owner, C>);
    static_assert(
        requires { sizeof(FieldTraits<F>); },
        "no field reader for this type here: include \"engine/core/reflect.hpp\" in the file that declares "
        "the fields (the Reflect body), or specialize FieldTraits for it");
    FieldInfo f;
    f.name = name;
    f.read = [member](Component* c, const Json& j, LoadContext& ctx) {
      FieldTraits<F>::Read(static_cast<C*>(c)->*member, j, ctx);
    };
    f.clone = [member](Component* d, const Component* s, const CloneContext& ctx) {
      FieldTraits<F>::Clone(static_cast<C*>(d)->*member, static_cast<const C*>(s)->*member, ctx);
    };
    for (auto& existing : type_.fields)
      if (existing.name == f.name) {
        existing = std::move(f);
        return *this;
      }
    type_.fields.push_back(std::move(f));
    return *this;
  }
  /// Inherit the serialized fields of a base component class.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, C>);
    if constexpr (requires(TypeBuilder<B> & b) { B::Reflect(b); }) {
      ComponentType tmp;
      TypeBuilder<B> bb(tmp);
      B::Reflect(bb);
      for (auto& f : tmp.fields) {
        FieldInfo g = f;
        // Base accessors cast Component* to B*; adjust through C so multiple bases stay correct.
        auto read = f.read;
        auto clone = f.clone;
        g.read = [read](Component* c, const Json& j, LoadContext& ctx) {
          read(static_cast<Component*>(static_cast<B*>(static_cast<C*>(c))), j, ctx);
        };
        g.clone = [clone](Component* d, const Component* s, const CloneContext& ctx) {
          clone(static_cast<Component*>(static_cast<B*>(static_cast<C*>(d))),
                static_cast<const Component*>(static_cast<const B*>(static_cast<const C*>(s))), ctx);
        };
        type_.fields.push_back(std::move(g));
      }
    }
    return *this;
  }

 private:
  ComponentType& type_;
};

template <class T>
ComponentType* ComponentRegistry::Ensure() {
  auto& t = tables();
  auto it = t.byType.find(typeid(T));
  if (it != t.byType.end()) return it->second.get();
  auto type = std::make_unique<ComponentType>();
  type->type = typeid(T);
  type->name = typeid(T).name();
  type->perFrame = OverridesPerFrameInternal<T>();
  type->index = static_cast<int>(t.byType.size());
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    type->create = [] { return std::unique_ptr<Component>(new T()); };
  if constexpr (requires(TypeBuilder<T> & b) { T::Reflect(b); }) {
    TypeBuilder<T> b(*type);
    T::Reflect(b);
  }
  ComponentType* raw = type.get();
  t.byType.emplace(typeid(T), std::move(type));
  return raw;
}

template <class T>
bool ComponentRegistry::Register(const std::string& name) {
  ComponentType* type = Ensure<T>();
  auto& t = tables();
  auto taken = t.byName.find(name);
  ENGINE_ASSERT(taken == t.byName.end() || taken->second == type,
                "two component types registered as \"" + name + "\": give one of them another file name");
  t.byName.erase(type->name);
  type->name = name;
  t.byName[name] = type;
  return true;
}

template <class T>
const ComponentType* ComponentRegistry::Find() {
  return Ensure<T>();
}

namespace detail {
template <class T>
const ComponentType* ComponentTypeOf() {
  static const ComponentType* const type = ComponentRegistry::Find<T>();
  return type;
}

/// `c` as a T, by comparing registered types instead of a dynamic_cast per call. Types outside the
/// component tree (interfaces) and components added without a type keep the dynamic_cast.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else if constexpr (!std::is_base_of_v<Component, T>) {
    return dynamic_cast<T*>(c);
  } else {
    static const ComponentType* const wanted = ComponentRegistry::Find<T>();
    const ComponentType* type = c->type();
    if (type == wanted) return static_cast<T*>(c);
    if (!type) return dynamic_cast<T*>(c);
    return type->IsA(wanted, c, [](const Component* x) { return dynamic_cast<const T*>(x) != nullptr; })
               ? static_cast<T*>(c)
               : nullptr;
  }
}
}  // namespace detail

}  // namespace engine
