/*
 * Reads an enum from JSON, given either as an integer index or as its exact name, and throws
 * LoadError for everything else.
 */
#include "engine/ui/enum_field.hpp"

#include <string>

#include "engine/core/reflect.hpp"

namespace engine::ui::detail {

int ReadEnumField(const Json& j, const char* const* names, int count) {
  if (j.is_number_integer()) {
    // Checked at full width before narrowing, so a large number cannot wrap into range; with a
    // count of 3, 0 to 2 pass.
    const long long v = j.get<long long>();
    if (v < 0 || v >= count)
      throw LoadError("value " + std::to_string(v) + " is out of range 0.." + std::to_string(count - 1));
    return static_cast<int>(v);
  }
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    for (int i = 0; i < count; ++i)
      if (s == names[i]) return i;
    std::string all;
    for (int i = 0; i < count; ++i) all += (i ? ", " : "") + std::string(names[i]);
    throw LoadError("unknown value \"" + s + "\" (expected one of " + all + ")");
  }
  throw LoadError("expected a name or an integer");
}

}  // namespace engine::ui::detail
