/*
 * Keeps the game's progress in a preference store, where each full key is built from prefix, key
 * and version. Reads check what is stored before using it, fall back to a default, and note an
 * unusable key in the warned set. Writes and single deletions pass through WriteKey, which
 * consults that set and the stored kind to decide whether the store must be copied first. The
 * level, kid, timer and skin methods are thin layers over these typed accessors, and a per-frame
 * check reports a store that cannot save.
 */
#include "game/persistence/data_manager.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/content/resources_manager.hpp"
#include "game/content/skin.hpp"
#include "game/ui/notice.hpp"

namespace game {

// ---- ADataManager ----

engine::PrefStore& ADataManager::Store() const {
  // A manager with no engine of its own falls back to the global one.
  engine::Engine* e = engine();
  return e ? e->prefs() : engine::Engine::Get().prefs();
}

std::string ADataManager::GetKey(const std::string& key) const {
  // There are no separators: with an empty prefix and version 1, "TIMER" becomes "TIMER1" and
  // "TIMER2" becomes "TIMER21". Since one manager puts the same ends on its keys, different keys
  // stay different. Raising the version makes the old values unreachable under the new names.
  return _prefix + key + std::to_string(_version);
}

bool ADataManager::HasKey(const std::string& key) const {
  return Store().HasKey(GetKey(key));
}

std::string ADataManager::WriteKey(const std::string& key, engine::PrefStore::Kind kind) {
  using Kind = engine::PrefStore::Kind;
  std::string full = GetKey(key);
  auto& store = Store();
  if (store.HasKey(full)) {
    const Kind old = store.KindOf(full);
    // A key already warned about counts as unreadable even if its kind matches, because the damage
    // may lie inside the value, such as one bad entry in the kid list or a level of 0.
    bool readable = _warned.count(full) == 0;
    if (kind == Kind::Int) readable = readable && store.HoldsInt32(full);
    // An integer passes here because GetFloat accepts one too. NAN is handed in as the default so
    // that a number the store cannot give as a float shows up as NaN.
    if (kind == Kind::Float)
      readable = readable && (store.HoldsInt32(full) || (old == Kind::Float && !std::isnan(store.GetFloat(full, NAN))));
    if (kind == Kind::String) readable = readable && old == Kind::String;
    // The copy has to be made here, while the old value is still stored, as callers overwrite or
    // delete it right after. For Kind::None no kind check applies, so only an earlier warning
    // leads to a copy.
    if (!readable) store.KeepCopyBeforeReplacing(full);
  }
  // Lets a later bad value under this key be logged again.
  _warned.erase(full);
  return full;
}

void ADataManager::DeleteKey(const std::string& key) {
  // The argument is evaluated before the deletion, so WriteKey still sees the old value.
  Store().DeleteKey(WriteKey(key, engine::PrefStore::Kind::None));
}

void ADataManager::WarnBadValue(const std::string& fullKey, const std::string& expected,
                                const std::string& consequence) const {
  // insert reports false for a key already in the set, which gives one log line per key until
  // WriteKey or DeleteAll clears it. The set is mutable so that const getters can record here.
  if (!_warned.insert(fullKey).second) return;
  auto raw = Store().RawText(fullKey);
  // The right side is built before the assignment, so the size printed is that of the full text,
  // not of the 200 bytes kept.
  if (raw && raw->size() > 200) *raw = raw->substr(0, 200) + "... (" + std::to_string(raw->size()) + " bytes)";
  engine::Log::Warning("[DataManager] " + fullKey + " holds " + (raw ? *raw : std::string("nothing")) +
                       ", which is not " + expected + ": " + consequence);
}

bool ADataManager::Holds(const std::string& fullKey, engine::PrefStore::Kind kind, const std::string& expected) const {
  auto& store = Store();
  // An absent key is normal, so it gives false without a warning.
  if (!store.HasKey(fullKey)) return false;
  if (store.KindOf(fullKey) == kind) return true;
  WarnBadValue(fullKey, expected);
  return false;
}

int ADataManager::GetInt(const std::string& key, int defaultValue) const {
  const std::string full = GetKey(key);
  if (!Holds(full, engine::PrefStore::Kind::Int, "an integer")) return defaultValue;
  // The integer kind alone is not enough: 3000000000 is an integer but does not fit in 32 bits, so
  // it is warned about and reads as the default.
  if (Store().HoldsInt32(full)) return Store().GetInt(full, defaultValue);
  WarnBadValue(full, "a whole number within 32 bits");
  return defaultValue;
}

void ADataManager::SetInt(const std::string& key, int value) {
  Store().SetInt(WriteKey(key, engine::PrefStore::Kind::Int), value);
}

bool ADataManager::GetBool(const std::string& key, bool defaultValue) const {
  // A stored 2 reads as false even when the default is true, while an unreadable value reads as
  // the default, since GetInt then returns the 1 or 0 passed in.
  return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void ADataManager::SetBool(const std::string& key, bool value) {
  SetInt(key, value ? 1 : 0);
}

float ADataManager::GetFloat(const std::string& key, float defaultValue) const {
  const std::string full = GetKey(key);
  auto& store = Store();
  switch (store.KindOf(full)) {
    case engine::PrefStore::Kind::Float: {
      const float v = store.GetFloat(full, NAN);
      if (!std::isnan(v)) return v;
      WarnBadValue(full, "a number within a float's range");
      return defaultValue;
    }
    case engine::PrefStore::Kind::Int:  // a hand-edited "0" is still a number
      // Integers beyond 2^24 may be rounded: 16777217 reads as 16777216.
      if (store.HoldsInt32(full)) return static_cast<float>(store.GetInt(full, 0));
      WarnBadValue(full, "a whole number within 32 bits");
      return defaultValue;
    default:
      // Separates a value of another kind, which is warned about, from an absent key, which gives
      // the default silently.
      if (store.HasKey(full)) WarnBadValue(full, "a number");
      return defaultValue;
  }
}

void ADataManager::SetFloat(const std::string& key, float value) {
  Store().SetFloat(WriteKey(key, engine::PrefStore::Kind::Float), value);
}

std::string ADataManager::GetString(const std::string& key, const std::string& value) const {
  const std::string full = GetKey(key);
  return Holds(full, engine::PrefStore::Kind::String, "a text") ? Store().GetString(full, value) : value;
}

void ADataManager::SetString(const std::string& key, const std::string& value) {
  Store().SetString(WriteKey(key, engine::PrefStore::Kind::String), value);
}

void ADataManager::DeleteAll(bool forceDeletion) {
  if (!forceDeletion) return;
  // The warnings go together with the values they described.
  _warned.clear();
  Store().DeleteAll();
}

void ADataManager::ForceSave() {
  Store().Save();
}

// ---- KidSate ----

namespace {
// One template serves both the ordered and the unordered JSON type. With the ordered one, the
// order of these assignments is the order of the members in the saved text.
template <class J>
void KidToJson(J& j, const KidSate& k) {
  j = J::object();
  j["skinId"] = k.skinId;
  j["spotId"] = k.spotId;
  j["haveBeenFound"] = k.haveBeenFound;
}
template <class J>
void KidFromJson(const J& j, KidSate& k) {
  // at() and get() throw on a missing or mistyped member; the reader turns that into its default.
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a kid state is an object", &j);
  const auto& skin = j.at("skinId");
  const auto& spot = j.at("spotId");
  const auto& found = j.at("haveBeenFound");
  // The kinds are checked by hand because get<int>() would quietly convert a 2.7 to 2 or a true to
  // 1. The target is assigned only after all checks pass, so a throw here leaves it unchanged.
  if (!skin.is_number_integer() || !spot.is_number_integer() || !found.is_boolean())
    throw nlohmann::json::type_error::create(302, "kid state members have the wrong types", &j);
  k.skinId = skin.template get<int>();
  k.spotId = spot.template get<int>();
  k.haveBeenFound = found.template get<bool>();
}
}  // namespace

void to_json(nlohmann::ordered_json& j, const KidSate& k) {
  KidToJson(j, k);
}
void from_json(const nlohmann::ordered_json& j, KidSate& k) {
  KidFromJson(j, k);
}
void to_json(nlohmann::json& j, const KidSate& k) {
  KidToJson(j, k);
}
void from_json(const nlohmann::json& j, KidSate& k) {
  KidFromJson(j, k);
}

// ---- DataManager ----

int DataManager::SaturatingAdd(int a, int b) {
  // The sum is formed in the wider type, where it cannot overflow, then clamped: 2147483647 + 1
  // gives 2147483647.
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

int DataManager::GetLevel() const {
  const int level = GetInt(LEVEL, DEFAULT_LEVEL);
  if (level >= DEFAULT_LEVEL) return level;
  // The value is a valid integer, so only this warning makes the next write keep a copy.
  WarnBadValue(GetKey(LEVEL), "a level of 1 or more");
  return DEFAULT_LEVEL;
}

int DataManager::NextLevel() {
  const int level = SaturatingAdd(GetLevel(), 1);
  SetInt(LEVEL, level);
  return level;
}

int DataManager::PrevLevel() {
  // GetLevel returns at least 1, so the subtraction cannot underflow. At level 1, max(0, 1) stores
  // 1 again.
  const int level = std::max(GetLevel() - 1, DEFAULT_LEVEL);
  SetInt(LEVEL, level);
  return level;
}

void DataManager::SetMapID(int id) {
  SetInt(MAP_ID, id);
}
int DataManager::GetMapID() const {
  return GetInt(MAP_ID, 0);
}
void DataManager::SetForceMap(bool value) {
  SetBool(FORCE_MAP, value);
}
bool DataManager::IsForceMap() const {
  return GetBool(FORCE_MAP, false);
}

void DataManager::SetKidHuge(const std::vector<KidSate>& kids) {
  SetObject(KIDS_HUGE, kids);
}

std::vector<KidSate> DataManager::GetKidHuge() const {
  std::vector<KidSate> kids;
  const std::string full = GetKey(KIDS_HUGE);
  if (!Holds(full, engine::PrefStore::Kind::String, "JSON text")) return kids;
  // With exceptions turned off, broken text gives a discarded value, which is tested next.
  const auto j = nlohmann::json::parse(Store().GetString(full), nullptr, false);
  if (j.is_discarded() || !j.is_array()) {
    WarnBadValue(full, "a JSON list of kid states");
    return kids;
  }
  // One damaged entry costs that kid only: the kids found so far stay found.
  std::string bad;
  for (size_t i = 0; i < j.size(); ++i) {
    try {
      kids.push_back(j[i].get<KidSate>());
    } catch (const nlohmann::json::exception&) {
      // Positions are counted from 1 for the log: bad entries at indexes 0 and 2 of 4 read "1, 3
      // of 4". Later entries move up in the result, so its indexes need not match the stored ones.
      bad += (bad.empty() ? "" : ", ") + std::to_string(i + 1);
    }
  }
  if (!bad.empty())
    WarnBadValue(full, "a list of kid states throughout (entries " + bad + " of " + std::to_string(j.size()) + ")",
                 "leaving those kids out until the game writes the list again");
  return kids;
}

bool DataManager::HasKidHugeKey() const {
  if (!HasKey(KIDS_HUGE)) return false;
  // An empty list, or one with no readable entry, counts as no layout.
  return !GetKidHuge().empty();
}

void DataManager::KidHugeDoesNotFit(const std::string& why) const {
  // If GetKidHuge has already warned about this key, nothing more is logged, but the key stays
  // marked for a copy.
  WarnBadValue(GetKey(KIDS_HUGE), "a layout that fits the map (" + why + ")",
               "leaving those kids out until the game writes the list again");
}

void DataManager::ResetKidsHuge() {
  DeleteKey(KIDS_HUGE);
  SetForceMap(false);
}

bool DataManager::HasTimer() const {
  // True for an unreadable value as well, in which case GetTimer returns 0.
  return HasKey(TIMER);
}
float DataManager::GetTimer() const {
  return GetFloat(TIMER, 0);
}
void DataManager::SetTimer(float timer) {
  SetFloat(TIMER, timer);
}
void DataManager::DeleteTimer() {
  DeleteKey(TIMER);
}
void DataManager::SetTimerMap(int id, float value) {
  // Each map has its own key beside the plain timer: id 3 is stored under "TIMER31".
  SetFloat(TIMER + std::to_string(id), value);
}
float DataManager::GetTimerMap(int id) const {
  return GetFloat(TIMER + std::to_string(id), -1000);
}
void DataManager::SetStarsMap(int id, int stars) {
  SetInt(STARS + std::to_string(id), stars);
}
int DataManager::GetStarsMap(int id) const {
  return GetInt(STARS + std::to_string(id), 0);
}

std::string DataManager::DefaultSkinLabel() {
  ResourcesManager* rm = resourcesManager();
  if (!rm || rm->skins.empty() || !rm->skins[0]) {
    engine::Log::Error("[DataManager] the default skin is asked before the skin table is loaded");
    return "";
  }
  return rm->skins[0]->label;
}

std::string DataManager::GetSkin() const {
  if (HasKey(SKIN)) {
    std::string label = GetString(SKIN, "");
    // Tells a stored text, returned even when empty, from a value of another kind, for which
    // GetString has just warned and the default skin is used.
    if (Store().KindOf(GetKey(SKIN)) == engine::PrefStore::Kind::String) return label;
  }
  return DefaultSkinLabel();
}

void DataManager::SetSkin(const std::string& label) {
  SetString(SKIN, label);
}
void DataManager::UnlockSkin(const std::string& label) {
  // Ownership is stored under SKIN plus the label, next to the bare SKIN key that holds the chosen
  // label.
  SetInt(SKIN + label, 1);
}

bool DataManager::IsUnlockSkin(const std::string& label) {
  const std::string first = DefaultSkinLabel();
  // With an empty label the key would be the bare SKIN one, and the write would replace the chosen
  // skin with a 1.
  if (!first.empty()) UnlockSkin(first);
  return GetInt(SKIN + label, 0) == 1;
}

float DataManager::GetSkinUnlock() const {
  return GetFloat(SKINRUNLOCK, 0);
}
void DataManager::AddSkinUnlock(float delta) {
  // An absent or unreadable total counts as 0, so the sum starts again from delta.
  SetFloat(SKINRUNLOCK, GetSkinUnlock() + delta);
}
void DataManager::ResetSkinUnlock() {
  SetFloat(SKINRUNLOCK, 0);
}

int DataManager::GetNumCharacter() const {
  return GetInt(NUMCHARACTER, -1);
}
void DataManager::SetNumCharacter(int num) {
  SetInt(NUMCHARACTER, num);
}
void DataManager::UnlockNumCharacter(int num) {
  SetInt(NUMCHARACTER + std::to_string(num), 1);
}

bool DataManager::IsUnlockNumCharacter(int num) {
  // Stores ownership of character 0 on each query, which is why this method is not const.
  UnlockNumCharacter(0);
  return GetInt(NUMCHARACTER + std::to_string(num), 0) == 1;
}

void DataManager::Update() {
  if (_saveErrorShown) return;
  const std::string& why = Store().saveError();
  if (why.empty()) return;
  // Set before reporting, so later frames return at the top and the player sees one notice.
  _saveErrorShown = true;
  engine::Log::Error("[DataManager] progress cannot be saved (" + why +
                     "); it is kept in memory until the game closes");
  Notice::Show("Your progress cannot be saved on this device. It is kept until you close the game.");
}

std::string DataManager::GetPseudo() const {
  return GetString(PSEUDO, "Player");
}
void DataManager::SetPseudo(const std::string& pseudo) {
  SetString(PSEUDO, pseudo);
}

}  // namespace game
