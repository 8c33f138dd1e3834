#include "game/persistence/data_manager.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/content/resources_manager.hpp"
#include "game/content/skin.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(DataManager, "DataManager");

// ---- ADataManager ----

engine::PrefStore& ADataManager::Store() const {
  engine::Engine* e = engine();
  return e ? e->prefs() : engine::Engine::Get().prefs();
}

std::string ADataManager::GetKey(const std::string& key) const {
  return _prefix + key + std::to_string(_version);
}

bool ADataManager::HasKey(const std::string& key) const {
  return Store().HasKey(GetKey(key));
}

std::string ADataManager::WriteKey(const std::string& key) {
  std::string full = GetKey(key);
  _warned.erase(full);
  return full;
}

void ADataManager::DeleteKey(const std::string& key) {
  Store().DeleteKey(WriteKey(key));
}

void ADataManager::WarnBadValue(const std::string& fullKey, const std::string& expected) const {
  if (!_warned.insert(fullKey).second) return;
  const auto raw = Store().RawText(fullKey);
  engine::Log::Warning("[DataManager] " + fullKey + " holds " + (raw ? *raw : std::string("nothing")) +
                       ", which is not " + expected + ": reading the default until the game writes it again");
}

bool ADataManager::Holds(const std::string& fullKey, engine::PrefStore::Kind kind, const std::string& expected) const {
  auto& store = Store();
  if (!store.HasKey(fullKey)) return false;
  if (store.KindOf(fullKey) == kind) return true;
  WarnBadValue(fullKey, expected);
  return false;
}

int ADataManager::GetInt(const std::string& key, int defaultValue) const {
  const std::string full = GetKey(key);
  return Holds(full, engine::PrefStore::Kind::Int, "an integer") ? Store().GetInt(full, defaultValue) : defaultValue;
}

void ADataManager::SetInt(const std::string& key, int value) {
  Store().SetInt(WriteKey(key), value);
}

bool ADataManager::GetBool(const std::string& key, bool defaultValue) const {
  return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void ADataManager::SetBool(const std::string& key, bool value) {
  SetInt(key, value ? 1 : 0);
}

float ADataManager::GetFloat(const std::string& key, float defaultValue) const {
  const std::string full = GetKey(key);
  auto& store = Store();
  switch (store.KindOf(full)) {
    case engine::PrefStore::Kind::Float: return store.GetFloat(full, defaultValue);
    case engine::PrefStore::Kind::Int:  // a hand-edited "0" is still a number
      return static_cast<float>(store.GetInt(full, static_cast<int>(defaultValue)));
    default:
      if (store.HasKey(full)) WarnBadValue(full, "a number");
      return defaultValue;
  }
}

void ADataManager::SetFloat(const std::string& key, float value) {
  Store().SetFloat(WriteKey(key), value);
}

std::string ADataManager::GetString(const std::string& key, const std::string& value) const {
  const std::string full = GetKey(key);
  return Holds(full, engine::PrefStore::Kind::String, "a text") ? Store().GetString(full, value) : value;
}

void ADataManager::SetString(const std::string& key, const std::string& value) {
  Store().SetString(WriteKey(key), value);
}

void ADataManager::DeleteAll(bool forceDeletion) {
  if (!forceDeletion) return;
  _warned.clear();
  Store().DeleteAll();
}

void ADataManager::ForceSave() {
  Store().Save();
}

// ---- KidSate ----

namespace {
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

int DataManager::GetLevel() const {
  return GetInt(LEVEL, DEFAULT_LEVEL);
}

int DataManager::NextLevel() {
  const int level = GetLevel() + 1;
  SetInt(LEVEL, level);
  return level;
}

int DataManager::PrevLevel() {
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
  return GetObject<std::vector<KidSate>>(KIDS_HUGE, "{}");
}

bool DataManager::HasKidHugeKey() const {
  if (!HasKey(KIDS_HUGE)) return false;
  std::vector<KidSate> kids;
  return TryGetObject(KIDS_HUGE, kids) && !kids.empty();
}

void DataManager::ResetKidsHuge() {
  DeleteKey(KIDS_HUGE);
  SetForceMap(false);
}

bool DataManager::HasTimer() const {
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
    if (Store().KindOf(GetKey(SKIN)) == engine::PrefStore::Kind::String) return label;
  }
  return DefaultSkinLabel();
}

void DataManager::SetSkin(const std::string& label) {
  SetString(SKIN, label);
}
void DataManager::UnlockSkin(const std::string& label) {
  SetInt(SKIN + label, 1);
}

bool DataManager::IsUnlockSkin(const std::string& label) {
  const std::string first = DefaultSkinLabel();
  if (!first.empty()) UnlockSkin(first);
  return GetInt(SKIN + label, 0) == 1;
}

float DataManager::GetSkinUnlock() const {
  return GetFloat(SKINRUNLOCK, 0);
}
void DataManager::AddSkinUnlock(float delta) {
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
  UnlockNumCharacter(0);
  return GetInt(NUMCHARACTER + std::to_string(num), 0) == 1;
}

std::string DataManager::GetPseudo() const {
  return GetString(PSEUDO, "Player");
}
void DataManager::SetPseudo(const std::string& pseudo) {
  SetString(PSEUDO, pseudo);
}

}  // namespace game
