#pragma once
#include <map>
#include <string>

#include "engine/core/registry.hpp"
#include "engine/platform/device.hpp"
#include "game/core/base_manager.hpp"

namespace game {

/// Haptic presets under the player's switch, each throttled per key in game time: a preset and key
/// ("LightImpact-" + key) vibrate at most once per `delta` seconds.
class VibrationManager : public BaseManager {
 public:
  void SoftImpact(float delta, const std::string& key);
  void LightImpact(float delta, const std::string& key);
  void MediumImpact(float delta, const std::string& key);
  void HeavyImpact(float delta, const std::string& key);
  void RigidImpact(float delta, const std::string& key);
  void Failure(float delta, const std::string& key);
  void Selection(float delta, const std::string& key);
  void Success(float delta, const std::string& key);
  void Warning(float delta, const std::string& key);
  /// Heavy above 0.66, medium above 0.33, light otherwise.
  void SmartImpact(float impact, float delta, const std::string& key);

  const std::map<std::string, float>& vibrationsInternal() const { return _vibrations; }

  void Awake() override;

 private:
  void Play(engine::HapticPreset preset, float delta, const std::string& key);
  std::map<std::string, float> _vibrations;  ///< throttle key -> next permitted game time
};

}  // namespace game
