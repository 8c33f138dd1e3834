/*
 * Checks haptics by reading the list of presets the device was asked to play. Every request passes
 * the player's switch, the config switch and a throttle held per preset and key, and only what
 * gets through shows up in that list. Frames moves the time the throttles run on.
 */
#include <gtest/gtest.h>

#include "../services/service_hub_fixture.hpp"

using engine::Device;
using engine::HapticPreset;
using testhub::ServiceHub;

namespace {

TEST(VibrationManager, EveryPresetPlaysItsPlatformHaptic) {
  ServiceHub h;
  h.Start();
  game::VibrationManager* v = h.vibration;
  v->SoftImpact(0.03f, "");
  v->LightImpact(0.03f, "");
  v->MediumImpact(0.03f, "");
  v->HeavyImpact(0.03f, "");
  v->RigidImpact(0.03f, "");
  v->Failure(0.03f, "");
  v->Selection(0.03f, "");
  v->Success(0.03f, "");
  v->Warning(0.03f, "");
  const std::vector<HapticPreset> expected = {
      HapticPreset::SoftImpact,  HapticPreset::LightImpact, HapticPreset::MediumImpact,
      HapticPreset::HeavyImpact, HapticPreset::RigidImpact, HapticPreset::Failure,
      HapticPreset::Selection,   HapticPreset::Success,     HapticPreset::Warning};
  EXPECT_EQ(Device::PlayedHaptics(), expected);
  // Throttle entries are named preset, dash, key, so an empty key leaves the dash at the end.
  EXPECT_TRUE(v->vibrationsInternal().count("LightImpact-"));
}

TEST(VibrationManager, ThrottlePerPresetAndKey) {
  ServiceHub h;
  h.Start();
  h.vibration->LightImpact(0.1f, "");
  h.vibration->LightImpact(0.1f, "");
  h.vibration->LightImpact(0.1f, "door");  // another key
  h.vibration->MediumImpact(0.1f, "");     // another preset
  // Four calls, three haptics: only the second repeats both preset and key.
  EXPECT_EQ(Device::PlayedHaptics().size(), 3u);
  h.Frames(3);  // 0.05 s
  h.vibration->LightImpact(0.1f, "");
  EXPECT_EQ(Device::PlayedHaptics().size(), 3u);
  h.Frames(4);  // 0.117 s
  // The refused call at 0.05 s must not restart the wait. If it did, only 0.067 s would have
  // passed here and this haptic would be refused as well.
  h.vibration->LightImpact(0.1f, "");
  EXPECT_EQ(Device::PlayedHaptics().size(), 4u);
}

TEST(VibrationManager, SwitchesOffSilenceEverything) {
  ServiceHub h;
  h.Start();
  h.data->SetVibration(false);
  // A zero interval rules out the throttle as the reason for the silence.
  h.vibration->HeavyImpact(0, "");
  h.data->SetVibration(true);
  h.config->Vibration = false;
  h.vibration->HeavyImpact(0, "");
  EXPECT_TRUE(Device::PlayedHaptics().empty());
  EXPECT_TRUE(h.vibration->vibrationsInternal().empty()) << "a silenced call does not arm the throttle";
}

// The cases sit on both sides of each step: light gives way to medium between 0.33 and 0.34, and
// medium to heavy between 0.66 and 0.67.
TEST(VibrationManager, SmartImpactThresholds) {
  struct Case {
    float impact;
    HapticPreset expected;
  } cases[] = {{0.0f, HapticPreset::LightImpact},   {0.33f, HapticPreset::LightImpact},
               {0.34f, HapticPreset::MediumImpact}, {0.66f, HapticPreset::MediumImpact},
               {0.67f, HapticPreset::HeavyImpact},  {1.0f, HapticPreset::HeavyImpact}};
  ServiceHub h;
  h.Start();
  for (const auto& c : cases) {
    Device::ClearPlayedHaptics();
    // Each impact has its own key, and the list is cleared first, so one case cannot throttle the
    // next or add to its count.
    h.vibration->SmartImpact(c.impact, 0, "impact" + std::to_string(c.impact));
    ASSERT_EQ(Device::PlayedHaptics().size(), 1u) << c.impact;
    EXPECT_EQ(Device::PlayedHaptics()[0], c.expected) << c.impact;
  }
}

}  // namespace
