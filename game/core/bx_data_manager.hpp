#pragma once
#include <map>
#include <string>

#include "game/persistence/data_manager.hpp"

namespace game {

/// The publisher services' preference keys: the player's switches, language, counters, consent,
/// A/B sample, advert counters and unreported revenue. Same key space as the game's save data
/// (empty prefix, version 1), so every key here differs from the game's.
class BXDataManager : public ADataManager {
 public:
  static constexpr const char* VIBRATION = "VIBRATION";
  static constexpr int DEFAULT_VIBRATION = 1;
  static constexpr const char* SOUNDEFFECT = "SOUNDEFFECT";
  static constexpr int DEFAULT_SOUNDEFFECT = 1;
  static constexpr const char* SOUNDMUSIC = "SOUNDMUSIC";
  static constexpr int DEFAULT_SOUNDMUSIC = 1;
  static constexpr const char* LANGUAGE = "LANGUAGE";
  static constexpr const char* DEFAULT_LANGUAGE = "EN";
  static constexpr const char* PLAYER_LAUNCH_COUNT = "BX_PLAYER_LAUNCH_COUNT";
  static constexpr const char* PLAYER_GAME_COUNT = "BX_PLAYER_GAME_COUNT";
  static constexpr const char* LEVEL_PLAYED = "LEVEL_PLAYED";
  static constexpr const char* LEVEL_WON = "LEVEL_WON";
  static constexpr const char* TIMESTAMP = "TIMESTAMP";
  static constexpr const char* INTERSTITIALS_NB = "INTERSTITIALS_NB";
  static constexpr const char* REWARDEDS_NB = "REWARDEDS_NB";
  static constexpr const char* LUMAPEAK_REVENUE = "LUMAPEAK_REVENUE";
  static constexpr const char* GDPR_ADS = "GDPR_ADS";
  static constexpr const char* GDPR_ANALYTICS = "GDPR_ANALYTICS";
  static constexpr const char* AB_PLAYER_SAMPLE = "BX_PLAYER_SAMPLE";
  static constexpr const char* ADVERTISING_ID = "ADVERTISING_ID";
  static constexpr const char* IOS_CONSENT_SHOWN = "IOS_CONSENT_SHOWN";

  BXDataManager() : ADataManager("", 1) {}

  // The player's switches (on = 1).
  bool GetVibration() const;
  void ToggleVibration();
  void SetVibration(bool on);
  bool GetSoundEffect() const;
  void ToggleSoundEffect();
  void SetSoundEffect(bool on);
  bool GetSoundMusic() const;
  void ToggleSoundMusic();
  void SetSoundMusic(bool on);

  void SetLanguage(const std::string& code);
  std::string GetLanguage() const;  ///< "EN" when none is stored
  bool HasLanguage() const;

  int GetPlayerLaunchCount() const;
  void SetPlayerLaunchCount(int count);
  void IncrementPlayerLaunchCount();
  int GetPlayerGameCount() const;
  void SetPlayerGameCount(int count);
  void IncrementPlayerGameCount();

  int GetLevelPlayed() const;
  int GetLevelWon() const;
  /// Counts a finished level (and a won one when `win`), logs "bx_level_finished" and the milestones.
  void IncrementLevelPlayed(bool win);

  /// Unix time in seconds (milliseconds / 1000, truncated) as a 32-bit integer.
  static int GetTimestamp();
  int GetDiffTimestamp() const;  ///< now minus the first run's stored time

  int GetInterstitialsNb() const;
  void IncrementInterstitialsNb();
  int GetRewardedsNb() const;
  void IncrementRewardedsNb();

  /// Advert revenue not yet reported, by format, network and country.
  std::map<std::string, double> GetLumaPeakRevenue() const;
  void SetLumaPeakRevenue(const std::map<std::string, double>& revenue);

  void SetGdprAds(bool value);
  bool GetGdprAds() const;
  void SetGdprAnalytics(bool value);
  bool GetGdprAnalytics() const;

  void SetPlayerSample(const std::string& sample);
  std::string GetPlayerSample() const;
  bool HasPlayerSample() const;
  void DeletePlayerSample();

  std::string GetAdvertisingId() const;
  void SetAdvertisingId(const std::string& id);

  bool GetIosConsentFlowShown() const;
  void SetIosConsentFlowShown();

  /// The counts at which the milestone events fire.
  static bool IsMilestone(int count);

  void Awake() override;

 private:
  void ReportMilestone(int count, const char* suffix) const;
};

}  // namespace game
