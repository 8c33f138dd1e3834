#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// The device's key-value preference store: integers, floats and texts under full keys, kept in
/// one human-readable JSON object (one member a line, member order kept). Values of other JSON
/// kinds (objects, lists, bools, null) are kept byte for byte but read by no getter.
///
/// Writes are atomic: a temporary file created exclusively (never through a symlink, named after
/// the process), flushed, then renamed over the store while the data folder is locked, so two
/// instances on one folder take turns and the last complete save wins (no merging).
/// A file that does not parse, or exceeds the limits below, is moved aside to a timestamped backup
/// and the store starts empty. Without a path the store lives in memory only.
class PrefStore {
 public:
  enum class Kind { None, Int, Float, String };

  /// What a store file may hold; past these it is treated as damaged. Reading and writing never
  /// recurse, and the file's size stays linear in its content.
  struct Limits {
    size_t maxFileBytes = 32u << 20;
    int maxDepth = 64;                 ///< the store's object is depth 1
    size_t maxKeys = 100000;           ///< members of the store's object
    size_t maxValues = 1000000;        ///< every value at any depth
    size_t maxStringBytes = 1u << 20;  ///< any key or text
  };
  static const Limits& limits();

  explicit PrefStore(std::string filePath = {});
  const std::string& filePath() const { return path_; }
  /// Where a damaged file was moved at load, or empty.
  const std::string& backupPath() const { return backupPath_; }
  /// Where the file was copied before an unreadable value was first replaced, or empty.
  const std::string& keptCopyPath() const { return keptCopyPath_; }

  bool HasKey(const std::string& key) const;
  Kind KindOf(const std::string& key) const;
  /// Whether the key holds a whole number that fits in 32 bits.
  bool HoldsInt32(const std::string& key) const;
  /// Getters return the fallback when the key is absent, holds another kind or is out of range.
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  /// Raw text of whatever is stored (texts unquoted), or nullopt.
  std::optional<std::string> RawText(const std::string& key) const;

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  /// A text longer than the limit is refused (logged) and the old value kept.
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  size_t size() const { return index_.size(); }
  std::vector<std::string> keys() const;  ///< in file order

  /// Copies the store file, as it is on disk, beside it (prefs.json.bak-<time>) before a value the
  /// game could not read is replaced; once per load, since that copy holds every such value.
  void KeepCopyBeforeReplacing(const std::string& key);

  /// Writes the file now if anything changed. Returns false (logged once) when it cannot be written;
  /// the values stay in memory and the next call tries again.
  bool Save();
  bool dirty() const { return dirty_; }
  /// Why the last save failed, or why the store cannot be written at all; empty while saving works.
  const std::string& saveError() const { return saveError_; }
  /// Re-reads the file from disk (discarding unsaved changes).
  void Reload();
  /// Called with the file's path after every successful write by any store of the process (the
  /// browser build copies its file system to persistent storage then); null: nothing.
  static void SetOnSavedInternal(void (*hook)(const std::string& path));

  /// Replaces the contents with a store text; false with the reason when the text is damaged
  /// (the contents are then empty). The file is not touched.
  bool LoadText(const std::string& text, std::string* error = nullptr);
  /// The store as it would be written.
  std::string SaveText() const;

 private:
  struct Entry {
    std::string key;
    std::string raw;  ///< JSON text of the value, as read or as written
    Kind kind = Kind::None;
    bool int32 = false;
    long long i = 0;
    double f = 0;
    std::string s;
    bool live = true;
  };
  void Load();
  void RemoveStaleTemporaries() const;
  const Entry* Find(const std::string& key) const;
  Entry& Put(const std::string& key);
  bool WriteFile(const std::string& text);
  void ReportSaveError(const std::string& what);

  std::string path_;
  std::string backupPath_;
  std::string keptCopyPath_;
  std::vector<Entry> entries_;  ///< in file order; deleted ones stay, not live, until the next load
  std::unordered_map<std::string, size_t> index_;
  bool dirty_ = false;
  bool saveFailing_ = false;
  std::string saveError_;
  unsigned tempCounter_ = 0;
};

}  // namespace engine
