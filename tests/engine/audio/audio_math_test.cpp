/*
 * Table checks of the functions that turn positions and settings into loudness and side.
 * Attenuation gives a gain from distance and Pan a side from -1 to 1, Spatialize blends those with
 * a flat sound, and PanGains turns a pan into left and right factors. The functions are called
 * directly without an engine, and results are compared within small tolerances.
 */
#include "engine/audio/audio_math.hpp"

#include <gtest/gtest.h>

using engine::AudioRolloff;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
namespace audio = engine::audio;

namespace {

struct AttenuationCase {
  const char* what;
  float distance, minD, maxD;
  AudioRolloff rolloff;
  float expected;
};

TEST(AudioMath, AttenuationTable) {
  // Logarithmic rolloff is min / distance with the distance held between min and max: 2 / 8 =
  // 0.25, and 50 is held at 10 to give 0.1. Linear falls from 1 at min to 0 at max: (11 - 6) / (11
  // - 1) = 0.5.
  const AttenuationCase cases[] = {
      {"log inside min", 0.5f, 1, 10, AudioRolloff::Logarithmic, 1.0f},
      {"log at min", 1, 1, 10, AudioRolloff::Logarithmic, 1.0f},
      {"log halves at twice min", 2, 1, 10, AudioRolloff::Logarithmic, 0.5f},
      {"log at max", 10, 1, 10, AudioRolloff::Logarithmic, 0.1f},
      {"log held beyond max", 50, 1, 10, AudioRolloff::Logarithmic, 0.1f},
      {"log min 2", 8, 2, 100, AudioRolloff::Logarithmic, 0.25f},
      {"linear inside min", 0.5f, 1, 11, AudioRolloff::Linear, 1.0f},
      {"linear middle", 6, 1, 11, AudioRolloff::Linear, 0.5f},
      {"linear at max", 11, 1, 11, AudioRolloff::Linear, 0.0f},
      {"linear beyond max", 30, 1, 11, AudioRolloff::Linear, 0.0f},
      {"max below min counts as min", 5, 2, 1, AudioRolloff::Linear, 0.0f},
      {"min zero is not a division by zero", 0, 0, 10, AudioRolloff::Logarithmic, 1.0f},
      {"negative distance is zero", -3, 1, 10, AudioRolloff::Linear, 1.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(audio::Attenuation(c.distance, c.minD, c.maxD, c.rolloff), c.expected, 1e-5f) << c.what;
}

TEST(AudioMath, CustomCurveIsOverDistanceFractionOfMax) {
  // x is distance / max and y is the gain. Distance 2.5 gives x = 0.25, halfway from 1 to 0.2, so
  // 0.6; beyond max the last point holds.
  const std::vector<Vec2> curve = {{0, 1}, {0.5f, 0.2f}, {1, 0}};
  struct Case {
    float distance, expected;
  } cases[] = {{0, 1}, {2.5f, 0.6f}, {5, 0.2f}, {7.5f, 0.1f}, {10, 0}, {40, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(audio::Attenuation(c.distance, 1, 10, AudioRolloff::Custom, curve), c.expected, 1e-5f)
        << "distance " << c.distance;
  EXPECT_FLOAT_EQ(audio::Attenuation(7, 1, 10, AudioRolloff::Custom, {}), 1.0f) << "empty curve is flat";
}

TEST(AudioMath, PanFollowsTheListenersRight) {
  const Quat identity(1, 0, 0, 0);
  const Quat yaw90 = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));  // forward +z turns to +x
  struct Case {
    const char* what;
    Vec3 listener;
    Quat rotation;
    Vec3 source;
    // The expected pan is the rightward part of the unit direction to the source, so (1, 0, 1)
    // gives 1 / sqrt(2). At zero distance there is no direction to normalize, and the answer must
    // be 0.
    float expected;
  } cases[] = {
      {"right", {0, 0, 0}, identity, {3, 0, 0}, 1},
      {"left", {0, 0, 0}, identity, {-3, 0, 0}, -1},
      {"ahead", {0, 0, 0}, identity, {0, 0, 5}, 0},
      {"behind", {0, 0, 0}, identity, {0, 0, -5}, 0},
      {"45 degrees right", {0, 0, 0}, identity, {1, 0, 1}, 0.70710678f},
      {"offset listener", {10, 0, 10}, identity, {8, 0, 10}, -1},
      {"turned listener hears +z on its left", {0, 0, 0}, yaw90, {0, 0, 4}, -1},
      {"turned listener hears -z on its right", {0, 0, 0}, yaw90, {0, 0, -4}, 1},
      {"on the listener", {1, 2, 3}, identity, {1, 2, 3}, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(audio::Pan(c.listener, c.rotation, c.source), c.expected, 1e-5f) << c.what;
}

TEST(AudioMath, PanGainsKeepTheCentreWhole) {
  // Panning only lowers the channel on the far side: -0.25 leaves left at 1 and takes right to
  // 0.75. A pan of 3 counts as 1.
  struct Case {
    float pan, left, right;
  } cases[] = {{0, 1, 1}, {1, 0, 1}, {-1, 1, 0}, {0.5f, 0.5f, 1}, {-0.25f, 1, 0.75f}, {3, 0, 1}};
  for (const auto& c : cases) {
    auto g = audio::PanGains(c.pan);
    EXPECT_NEAR(g.left, c.left, 1e-6f) << "pan " << c.pan;
    EXPECT_NEAR(g.right, c.right, 1e-6f) << "pan " << c.pan;
  }
}

TEST(AudioMath, SpatializeBlendsFlatAndPlaced) {
  auto flat = audio::Spatialize(0, 0.3f, 0.1f, -1);
  EXPECT_FLOAT_EQ(flat.gain, 1);
  EXPECT_FLOAT_EQ(flat.pan, 0.3f);
  auto placed = audio::Spatialize(1, 0.3f, 0.1f, -1);
  EXPECT_FLOAT_EQ(placed.gain, 0.1f);
  EXPECT_FLOAT_EQ(placed.pan, -1);
  // Halfway between flat and placed: the gain is (1 + 0.2) / 2 = 0.6 and the pan (0 + 1) / 2 =
  // 0.5.
  auto half = audio::Spatialize(0.5f, 0, 0.2f, 1);
  EXPECT_FLOAT_EQ(half.gain, 0.6f);
  EXPECT_FLOAT_EQ(half.pan, 0.5f);
}

}  // namespace
