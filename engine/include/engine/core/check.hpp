#pragma once
// Programmer errors (see CONTRIBUTING.md, "Error policy"): a broken call in our own code stops the
// program in every build, with the file, the line and how to fix the call. Bad data never comes here.
#include <string>

namespace engine::detail {
[[noreturn]] void AssertFailed(const char* file, int line, const char* condition, const std::string& message);
}  // namespace engine::detail

/// Stops the program when `condition` is false; `message` says what the caller should do instead.
#define ENGINE_ASSERT(condition, message) \
  ((condition) ? (void)0 : ::engine::detail::AssertFailed(__FILE__, __LINE__, #condition, (message)))
