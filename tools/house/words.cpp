// Reading the words of a legend line, shared by the legends that take numbers and directions.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "house.hpp"

namespace house {

// Only records the error. The caller must stop or carry on by itself, which lets one run gather
// several errors.
void Err(std::vector<Diagnostic>& errors, const Plan& plan, int line, int column, const std::string& m) {
  errors.push_back({plan.file, line, column, m});
}

// Both bounds are inclusive, and out is left untouched on failure.
bool ReadWhole(const Word& w, int line, int lo, int hi, int& out, const Plan& plan, std::vector<Diagnostic>& errors) {
  char* end = nullptr;
  const long v = std::strtol(w.text.c_str(), &end, 10);
  // For 12x, end stops at the x. An empty word leaves end on the terminator, so it needs its own
  // test.
  if (w.text.empty() || *end != '\0') {
    Err(errors, plan, line, w.column, "expected a whole number, got '" + w.text + "'");
    return false;
  }
  if (v < lo || v > hi) {
    Err(errors, plan, line, w.column,
        "value " + w.text + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

// Unlike ReadWhole, this writes out before checking, so use it only when the result is true.
bool ReadNumber(const Word& w, int line, float lo, float hi, float& out, const Plan& plan,
                std::vector<Diagnostic>& errors) {
  char* end = nullptr;
  out = std::strtof(w.text.c_str(), &end);
  // strtof accepts inf and nan, and nan would slip past both range comparisons.
  if (w.text.empty() || *end != '\0' || !std::isfinite(out)) {
    Err(errors, plan, line, w.column, "expected a number, got '" + w.text + "'");
    return false;
  }
  if (out < lo || out > hi) {
    std::ostringstream s;
    s << "value " << w.text << " is outside " << lo << ".." << hi;
    Err(errors, plan, line, w.column, s.str());
    return false;
  }
  return true;
}

}  // namespace house
