#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

/// The device's key-value preference store: integers, floats and texts under full keys, kept in
/// one human-readable JSON file (member order kept). Writes are atomic (temporary file, flush,
/// rename). A file that does not parse is moved aside to a timestamped backup and the store starts
/// empty. Without a path the store lives in memory only.
class PrefStore {
 public:
  enum class Kind { None, Int, Float, String };

  explicit PrefStore(std::string filePath = {});
  const std::string& filePath() const { return path_; }
  /// Where a corrupt file was moved at load, or empty.
  const std::string& backupPath() const { return backupPath_; }

  bool HasKey(const std::string& key) const;
  Kind KindOf(const std::string& key) const;
  /// Getters return the fallback when the key is absent or holds another kind.
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  /// Raw text of whatever is stored (for diagnostics), or nullopt.
  std::optional<std::string> RawText(const std::string& key) const;

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  /// Writes the file now if anything changed. Returns false (logged) when it cannot be written.
  bool Save();
  bool dirty() const { return dirty_; }
  /// Re-reads the file from disk (discarding unsaved changes).
  void Reload();

 private:
  void Load();
  void ReportSaveError(const std::string& what);
  std::string path_;
  std::string backupPath_;
  nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
  bool dirty_ = false;
  bool saveFailing_ = false;
};

}  // namespace engine
