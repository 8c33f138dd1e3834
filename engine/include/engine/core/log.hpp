#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// Process-wide log. Lines go to stderr unless a capture is installed.
class Log {
 public:
  static void Write(LogLevel level, const std::string& message);
  static void Debug(const std::string& m) { Write(LogLevel::Debug, m); }
  static void Info(const std::string& m) { Write(LogLevel::Info, m); }
  static void Warning(const std::string& m) { Write(LogLevel::Warning, m); }
  static void Error(const std::string& m) { Write(LogLevel::Error, m); }
  static void SetMinimumLevel(LogLevel level);  ///< lines below it are dropped
  static LogLevel MinimumLevel();
  static const char* LevelName(LogLevel level);
};

struct LogLine {
  LogLevel level;
  std::string text;
};

/// Collects log lines while alive (tests); nests, innermost wins. Also echoes to stderr when asked.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(const std::string& fragment) const;  ///< any line containing the fragment
  int Count(const std::string& fragment) const;
  void Clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> lines_;
  LogCapture* previous_;
  bool echo_;
};

}  // namespace engine
