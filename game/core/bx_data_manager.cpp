/*
 * Keeps the publisher's switches, counters, consent and advert data as preference keys, through
 * the accessors inherited from ADataManager and with a default for each value read. Awake puts
 * this object in the hub's dataManager field, which the hub's Start needs to count launches.
 * Increments read the stored total, add one and write it back; those for levels and adverts then
 * hand the new total to ReportMilestone, which looks up the attribution and analytics services
 * through the hub. No value is cached in a member here.
 */
#include "game/core/bx_data_manager.hpp"

#include <algorithm>
#include <chrono>
#include <climits>

#include "game/services/analytics_manager.hpp"
#include "game/services/hub_registration.hpp"
#include "game/services/mmp_manager.hpp"

namespace game {

void BXDataManager::Awake() {
  ADataManager::Awake();
  RegisterInHub(&BXManager::dataManager, this, "BXDataManager");
  // Written only when absent, so later launches keep the first time and GetDiffTimestamp goes on
  // measuring from it.
  if (!HasKey(TIMESTAMP)) SetInt(TIMESTAMP, GetTimestamp());
}

// Only a stored 1 counts as on; any other number reads as off, and a toggle then writes 1. With no
// key the default 1 applies, so the first toggle writes 0.
bool BXDataManager::GetVibration() const {
  return GetInt(VIBRATION, DEFAULT_VIBRATION) == 1;
}
void BXDataManager::ToggleVibration() {
  SetInt(VIBRATION, GetVibration() ? 0 : 1);
}
void BXDataManager::SetVibration(bool on) {
  SetInt(VIBRATION, on ? 1 : 0);
}
bool BXDataManager::GetSoundEffect() const {
  return GetInt(SOUNDEFFECT, DEFAULT_SOUNDEFFECT) == 1;
}
void BXDataManager::ToggleSoundEffect() {
  SetInt(SOUNDEFFECT, GetSoundEffect() ? 0 : 1);
}
void BXDataManager::SetSoundEffect(bool on) {
  SetInt(SOUNDEFFECT, on ? 1 : 0);
}
bool BXDataManager::GetSoundMusic() const {
  return GetInt(SOUNDMUSIC, DEFAULT_SOUNDMUSIC) == 1;
}
void BXDataManager::ToggleSoundMusic() {
  SetInt(SOUNDMUSIC, GetSoundMusic() ? 0 : 1);
}
void BXDataManager::SetSoundMusic(bool on) {
  SetInt(SOUNDMUSIC, on ? 1 : 0);
}

void BXDataManager::SetLanguage(const std::string& code) {
  SetString(LANGUAGE, code);
}
std::string BXDataManager::GetLanguage() const {
  return GetString(LANGUAGE, DEFAULT_LANGUAGE);
}
// GetLanguage answers "EN" even when nothing is stored; this tells a stored "EN" from that
// default.
bool BXDataManager::HasLanguage() const {
  return HasKey(LANGUAGE);
}

int BXDataManager::GetPlayerLaunchCount() const {
  return GetInt(PLAYER_LAUNCH_COUNT, 0);
}
void BXDataManager::SetPlayerLaunchCount(int count) {
  SetInt(PLAYER_LAUNCH_COUNT, count);
}
void BXDataManager::IncrementPlayerLaunchCount() {
  SetPlayerLaunchCount(DataManager::SaturatingAdd(GetPlayerLaunchCount(), 1));
}
int BXDataManager::GetPlayerGameCount() const {
  return GetInt(PLAYER_GAME_COUNT, 0);
}
void BXDataManager::SetPlayerGameCount(int count) {
  SetInt(PLAYER_GAME_COUNT, count);
}
void BXDataManager::IncrementPlayerGameCount() {
  SetPlayerGameCount(DataManager::SaturatingAdd(GetPlayerGameCount(), 1));
}

int BXDataManager::GetLevelPlayed() const {
  return GetInt(LEVEL_PLAYED, 0);
}
int BXDataManager::GetLevelWon() const {
  return GetInt(LEVEL_WON, 0);
}

// Matches exact counts, not thresholds: 10 is a milestone, 11 is not. The counters that use it
// grow by one, so they do not step over a value.
bool BXDataManager::IsMilestone(int count) {
  switch (count) {
    case 1:
    case 5:
    case 10:
    case 20:
    case 30:
    case 50:
    case 75:
    case 100:
    case 150:
    case 200: return true;
    default: return false;
  }
}

// The name joins the count and the suffix: 10 with "_level_played" gives "bx_10_level_played".
// Each service is tested separately, so one being absent does not stop the other. Callers store
// the count first, so an event dropped for lack of a hub is not raised by the next increment.
void BXDataManager::ReportMilestone(int count, const char* suffix) const {
  if (!IsMilestone(count)) return;
  const std::string name = "bx_" + std::to_string(count) + suffix;
  BXManager* hub = BaseManager::BXMANAGER.get();
  if (!hub) return;
  if (MmpManager* mmp = hub->mmpManager.get()) mmp->SendEvent(name);
  if (AnalyticsManager* a = hub->analyticsManager.get()) a->LogEvent(name);
}

// With 4 played and 2 won, a win stores 5 and 3, reports "bx_5_level_played", finds no milestone
// at 3, then logs the finished level with 5 and 3.
void BXDataManager::IncrementLevelPlayed(bool win) {
  const int played = DataManager::SaturatingAdd(GetLevelPlayed(), 1);
  SetInt(LEVEL_PLAYED, played);
  ReportMilestone(played, "_level_played");
  // Read on a loss too, because the event below carries the total of wins either way.
  int won = GetLevelWon();
  if (win) {
    won = DataManager::SaturatingAdd(won, 1);
    SetInt(LEVEL_WON, won);
    ReportMilestone(won, "_level_reached");
  }
  if (BXManager* hub = BaseManager::BXMANAGER.get())
    if (AnalyticsManager* a = hub->analyticsManager.get())
      a->LogEvent("bx_level_finished", {{"win", win}, {"level_played", played}, {"level_won", won}});
}

int BXDataManager::GetTimestamp() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return static_cast<int>(ms / 1000);
}

