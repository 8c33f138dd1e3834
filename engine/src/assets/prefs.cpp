#include "engine/assets/prefs.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"

namespace engine {
namespace fs = std::filesystem;

PrefStore::PrefStore(std::string filePath) : path_(std::move(filePath)) {
  Load();
}

void PrefStore::Load() {
  values_ = nlohmann::ordered_json::object();
  dirty_ = false;
  if (path_.empty()) return;
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    // Unreadable is not corrupt: leave the file alone and keep this run's changes in memory.
    Log::Error("[Prefs] cannot read " + path_ + "; starting from defaults without touching it");
    path_.clear();
    return;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(ss.str(), nullptr, false);
  if (!parsed.is_discarded() && parsed.is_object()) {
    // Only the three kinds the store knows; anything else is kept out of reach of the getters.
    values_ = std::move(parsed);
    return;
  }
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string backup = path_ + ".corrupt-" + stamp;
  for (int i = 1; fs::exists(backup, ec); ++i) backup = path_ + ".corrupt-" + stamp + "-" + std::to_string(i);
  fs::rename(path_, backup, ec);
  if (ec) {
    Log::Error("[Prefs] " + path_ + " does not parse and could not be moved aside (" + ec.message() +
               "); starting from defaults without touching it");
    path_.clear();  // never overwrite what we could not back up
    return;
  }
  backupPath_ = backup;
  Log::Warning("[Prefs] " + path_ + " does not parse as a JSON object; kept as " + backup +
               " and starting from defaults");
}

void PrefStore::Reload() {
  Load();
}

bool PrefStore::HasKey(const std::string& key) const {
  return values_.contains(key);
}

PrefStore::Kind PrefStore::KindOf(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return Kind::None;
  if (it->is_number_integer()) return Kind::Int;
  if (it->is_number_float()) return Kind::Float;
  if (it->is_string()) return Kind::String;
  return Kind::None;
}

int PrefStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_number_integer()) return fallback;
  long long v = it->get<long long>();
  if (v > INT32_MAX || v < INT32_MIN) return fallback;
  return static_cast<int>(v);
}
float PrefStore::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_number_float()) return fallback;
  return it->get<float>();
}
std::string PrefStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}
std::optional<std::string> PrefStore::RawText(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->is_string() ? it->get<std::string>() : it->dump();
}

void PrefStore::SetInt(const std::string& key, int value) {
  values_[key] = value;
  dirty_ = true;
}
void PrefStore::SetFloat(const std::string& key, float value) {
  values_[key] = static_cast<double>(value);
  dirty_ = true;
}
void PrefStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  dirty_ = true;
}
void PrefStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) > 0) dirty_ = true;
}
void PrefStore::DeleteAll() {
  values_ = nlohmann::ordered_json::object();
  dirty_ = true;
}

bool PrefStore::Save() {
  if (path_.empty()) {
    dirty_ = false;
    return true;
  }
  std::error_code ec;
  fs::path p(path_);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  // A text that is not valid UTF-8 (typed on some keyboard, say) must not stop the save.
  std::string text = values_.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::string tmp = path_ + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    ReportSaveError("cannot write " + tmp + ": " + std::strerror(errno));
    return false;
  }
  size_t off = 0;
  while (off < text.size()) {
    ssize_t w = ::write(fd, text.data() + off, text.size() - off);
    if (w < 0) {
      if (errno == EINTR) continue;
      ReportSaveError("cannot write " + tmp + ": " + std::strerror(errno));
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    off += static_cast<size_t>(w);
  }
  // Flushed to disk before the rename, so the store file is always either the old or the new one.
  ::fsync(fd);
  ::close(fd);
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    ReportSaveError("cannot replace " + path_ + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  if (p.has_parent_path()) {
    int dfd = ::open(p.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  dirty_ = false;
  saveFailing_ = false;
  return true;
}

void PrefStore::ReportSaveError(const std::string& what) {
  // The engine retries every frame while changes are pending: say it once, not sixty times a second.
  if (!saveFailing_) Log::Error("[Prefs] " + what + " (changes are kept in memory and retried)");
  saveFailing_ = true;
}

}  // namespace engine
