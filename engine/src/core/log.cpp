/*
 * Sends messages to standard error and, while a LogCapture exists, to that capture's list as well.
 * One mutex covers writing and the switching of captures, which stack by remembering their
 * predecessor.
 */
#include "engine/core/log.hpp"

#include <cstdio>

namespace engine {
namespace {
LogLevel g_minimum = LogLevel::Info;
LogCapture* g_capture = nullptr;
std::mutex g_mutex;
}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, const std::string& message) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Captures record before the level filter, so they also see messages below the minimum. Without
  // echo the message stops here.
  if (g_capture) {
    g_capture->lines_.push_back({level, message});
    if (!g_capture->echo_) return;
  }
  if (level < g_minimum) return;
  std::fprintf(stderr, "%s: %s\n", LevelName(level), message.c_str());
}

void Log::SetMinimumLevel(LogLevel level) {
  g_minimum = level;
}
LogLevel Log::MinimumLevel() {
  return g_minimum;
}

LogCapture::LogCapture(bool echo) : previous_(g_capture), echo_(echo) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_capture = this;
}
LogCapture::~LogCapture() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Restoring the predecessor requires nested captures to end in reverse order of creation.
  g_capture = previous_;
}
bool LogCapture::Contains(const std::string& fragment) const {
  return Count(fragment) > 0;
}
// Counts matching lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::Count(const std::string& fragment) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
