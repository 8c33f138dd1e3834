#pragma once
// Reflection with JSON: the field readers of scene and template files. Include this where fields
// are declared (a component's Reflect body) or JSON is read; the hot headers (game_object.hpp,
// registry.hpp) only forward-declare JSON.
#include <nlohmann/json.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"

namespace engine {

/// How one field type is read from JSON and copied by instantiation. Specialize for new types.

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(T& v, const Json& j, LoadContext&) {
    if (!j.is_number()) throw LoadError("expected a number");
    if constexpr (std::is_integral_v<T>) {
      // A fraction or an out-of-range value in an integer field is a typo, not something to truncate.
      const double d = j.get<double>();
      if (std::floor(d) != d) throw LoadError("expected a whole number");
      if (d < static_cast<double>(std::numeric_limits<T>::lowest()) ||
          d > static_cast<double>(std::numeric_limits<T>::max()))
        throw LoadError("number out of range");
      v = j.is_number_float() ? static_cast<T>(d) : j.get<T>();
    } else {
      v = j.get<T>();
    }
  }
  static void Clone(T& d, const T& s, const CloneContext&) { d = s; }
};
template <>
struct FieldTraits<bool> {
  static void Read(bool& v, const Json& j, LoadContext&) {
    if (j.is_boolean())
      v = j.get<bool>();
    else if (j.is_number_integer())
      v = j.get<int>() != 0;
    else
      throw LoadError("expected true or false");
  }
  static void Clone(bool& d, const bool& s, const CloneContext&) { d = s; }
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(T& v, const Json& j, LoadContext&) {
    if (!j.is_number_integer()) throw LoadError("expected an integer enum value");
    v = static_cast<T>(j.get<long long>());
  }
  static void Clone(T& d, const T& s, const CloneContext&) { d = s; }
};
template <>
struct FieldTraits<std::string> {
  static void Read(std::string& v, const Json& j, LoadContext&) {
    if (!j.is_string()) throw LoadError("expected a string");
    v = j.get<std::string>();
  }
  static void Clone(std::string& d, const std::string& s, const CloneContext&) { d = s; }
};

namespace detail {
void ReadFloats(float* out, int n, const Json& j);  // throws LoadError
}
template <>
struct FieldTraits<Vec2> {
  static void Read(Vec2& v, const Json& j, LoadContext&) { detail::ReadFloats(&v.x, 2, j); }
  static void Clone(Vec2& d, const Vec2& s, const CloneContext&) { d = s; }
};
template <>
struct FieldTraits<Vec3> {
  static void Read(Vec3& v, const Json& j, LoadContext&) { detail::ReadFloats(&v.x, 3, j); }
  static void Clone(Vec3& d, const Vec3& s, const CloneContext&) { d = s; }
};
template <>
struct FieldTraits<Vec4> {
  static void Read(Vec4& v, const Json& j, LoadContext&) { detail::ReadFloats(&v.x, 4, j); }
  static void Clone(Vec4& d, const Vec4& s, const CloneContext&) { d = s; }
};
/// Rotations are written as Euler degrees [x, y, z].
template <>
struct FieldTraits<Quat> {
  static void Read(Quat& v, const Json& j, LoadContext&) {
    Vec3 e;
    detail::ReadFloats(&e.x, 3, j);
    v = math::Euler(e);
  }
  static void Clone(Quat& d, const Quat& s, const CloneContext&) { d = s; }
};
/// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
  static void Read(Color& v, const Json& j, LoadContext&);
  static void Clone(Color& d, const Color& s, const CloneContext&) { d = s; }
};
template <class T>
struct FieldTraits<std::vector<T>> {
  static void Read(std::vector<T>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) throw LoadError("expected a list");
    v.clear();
    v.resize(j.size());  // sized first: deferred references bind to stable element addresses
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldTraits<T>::Read(v[i], j[i], ctx);
      } catch (const LoadError& e) {
        throw LoadError("item " + std::to_string(i) + ": " + e.what());
      }
    }
  }
  static void Clone(std::vector<T>& d, const std::vector<T>& s, const CloneContext& ctx) {
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Clone(d[i], s[i], ctx);
  }
};

namespace detail {
// Implemented in the engine: resolve a loaded object to the wanted kind (object, transform, component).
GameObject* AsGameObject(Object* o);
GameObject* TemplateRoot(GameObject* g);
}  // namespace detail

/// References: {"ref": id} to an object or component of the same file, {"template": "Path"} to a
/// packaged template (its root object, or that root's component of the wanted type), or null.
template <class T>
struct FieldTraits<Ref<T>> {
  static void Read(Ref<T>& v, const Json& j, LoadContext& ctx) {
    v.reset();
    if (j.is_null()) return;
    if (!j.is_object()) throw LoadError("expected {\"ref\": id}, {\"template\": path} or null");
    if (j.contains("template")) {
      if (!j["template"].is_string()) throw LoadError("template path must be a string");
      GameObject* root = ctx.LoadTemplate(j["template"].get<std::string>());
      v = Resolve(root);
      if (!v) throw LoadError("template " + j["template"].get<std::string>() + " has no such component");
      return;
    }
    if (!j.contains("ref") || !j["ref"].is_number_integer()) throw LoadError("expected {\"ref\": id}");
    Ref<T>* slot = &v;
    ctx.DeferRef(j["ref"].get<long>(), [slot](Object* o) {
      *slot = Resolve(o);
      return static_cast<bool>(*slot);
    });
  }
  static void Clone(Ref<T>& d, const Ref<T>& s, const CloneContext& ctx) { d = ctx.Remap(s.get()); }
  static T* Resolve(Object* o);
};

template <class T>
T* FieldTraits<Ref<T>>::Resolve(Object* o) {
  if (!o) return nullptr;
  if (auto* direct = dynamic_cast<T*>(o)) return direct;
  GameObject* g = detail::AsGameObject(o);
  if (!g) return nullptr;
  if constexpr (std::is_same_v<T, GameObject>) {
    return g;
  } else if constexpr (std::is_same_v<T, Transform>) {
    return g->transform();
  } else {
    return g->template GetComponent<T>();
  }
}

}  // namespace engine
