/*
 * Each logged event becomes one JSON line that is kept in a bounded in-memory list and appended to
 * a file rotated by size. The named event methods build their parameters and pass through LogEvent
 * to Write, where consent and the collection switch are checked. Impressions given to AddAd take
 * another path: they stay in one in-memory list per format and never reach Write.
 */
#include "game/services/analytics_manager.hpp"

#include <filesystem>
#include <fstream>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/services/hub_registration.hpp"

namespace game {

namespace {
/// Appends, dropping the oldest half once the list is full (amortised: no per-line shifting).
template <class T>
void KeepLatest(std::vector<T>& list, const T& value) {
  // With 1000 kept, the list grows to 2000 entries; the next call erases the oldest 1000 and then
  // appends, leaving 1001.
  if (list.size() >= 2 * AnalyticsManager::kKeptInMemory)
    list.erase(list.begin(), list.begin() + static_cast<long>(list.size() - AnalyticsManager::kKeptInMemory));
  list.push_back(value);
}
}  // namespace

void AnalyticsManager::Awake() {
  RegisterInHub(&BXManager::analyticsManager, this, "AnalyticsManager");
}

// Without a hub or a data manager the answer is yes, so events logged before those exist are still
// recorded.
bool AnalyticsManager::Consent() const {
  BXManager* hub = BXMANAGER.get();
  BXDataManager* data = hub ? hub->dataManager.get() : nullptr;
  return !data || data->GetGdprAnalytics();
}

std::string AnalyticsManager::filePathInternal() const {
  engine::Engine* e = engine() ? engine() : engine::Engine::Current();
  if (!e || e->config().dataDir.empty()) return "";
  return e->config().dataDir + "/" + FILE_NAME;
}

void AnalyticsManager::Write(nlohmann::ordered_json line) {
  // Checked before anything is stored, so a dropped event appears neither in the file nor in
  // linesInternal.
  if (!Consent() || !_collection) return;
  // Invalid UTF-8 is replaced instead of throwing, and the compact form escapes line breaks inside
  // texts, so one event always takes exactly one line.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  KeepLatest(_lines, text);
  const std::string path = filePathInternal();
  if (path.empty()) return;
  std::error_code ec;
  // The size is read from disk once and then counted in memory; a file that does not exist yet
  // counts as 0.
  if (_fileBytes < 0) {
    _fileBytes = static_cast<long long>(std::filesystem::file_size(path, ec));
    if (ec) _fileBytes = 0;
  }
  // The 1 is the line break: at 1048500 bytes, a 100-byte text would give 1048601, above 1048576,
  // so the file is rotated first. An empty file is never rotated, even for an oversized line.
  if (_fileBytes + static_cast<long long>(text.size()) + 1 > kMaxFileBytes && _fileBytes > 0) {
    std::filesystem::rename(path, path + ".1", ec);  // the one before is replaced: two files at most
    if (ec) engine::Log::Warning("[Analytics] cannot rotate " + path + ": " + ec.message());
    _fileBytes = 0;
  }
  std::ofstream out(path, std::ios::app);
  if (!out) {
    engine::Log::Warning("[Analytics] cannot append to " + path);
    return;
  }
  out << text << '\n';
  _fileBytes += static_cast<long long>(text.size()) + 1;
}

void AnalyticsManager::LogEvent(const std::string& name, const nlohmann::ordered_json& parameters) {
  nlohmann::ordered_json line;
  line["event"] = name;
  line["params"] = parameters;
  // Unscaled time keeps advancing while an advert has stopped game time.
  line["time"] = engine::Engine::Current() ? engine::Time::unscaledTimeAsDouble() : 0.0;
  Write(std::move(line));
}

void AnalyticsManager::OnGameStarted(int level) {
  LogEvent("game_started", {{"level", level}});
}

void AnalyticsManager::OnGameFinished(bool levelComplete, float score) {
  LogEvent("game_finished", {{"level_complete", levelComplete}, {"score", score}});
}

// Slot 0 of both counters is interstitial, 1 rewarded, 2 banner. The count rises even when Write
// drops the event, so recorded counts can have gaps.
void AnalyticsManager::InterstitialShow() {
  LogEvent("interstitial_show", {{"count", ++_sessionShows[0]}});
}
void AnalyticsManager::InterstitialClick() {
  LogEvent("interstitial_click", {{"count", ++_sessionClicks[0]}});
}
void AnalyticsManager::RewardedShow() {
  LogEvent("rewarded_show", {{"count", ++_sessionShows[1]}});
}
void AnalyticsManager::RewardedClick() {
  LogEvent("rewarded_click", {{"count", ++_sessionClicks[1]}});
}
void AnalyticsManager::BannerShow() {
  LogEvent("banner_show", {{"count", ++_sessionShows[2]}});
}
void AnalyticsManager::BannerClick() {
  LogEvent("banner_click", {{"count", ++_sessionClicks[2]}});
}

void AnalyticsManager::AddAd(const std::string& list, const AdData& ad) {
  std::vector<AdData>* target = list == "ads_banner"         ? &_adsBanner
                                : list == "ads_interstitial" ? &_adsInterstitial
                                : list == "ads_rewarded"     ? &_adsRewarded
                                                             : nullptr;
  if (!target) {
    engine::Log::Warning("[Analytics] no impression list named " + list);
    return;
  }
  KeepLatest(*target, ad);
}

const std::vector<AnalyticsManager::AdData>& AnalyticsManager::ads(const std::string& list) const {
  // Static, so the reference returned for an unknown name stays valid.
  static const std::vector<AdData> none;
  if (list == "ads_banner") return _adsBanner;
  if (list == "ads_interstitial") return _adsInterstitial;
  if (list == "ads_rewarded") return _adsRewarded;
  return none;
}

void AnalyticsSdkManager::Start() {
  // The dependency check completes later; collection is switched on whatever it reports.
  StartWait(engine::Wait::NextFrame(), [this] {
    _checked = true;
    if (BXManager* hub = BXMANAGER.get())
      if (AnalyticsManager* a = hub->analyticsManager.get()) a->SetCollectionEnabled(true);
  });
}

}  // namespace game
