#include "engine/assets/prefs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.hpp"

namespace engine {
namespace fs = std::filesystem;
namespace {
void (*gOnSaved)(const std::string& path) = nullptr;
}  // namespace

namespace {

using Json = nlohmann::json;

/// Checks a whole text against the limits without building anything (the parser keeps its own
/// stack, so a deep text cannot exhaust ours).
class LimitCheck final : public nlohmann::json_sax<Json> {
 public:
  explicit LimitCheck(const PrefStore::Limits& l) : l_(l) {}
  std::string error;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t& s) override { return Text(s, "a text") && Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(true); }
  bool key(string_t& k) override {
    if (depth_ == 1 && ++keys_ > l_.maxKeys) return Fail("more than " + std::to_string(l_.maxKeys) + " keys");
    return Text(k, "a key");
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& e) override {
    if (error.empty()) error = "does not parse (byte " + std::to_string(pos) + ": " + e.what() + ")";
    return false;
  }

 private:
  bool Fail(const std::string& why) {
    error = "holds " + why;
    return false;
  }
  bool Value() {
    if (depth_ == 0) return Fail("no JSON object");
    if (++values_ > l_.maxValues) return Fail("more than " + std::to_string(l_.maxValues) + " values");
    return true;
  }
  bool Text(const std::string& s, const char* what) {
    if (s.size() > l_.maxStringBytes)
      return Fail(std::string(what) + " longer than " + std::to_string(l_.maxStringBytes) + " bytes");
    return true;
  }
  bool Open(bool object) {
    if (depth_ == 0 && !object) return Fail("a list, not a JSON object");
    if (depth_ > 0 && !Value()) return false;
    if (++depth_ > l_.maxDepth) return Fail("values nested deeper than " + std::to_string(l_.maxDepth));
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }
  const PrefStore::Limits& l_;
  int depth_ = 0;
  size_t keys_ = 0;
  size_t values_ = 0;
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Walks a text already known to be one valid JSON object, handing each member's key text and
/// value text to `member`. Loops, never recursion; linear in the text.
template <class F>
void ForEachMember(const std::string& t, F&& member) {
  size_t p = 0;
  const size_t n = t.size();
  auto skipSpace = [&] {
    while (p < n && IsSpace(t[p])) ++p;
  };
  auto skipString = [&] {  // p at the opening quote; ends after the closing one
    ++p;
    while (p < n && t[p] != '"') p += t[p] == '\\' ? 2 : 1;
    ++p;
  };
  skipSpace();
  ++p;  // '{'
  for (;;) {
    skipSpace();
    if (p >= n || t[p] == '}') return;
    if (t[p] == ',') {
      ++p;
      skipSpace();
    }
    const size_t keyStart = p;
    skipString();
    const size_t keyEnd = p;
    skipSpace();
    ++p;  // ':'
    skipSpace();
    const size_t valueStart = p;
    if (t[p] == '"') {
      skipString();
    } else if (t[p] == '{' || t[p] == '[') {
      int depth = 0;
      do {
        if (t[p] == '"') {
          skipString();
          continue;
        }
        if (t[p] == '{' || t[p] == '[') ++depth;
        if (t[p] == '}' || t[p] == ']') --depth;
        ++p;
      } while (p < n && depth > 0);
    } else {
      while (p < n && t[p] != ',' && t[p] != '}' && !IsSpace(t[p])) ++p;
    }
    member(std::string_view(t).substr(keyStart, keyEnd - keyStart),
           std::string_view(t).substr(valueStart, p - valueStart));
  }
}

std::string Stamp() {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  return stamp;
}

/// A name beside `base` that nothing holds yet.
std::string FreeName(const std::string& base) {
  std::error_code ec;
  std::string name = base;
  for (int i = 1; fs::exists(fs::symlink_status(name, ec)); ++i) name = base + "-" + std::to_string(i);
  return name;
}

std::string DumpText(const std::string& s) {
  // A text that is not valid UTF-8 (typed on some keyboard, say) must not stop the save.
  return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// Holds an exclusive lock on a folder while alive (advisory: other instances of the game take it).
class FolderLock {
 public:
  explicit FolderLock(const std::string& dir) {
    fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace

const PrefStore::Limits& PrefStore::limits() {
  static const Limits l;
  return l;
}

PrefStore::PrefStore(std::string filePath) : path_(std::move(filePath)) {
  Load();
}

// ---------------------------------------------------------------- reading

bool PrefStore::LoadText(const std::string& text, std::string* error) {
  entries_.clear();
  index_.clear();
  dirty_ = false;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (text.size() > limits().maxFileBytes)
    return fail("is larger than " + std::to_string(limits().maxFileBytes) + " bytes");
  LimitCheck check(limits());
  if (!Json::sax_parse(text, &check) || !check.error.empty())
    return fail(check.error.empty() ? "does not parse as a JSON object" : check.error);

  ForEachMember(text, [&](std::string_view keyText, std::string_view valueText) {
    std::string key = Json::parse(keyText).get<std::string>();
    Entry& e = Put(key);  // a repeated key keeps its first place and its last value
    e.raw.assign(valueText);
    e.kind = Kind::None;
    const char c = valueText.front();
    if (c == '"') {
      e.kind = Kind::String;
      e.s = Json::parse(valueText).get<std::string>();
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      if (valueText.find_first_of(".eE") == std::string_view::npos) {
        e.kind = Kind::Int;
        auto [end, ec] = std::from_chars(valueText.data(), valueText.data() + valueText.size(), e.i);
        e.int32 = ec == std::errc() && e.i >= INT32_MIN && e.i <= INT32_MAX;
      } else {
        e.kind = Kind::Float;
        e.f = std::strtod(e.raw.c_str(), nullptr);
      }
    }
  });
  return true;
}

void PrefStore::Load() {
  entries_.clear();
  index_.clear();
  dirty_ = false;
  keptCopyPath_.clear();
  if (path_.empty()) return;
  RemoveStaleTemporaries();
  std::error_code ec;
  const auto st = fs::status(path_, ec);
  if (!fs::exists(st)) return;
  std::ifstream in(path_, std::ios::binary);
  if (!in || fs::is_directory(st)) {
    // Unreadable is not damaged: leave the file alone and keep this run's changes in memory.
    saveError_ = "cannot read " + path_;
    Log::Error("[Prefs] " + saveError_ + "; starting from defaults without touching it");
    path_.clear();
    return;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string why;
  if (LoadText(ss.str(), &why)) return;

  const std::string backup = FreeName(path_ + ".corrupt-" + Stamp());
  fs::rename(path_, backup, ec);
  if (ec) {
    saveError_ = path_ + " " + why + " and could not be moved aside (" + ec.message() + ")";
    Log::Error("[Prefs] " + saveError_ + "; starting from defaults without touching it");
    path_.clear();  // never overwrite what we could not back up
    return;
  }
  backupPath_ = backup;
  Log::Warning("[Prefs] " + path_ + " " + why + "; kept as " + backup + " and starting from defaults");
}

void PrefStore::RemoveStaleTemporaries() const {
  // Temporary files are named prefs.json.tmp-<pid>-<n>; one whose process is gone is a save cut
  // short, never the store. The bare ".tmp" name is the one older builds used.
  fs::path p(path_);
  const std::string prefix = p.filename().string() + ".tmp";
  DIR* d = ::opendir(p.has_parent_path() ? p.parent_path().c_str() : ".");
  if (!d) return;
  while (dirent* ent = ::readdir(d)) {
    const std::string name = ent->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    if (!rest.empty()) {
      if (rest[0] != '-') continue;
      const long pid = std::strtol(rest.c_str() + 1, nullptr, 10);
      if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    }
    const fs::path f = (p.has_parent_path() ? p.parent_path() : fs::path(".")) / name;
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(f, ec))) fs::remove(f, ec);
  }
  ::closedir(d);
}

void PrefStore::Reload() {
  Load();
}

const PrefStore::Entry* PrefStore::Find(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

bool PrefStore::HasKey(const std::string& key) const {
  return Find(key) != nullptr;
}

PrefStore::Kind PrefStore::KindOf(const std::string& key) const {
  const Entry* e = Find(key);
  return e ? e->kind : Kind::None;
}

bool PrefStore::HoldsInt32(const std::string& key) const {
  const Entry* e = Find(key);
  return e && e->kind == Kind::Int && e->int32;
}

int PrefStore::GetInt(const std::string& key, int fallback) const {
  const Entry* e = Find(key);
  return e && e->kind == Kind::Int && e->int32 ? static_cast<int>(e->i) : fallback;
}
float PrefStore::GetFloat(const std::string& key, float fallback) const {
  const Entry* e = Find(key);
  if (!e || e->kind != Kind::Float) return fallback;
  // A number past a float's range is as unreadable as a text.
  if (!std::isfinite(e->f) || std::fabs(e->f) > 3.4028234663852886e38) return fallback;
  return static_cast<float>(e->f);
}
std::string PrefStore::GetString(const std::string& key, const std::string& fallback) const {
  const Entry* e = Find(key);
  return e && e->kind == Kind::String ? e->s : fallback;
}
std::optional<std::string> PrefStore::RawText(const std::string& key) const {
  const Entry* e = Find(key);
  if (!e) return std::nullopt;
  return e->kind == Kind::String ? e->s : e->raw;
}

// ---------------------------------------------------------------- writing

PrefStore::Entry& PrefStore::Put(const std::string& key) {
  auto [it, added] = index_.try_emplace(key, entries_.size());
  if (!added) return entries_[it->second];
  Entry& e = entries_.emplace_back();
  e.key = key;
  return e;
}

void PrefStore::SetInt(const std::string& key, int value) {
  if (!Find(key) && index_.size() >= limits().maxKeys) {
    Log::Error("[Prefs] the store is full (" + std::to_string(limits().maxKeys) + " keys): " + key + " is not kept");
    return;
  }
  Entry& e = Put(key);
  e.kind = Kind::Int;
  e.i = value;
  e.int32 = true;
  e.raw = std::to_string(value);
  dirty_ = true;
}
void PrefStore::SetFloat(const std::string& key, float value) {
  if (!Find(key) && index_.size() >= limits().maxKeys) {
    Log::Error("[Prefs] the store is full (" + std::to_string(limits().maxKeys) + " keys): " + key + " is not kept");
    return;
  }
  Entry& e = Put(key);
  // JSON has no infinity or NaN: such a value is stored as 0 rather than as an unreadable null.
  const double v = std::isfinite(value) ? static_cast<double>(value) : 0.0;
  e.kind = Kind::Float;
  e.f = v;
  e.raw = Json(v).dump();
  // A whole float must stay a float when read back.
  if (e.raw.find_first_of(".eE") == std::string::npos) e.raw += ".0";
  dirty_ = true;
}
void PrefStore::SetString(const std::string& key, const std::string& value) {
  if (value.size() > limits().maxStringBytes || key.size() > limits().maxStringBytes) {
    Log::Error("[Prefs] the text for " + key.substr(0, 64) + " is longer than " +
               std::to_string(limits().maxStringBytes) + " bytes: the old value is kept");
    return;
  }
  if (!Find(key) && index_.size() >= limits().maxKeys) {
    Log::Error("[Prefs] the store is full (" + std::to_string(limits().maxKeys) + " keys): " + key + " is not kept");
    return;
  }
  Entry& e = Put(key);
  e.kind = Kind::String;
  e.s = value;
  e.raw = DumpText(value);
  dirty_ = true;
}

void PrefStore::DeleteKey(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return;
  entries_[it->second].live = false;
  index_.erase(it);
  dirty_ = true;
  // The level's layout is deleted and written again every level: drop the dead entries now and
  // then so the list stays the size of the store.
  if (entries_.size() > 2 * index_.size() + 16) {
    std::vector<Entry> live;
    live.reserve(index_.size());
    for (auto& e : entries_)
      if (e.live) live.push_back(std::move(e));
    entries_ = std::move(live);
    for (size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].key] = i;
  }
}
void PrefStore::DeleteAll() {
  entries_.clear();
  index_.clear();
  dirty_ = true;
}

std::vector<std::string> PrefStore::keys() const {
  std::vector<std::string> out;
  out.reserve(index_.size());
  for (const Entry& e : entries_)
    if (e.live) out.push_back(e.key);
  return out;
}

std::string PrefStore::SaveText() const {
  std::string out = "{";
  bool first = true;
  for (const Entry& e : entries_) {
    if (!e.live) continue;
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += DumpText(e.key);
    out += ": ";
    out += e.raw;
  }
  out += first ? "}\n" : "\n}\n";
  return out;
}

void PrefStore::KeepCopyBeforeReplacing(const std::string& key) {
  if (path_.empty() || !keptCopyPath_.empty()) return;
  std::error_code ec;
  if (!fs::is_regular_file(path_, ec)) return;
  FolderLock lock(fs::path(path_).parent_path().string());
  const std::string copy = FreeName(path_ + ".bak-" + Stamp());
  // Exclusive and never through a symlink, like the store's own temporary file.
  int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  std::ifstream in(path_, std::ios::binary);
  bool ok = out >= 0 && in;
  if (ok) {
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    size_t off = 0;
    while (ok && off < bytes.size()) {
      ssize_t w = ::write(out, bytes.data() + off, bytes.size() - off);
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      if (ok) off += static_cast<size_t>(w);
    }
    ok = ok && ::fsync(out) == 0;
  }
  if (out >= 0) ::close(out);
  if (!ok) {
    Log::Error("[Prefs] could not copy " + path_ + " to " + copy + " before replacing " + key);
    return;
  }
  keptCopyPath_ = copy;
  Log::Warning("[Prefs] " + key + " held a value the game could not read: " + path_ + " is copied to " + copy +
               " before it is replaced");
}

bool PrefStore::Save() {
  if (path_.empty()) {
    dirty_ = false;
    return saveError_.empty();
  }
  const std::string text = SaveText();
  if (text.size() > limits().maxFileBytes) {
    ReportSaveError(path_ + " would be larger than " + std::to_string(limits().maxFileBytes) + " bytes");
    return false;
  }
  if (!WriteFile(text)) return false;
  dirty_ = false;
  saveFailing_ = false;
  saveError_.clear();
  if (gOnSaved) gOnSaved(path_);
  return true;
}

void PrefStore::SetOnSavedInternal(void (*hook)(const std::string& path)) {
  gOnSaved = hook;
}

bool PrefStore::WriteFile(const std::string& text) {
  std::error_code ec;
  fs::path p(path_);
  const std::string dir = p.has_parent_path() ? p.parent_path().string() : std::string(".");
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  FolderLock lock(dir);
  // Exclusive, not through a symlink, and named after this process: two instances, or a planted
  // link, never share a temporary file.
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = path_ + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter_++);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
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
  if (::fsync(fd) != 0) {
    ReportSaveError("cannot write " + tmp + ": " + std::strerror(errno));
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  ::close(fd);
  // rename() replaces a symlink at the store's name rather than writing through it.
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    ReportSaveError("cannot replace " + path_ + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  if (lock.fd() >= 0) ::fsync(lock.fd());
  return true;
}

void PrefStore::ReportSaveError(const std::string& what) {
  // The engine retries every frame while changes are pending: say it once, not sixty times a second.
  saveError_ = what;
  if (!saveFailing_) Log::Error("[Prefs] " + what + " (changes are kept in memory and retried)");
  saveFailing_ = true;
}

}  // namespace engine
