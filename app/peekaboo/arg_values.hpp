// Strict reading of command-line values: a whole number is all digits and in range, a number is
// finite and in range. Anything else throws std::invalid_argument with a message for the user.
#pragma once
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace cli {

inline long long WholeNumber(const std::string& option, const char* text, long long min, long long max) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (!*text || *end || errno == ERANGE || v < min || v > max)
    throw std::invalid_argument(option + " takes a whole number from " + std::to_string(min) + " to " +
                                std::to_string(max) + ", not '" + text + "'");
  return v;
}

inline unsigned long long UnsignedWholeNumber(const std::string& option, const char* text) {
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (!*text || *text == '-' || *end || errno == ERANGE)
    throw std::invalid_argument(option + " takes a whole number from 0 to 18446744073709551615, not '" +
                                std::string(text) + "'");
  return v;
}

inline std::string Shown(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

inline float Number(const std::string& option, const char* text, double min, double max) {
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (!*text || *end || !std::isfinite(v) || v < min || v > max)
    throw std::invalid_argument(option + " takes a finite number from " + Shown(min) + " to " + Shown(max) + ", not '" +
                                text + "'");
  return static_cast<float>(v);
}

}  // namespace cli
