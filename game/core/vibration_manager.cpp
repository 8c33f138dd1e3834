/*
 * Plays haptic presets, subject to the application's and the player's switches and to a time
 * throttle. The named methods and SmartImpact all end in Play, which holds the checks and records
 * when each preset and key may vibrate again.
 */
#include "game/core/vibration_manager.hpp"

#include "engine/core/time.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/services/hub_registration.hpp"

namespace game {

void VibrationManager::Awake() {
  RegisterInHub(&BXManager::vibrationManager, this, "VibrationManager");
}

void VibrationManager::Play(engine::HapticPreset preset, float delta, const std::string& key) {
  const std::string throttleKey = std::string(engine::HapticPresetName(preset)) + "-" + key;
  BXManager* hub = BXMANAGER.get();
  // A missing hub, config or player data does not block vibration. Refusing here, before the
  // throttle is written, means a switched-off call uses up no waiting time.
  if (hub && hub->bxConfig && !hub->bxConfig->Vibration) return;
  if (hub && hub->dataManager && !hub->dataManager->GetVibration()) return;
  const float now = engine::Time::time();
  auto it = _vibrations.find(throttleKey);
  if (it != _vibrations.end() && now < it->second) return;
  // A play at time 4.0 with delta 0.5 stores 4.5, so the same preset and key stay quiet until
  // then.
  _vibrations[throttleKey] = now + delta;
  engine::Device::PlayHaptic(preset);
}

using engine::HapticPreset;
void VibrationManager::SoftImpact(float d, const std::string& k) {
  Play(HapticPreset::SoftImpact, d, k);
}
void VibrationManager::LightImpact(float d, const std::string& k) {
  Play(HapticPreset::LightImpact, d, k);
}
void VibrationManager::MediumImpact(float d, const std::string& k) {
  Play(HapticPreset::MediumImpact, d, k);
}
void VibrationManager::HeavyImpact(float d, const std::string& k) {
  Play(HapticPreset::HeavyImpact, d, k);
}
void VibrationManager::RigidImpact(float d, const std::string& k) {
  Play(HapticPreset::RigidImpact, d, k);
}
void VibrationManager::Failure(float d, const std::string& k) {
  Play(HapticPreset::Failure, d, k);
}
void VibrationManager::Selection(float d, const std::string& k) {
  Play(HapticPreset::Selection, d, k);
}
void VibrationManager::Success(float d, const std::string& k) {
  Play(HapticPreset::Success, d, k);
}
void VibrationManager::Warning(float d, const std::string& k) {
  Play(HapticPreset::Warning, d, k);
}

void VibrationManager::SmartImpact(float impact, float delta, const std::string& key) {
  // The limits are strict: 0.5 gives medium and 0.2 light. Each strength has its own throttle, so
  // a light impact does not hold back a heavy one with the same key.
  if (impact > 0.66f)
    HeavyImpact(delta, key);
  else if (impact > 0.33f)
    MediumImpact(delta, key);
  else
    LightImpact(delta, key);
}

}  // namespace game
