#pragma once
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/prefs.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace game {

/// A keyed, versioned view of the device's preference store. Every key is stored as
/// prefix + key + version ("LEVEL" -> "LEVEL1"); bools as 1/0; records and lists as compact JSON.
///
/// Bad stored data never crashes and is never erased by a read: a value of the wrong kind, a number
/// out of its type's range, or JSON text that does not parse, reads as the caller's default and logs
/// one warning per key; the raw text stays in the store until the game writes that key again, and
/// before that first write the store file is copied aside (PrefStore::KeepCopyBeforeReplacing).
class ADataManager : public BXBehaviour {
 public:
  ADataManager() = default;
  ADataManager(std::string p, int v) : _version(v), _prefix(std::move(p)) {}

  std::string GetKey(const std::string& key) const;  ///< prefix + key + version
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);

  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetInt(const std::string& key, int value);
  /// True only when the stored integer is exactly 1; absent: the default.
  bool GetBool(const std::string& key, bool defaultValue = false) const;
  void SetBool(const std::string& key, bool value);
  float GetFloat(const std::string& key, float defaultValue = 0) const;  ///< a stored integer also reads
  void SetFloat(const std::string& key, float value);
  std::string GetString(const std::string& key, const std::string& value = "") const;
  void SetString(const std::string& key, const std::string& value);

  /// Parses the stored text (absent: `value`) into T. Text that does not parse, or does not fit T,
  /// falls back to `value`, then to T{}.
  template <class T>
  T GetObject(const std::string& key, const std::string& value) const;
  /// Writes `value` as compact JSON (members in declaration order).
  template <class T>
  void SetObject(const std::string& key, const T& value);
  /// As GetObject, but says whether the stored text gave the value (false: absent or unreadable).
  template <class T>
  bool TryGetObject(const std::string& key, T& out) const;

  /// Erases every key of every prefix, only when forceDeletion is true.
  void DeleteAll(bool forceDeletion);
  void ForceSave();  ///< writes pending changes now

  int version() const { return _version; }
  const std::string& prefix() const { return _prefix; }

 protected:
  engine::PrefStore& Store() const;
  /// Logs once per full key that its stored text is unusable as `expected`; the key's next write
  /// or deletion first keeps a copy of the store file.
  void WarnBadValue(const std::string& fullKey, const std::string& expected,
                    const std::string& consequence = "reading the default until the game writes it again") const;
  /// Whether fullKey holds a value of `kind`; one of another kind is warned about as not `expected`.
  bool Holds(const std::string& fullKey, engine::PrefStore::Kind kind, const std::string& expected) const;
  /// The full key of a value about to be written as `kind` (None: deleted). An old value the game
  /// could not read, or could not read as `kind`, is copied aside first; its warning is forgotten.
  std::string WriteKey(const std::string& key, engine::PrefStore::Kind kind);
  template <class T>
  bool ParseInto(const std::string& text, T& out) const;

  int _version = 1;
  std::string _prefix;

 private:
  mutable std::set<std::string> _warned;
};

/// Saved state of one kid of the interrupted level.
struct KidSate {
  int skinId = 0;              ///< kid model index (ResourcesManager::GetKidFromId)
  int spotId = 0;              ///< index in the map's spot list
  bool haveBeenFound = false;  ///< found by the seeker

  KidSate() = default;
  KidSate(int _skinId, int _spotId, bool _haveBeenFound)
      : skinId(_skinId), spotId(_spotId), haveBeenFound(_haveBeenFound) {}
  bool operator==(const KidSate&) const = default;
};
void to_json(nlohmann::ordered_json& j, const KidSate& k);
void from_json(const nlohmann::ordered_json& j, KidSate& k);  ///< throws on missing or mistyped members
void to_json(nlohmann::json& j, const KidSate& k);
void from_json(const nlohmann::json& j, KidSate& k);

/// The game's save data: level, map, kid layout, timers, stars, skins, characters, name.
class DataManager : public ADataManager {
 public:
  static constexpr int DEFAULT_LEVEL = 1;

  /// a + b, held at the ends of int's range: saved counters never wrap.
  static int SaturatingAdd(int a, int b);

  DataManager() : ADataManager("", 1) {}

