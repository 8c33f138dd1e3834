#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/registry.hpp"
#include "game/core/base_manager.hpp"

namespace game {

/// The analytics session: events and advert impressions are appended as JSON lines to
/// "analytics.jsonl" in the data directory (kept in memory only when there is none). Nothing
/// leaves the device. Collection follows the player's analytics consent.
class AnalyticsManager : public BaseManager {
 public:
  static constexpr const char* FILE_NAME = "analytics.jsonl";
  /// Past this size the file becomes analytics.jsonl.1 (replacing the one before) and a new one starts.
  static constexpr long long kMaxFileBytes = 1 << 20;
  /// Lines and impressions kept in memory: the latest ones, so a long session stays the same size.
  static constexpr size_t kKeptInMemory = 1000;

  /// One paid advert impression.
  struct AdData {
    float revenue = 0;
    std::string country_code;
    std::string network_name;
    std::string ad_unit_id;
    std::string network_placement;
    std::string placement;
    std::string creative_id;
  };

  /// An event with its parameters in order (numbers, texts, bools).
  void LogEvent(const std::string& name, const nlohmann::ordered_json& parameters = nlohmann::ordered_json::object());

  void OnGameStarted(int level);
  void OnGameFinished(bool levelComplete, float score);

  void InterstitialShow();
  void InterstitialClick();
  void RewardedShow();
  void RewardedClick();
  void BannerShow();
  void BannerClick();
  /// Impressions of the session by format: "ads_banner", "ads_interstitial", "ads_rewarded".
  void AddAd(const std::string& list, const AdData& ad);
  const std::vector<AdData>& ads(const std::string& list) const;

  /// The analytics start-up switches collection on; while off, events are dropped.
  void SetCollectionEnabled(bool on) { _collection = on; }
  bool collectionEnabled() const { return _collection; }

  /// The latest lines written (or that would be written without a data directory), oldest first.
  const std::vector<std::string>& linesInternal() const { return _lines; }
  std::string filePathInternal() const;

  void Awake() override;

 private:
  void Write(nlohmann::ordered_json line);
  bool Consent() const;
  bool _collection = true;
  int _sessionShows[3] = {0, 0, 0};
  int _sessionClicks[3] = {0, 0, 0};
  std::vector<AdData> _adsBanner, _adsInterstitial, _adsRewarded;
  std::vector<std::string> _lines;
  long long _fileBytes = -1;  ///< size of the file being appended to, -1 until first looked at
};

/// Starts analytics collection once the SDK's dependency check is done (asynchronous on phones;
/// here it completes in the next frame). Not registered in the hub.
class AnalyticsSdkManager : public BaseManager {
 public:
  void Start() override;
  bool dependencyCheckDone() const { return _checked; }

 private:
  bool _checked = false;
};

}  // namespace game
