#include "engine/core/check.hpp"

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.hpp"

namespace engine::detail {

void AssertFailed(const char* file, int line, const char* condition, const std::string& message) {
  const std::string text = std::string(file) + ":" + std::to_string(line) + ": " + message + " (" + condition + ")";
  Log::Error(text);
  std::fprintf(stderr, "%s\n", text.c_str());  // also when a test captures the log
  std::abort();
}

}  // namespace engine::detail