  // Level and map.
  int GetLevel() const;  ///< a stored level below 1 reads as 1 (logged)
  int NextLevel();       ///< stores level + 1 (held at the largest int) and returns it
  int PrevLevel();       ///< stores max(level - 1, DEFAULT_LEVEL) and returns it
  void SetMapID(int id);
  int GetMapID() const;
  void SetForceMap(bool value);
  bool IsForceMap() const;

  // Kid layout of the interrupted level.
  void SetKidHuge(const std::vector<KidSate>& kids);
  /// The readable entries; an unreadable one is left out (logged), the others kept.
  std::vector<KidSate> GetKidHuge() const;
  bool HasKidHugeKey() const;  ///< present with at least one readable entry
  /// The map could not use some saved entries (`why`): the layout's next write keeps a copy first.
  void KidHugeDoesNotFit(const std::string& why) const;
  void ResetKidsHuge();  ///< deletes the layout, then clears FORCE_MAP

  // Timers and stars.
  bool HasTimer() const;
  float GetTimer() const;
  void SetTimer(float timer);
  void DeleteTimer();
  void SetTimerMap(int id, float value);
  float GetTimerMap(int id) const;  ///< -1000 when no time was recorded
  void SetStarsMap(int id, int stars);
  int GetStarsMap(int id) const;

  // Skins and characters.
  std::string GetSkin() const;  ///< default: label of the first skin of the resource tables
  void SetSkin(const std::string& label);
  void UnlockSkin(const std::string& label);
  bool IsUnlockSkin(const std::string& label);  ///< the first skin is always owned
  float GetSkinUnlock() const;
  void AddSkinUnlock(float delta);
  void ResetSkinUnlock();
  int GetNumCharacter() const;
  void SetNumCharacter(int num);
  void UnlockNumCharacter(int num);
  bool IsUnlockNumCharacter(int num);  ///< character 0 is always owned
  std::string GetPseudo() const;
  void SetPseudo(const std::string& pseudo);

  /// Label of skin 0 of the resource tables ("" with an error when they are not loaded).
  static std::string DefaultSkinLabel();

  /// Tells the player, once a run, when the save file cannot be written (progress stays in memory).
  void Update() override;

 private:
  static constexpr const char* PSEUDO = "PSEUDO";
  static constexpr const char* LEVEL = "LEVEL";
  static constexpr const char* NUMCHARACTER = "NUMCHARACTER";
  static constexpr const char* SKIN = "SKIN";
  static constexpr const char* SKINRUNLOCK = "SKINUNLOCK";
  static constexpr const char* QUIT_TYPE = "QUIT_TYPE";
  static constexpr const char* QUIT_TIME = "QUIT_TIME";
  static constexpr const char* KIDS_HUGE = "KIDS_HUGE";
  static constexpr const char* MAP_ID = "MAP_ID";
  static constexpr const char* TIMER = "TIMER";
  static constexpr const char* STARS = "STARS";
  static constexpr const char* FORCE_MAP = "FORCE_MAP";

  bool _saveErrorShown = false;
};

// ---- templates ----

template <class T>
bool ADataManager::ParseInto(const std::string& text, T& out) const {
  // Unordered on purpose: member order does not matter to a record, and ordered parsing is
  // quadratic in the member count.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return false;
  try {
    out = j.template get<T>();
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  return true;
}

template <class T>
bool ADataManager::TryGetObject(const std::string& key, T& out) const {
  const std::string full = GetKey(key);
  if (!Holds(full, engine::PrefStore::Kind::String, "JSON text")) return false;
  T parsed{};
  if (!ParseInto(Store().GetString(full), parsed)) {
    WarnBadValue(full, "JSON text of the expected shape");
    return false;
  }
  out = std::move(parsed);
  return true;
}

template <class T>
T ADataManager::GetObject(const std::string& key, const std::string& value) const {
  T out{};
  if (TryGetObject(key, out)) return out;
  T fallback{};
  if (ParseInto(value, fallback)) return fallback;
  return T{};
}

template <class T>
void ADataManager::SetObject(const std::string& key, const T& value) {
  nlohmann::ordered_json j = value;
  SetString(key, j.dump());
}

}  // namespace game
