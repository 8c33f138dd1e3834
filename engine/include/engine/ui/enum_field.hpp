#pragma once
#include "engine/core/registry.hpp"

namespace engine::ui::detail {
/// An enum written in a scene file by name (one of `names`, in value order) or by number.
int ReadEnumField(const Json& j, const char* const* names, int count);  // throws LoadError
}  // namespace engine::ui::detail

/// Lets scene files name the values of enum `E` ("MiddleCenter" as well as 4). Use at global scope.
#define ENGINE_UI_ENUM_FIELD(E, ...)                                                                       \
  template <>                                                                                              \
  struct engine::FieldTraits<E> {                                                                          \
    static void Read(E& v, const ::engine::Json& j, ::engine::LoadContext&) {                              \
      static const char* const names[] = {__VA_ARGS__};                                                    \
      v = static_cast<E>(::engine::ui::detail::ReadEnumField(j, names, sizeof(names) / sizeof(names[0]))); \
    }                                                                                                      \
    static void Clone(E& d, const E& s, const ::engine::CloneContext&) { d = s; }                          \
  }