int BXDataManager::GetDiffTimestamp() const {
  // The stored value is raised to at least -INT_MAX before the minus sign, since negating INT_MIN
  // overflows an int. Stored 1000 and now 1060 give 60; with no key the current time stands in, so
  // the difference is about zero.
  return DataManager::SaturatingAdd(GetTimestamp(), -std::max(GetInt(TIMESTAMP, GetTimestamp()), -INT_MAX));
}

int BXDataManager::GetInterstitialsNb() const {
  return GetInt(INTERSTITIALS_NB, 0);
}
void BXDataManager::IncrementInterstitialsNb() {
  const int n = DataManager::SaturatingAdd(GetInterstitialsNb(), 1);
  SetInt(INTERSTITIALS_NB, n);
  ReportMilestone(n, "_interstitials_watched");
}
int BXDataManager::GetRewardedsNb() const {
  return GetInt(REWARDEDS_NB, 0);
}
void BXDataManager::IncrementRewardedsNb() {
  const int n = DataManager::SaturatingAdd(GetRewardedsNb(), 1);
  SetInt(REWARDEDS_NB, n);
  ReportMilestone(n, "_rewardeds_watched");
}

std::map<std::string, double> BXDataManager::GetLumaPeakRevenue() const {
  // The "{}" default stands for an object with no entries, used when no revenue has been stored.
  return GetObject<std::map<std::string, double>>(LUMAPEAK_REVENUE, "{}");
}
void BXDataManager::SetLumaPeakRevenue(const std::map<std::string, double>& revenue) {
  SetObject(LUMAPEAK_REVENUE, revenue);
}

void BXDataManager::SetGdprAds(bool value) {
  SetBool(GDPR_ADS, value);
}
bool BXDataManager::GetGdprAds() const {
  return GetBool(GDPR_ADS, true);
}
void BXDataManager::SetGdprAnalytics(bool value) {
  SetBool(GDPR_ANALYTICS, value);
}
bool BXDataManager::GetGdprAnalytics() const {
  return GetBool(GDPR_ANALYTICS, true);
}

void BXDataManager::SetPlayerSample(const std::string& sample) {
  SetString(AB_PLAYER_SAMPLE, sample);
}
std::string BXDataManager::GetPlayerSample() const {
  return GetString(AB_PLAYER_SAMPLE, "");
}
bool BXDataManager::HasPlayerSample() const {
  return HasKey(AB_PLAYER_SAMPLE);
}
void BXDataManager::DeletePlayerSample() {
  DeleteKey(AB_PLAYER_SAMPLE);
}

std::string BXDataManager::GetAdvertisingId() const {
  return GetString(ADVERTISING_ID, "");
}
void BXDataManager::SetAdvertisingId(const std::string& id) {
  SetString(ADVERTISING_ID, id);
}

bool BXDataManager::GetIosConsentFlowShown() const {
  return GetBool(IOS_CONSENT_SHOWN, false);
}
// One-way: this class has no setter that puts the flag back to false.
void BXDataManager::SetIosConsentFlowShown() {
  SetBool(IOS_CONSENT_SHOWN, true);
}

}  // namespace game
