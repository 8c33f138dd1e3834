/*
 * Computes how loud and how far left or right a sound is heard, keeping no state. Attenuation
 * turns a distance into a gain and Pan turns positions into a direction from -1 to 1. Spatialize
 * blends both with the flat settings of a source, and PanGains splits a pan into two channel
 * gains.
 */
#include "engine/audio/audio_math.hpp"

#include <algorithm>
#include <cmath>

namespace engine::audio {

// The points must be sorted by x. Outside their range the end values hold; between (0, 1) and (10,
// 0), x = 2.5 gives 0.75.
float EvaluateCurve(const std::vector<Vec2>& curve, float x) {
  if (curve.empty()) return 1.0f;
  if (x <= curve.front().x) return curve.front().y;
  if (x >= curve.back().x) return curve.back().y;
  for (size_t i = 1; i < curve.size(); ++i) {
    const Vec2& a = curve[i - 1];
    const Vec2& b = curve[i];
    if (x <= b.x) {
      const float span = b.x - a.x;
      if (span <= 0) return b.y;
      return a.y + (b.y - a.y) * (x - a.x) / span;
    }
  }
  return curve.back().y;
}

float Attenuation(float distance, float minDistance, float maxDistance, AudioRolloff rolloff,
                  const std::vector<Vec2>& curve) {
  if (!std::isfinite(distance) || distance < 0) distance = 0;
  // The lower bound avoids a division by zero, and maxD >= minD is needed for a valid clamp.
  // Logarithmic with distances 1 and 50 gives 0.25 at distance 4 and stays at 0.02 beyond 50.
  const float minD = std::max(minDistance, 1e-4f);
  const float maxD = std::max(maxDistance, minD);
  float gain = 1;
  switch (rolloff) {
    case AudioRolloff::Logarithmic: gain = minD / std::clamp(distance, minD, maxD); break;
    case AudioRolloff::Linear:
      if (distance <= minD)
        gain = 1;
      else if (distance >= maxD)
        gain = 0;
      else
        gain = 1 - (distance - minD) / (maxD - minD);
      break;
    case AudioRolloff::Custom: gain = EvaluateCurve(curve, std::min(distance / maxD, 1.0f)); break;
  }
  return std::clamp(gain, 0.0f, 1.0f);
}

float Pan(const Vec3& listenerPosition, const Quat& listenerRotation, const Vec3& sourcePosition) {
  const Vec3 local = glm::inverse(listenerRotation) * (sourcePosition - listenerPosition);
  const float len = glm::length(local);
  // A source at the listener's own position has no direction, so it is centred.
  if (!(len > 1e-6f)) return 0;
  return std::clamp(local.x / len, -1.0f, 1.0f);
}

StereoGains PanGains(float pan) {
  const float p = std::clamp(std::isfinite(pan) ? pan : 0.0f, -1.0f, 1.0f);
  // Only the side away from the pan is lowered: 0.5 gives 0.5 and 1.
  return {std::min(1.0f, 1.0f - p), std::min(1.0f, 1.0f + p)};
}

AudioMix Spatialize(float spatialBlend, float stereoPan, float attenuation, float pan3d) {
  const float b = std::clamp(spatialBlend, 0.0f, 1.0f);
  AudioMix m;
  // A blend of 0.5 with attenuation 0.2 gives 0.5 + 0.1 = 0.6.
  m.gain = (1 - b) + b * std::clamp(attenuation, 0.0f, 1.0f);
  m.pan = std::clamp((1 - b) * stereoPan + b * pan3d, -1.0f, 1.0f);
  return m;
}

}  // namespace engine::audio
