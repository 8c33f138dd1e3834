#pragma once
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

/// How a 3D source fades with distance to the listener.
enum class AudioRolloff {
  Logarithmic = 0,  ///< minDistance / distance, held at its maxDistance value beyond it
  Linear = 1,       ///< 1 up to minDistance, 0 from maxDistance, straight line between
  Custom = 2,       ///< the source's curve over distance / maxDistance; its last value beyond
};

/// Gain and placement of one voice.
struct AudioMix {
  float gain = 1;  ///< 0..1 before the source's own volume
  float pan = 0;   ///< -1 full left .. +1 full right
};

/// Left and right channel gains.
struct StereoGains {
  float left = 1;
  float right = 1;
};

namespace audio {

/// Distance gain in 0..1. minDistance <= 0 counts as a tiny positive distance; maxDistance below
/// minDistance counts as minDistance. Custom curves are (distance / maxDistance, gain) keys sorted
/// by distance; an empty curve is 1 everywhere.
float Attenuation(float distance, float minDistance, float maxDistance, AudioRolloff rolloff,
                  const std::vector<Vec2>& curve = {});

/// Left/right position of a source as heard by a listener: the sine of the angle between the
/// listener's forward and the direction to the source, positive to the listener's right. 0 when
/// the source sits on the listener.
float Pan(const Vec3& listenerPosition, const Quat& listenerRotation, const Vec3& sourcePosition);

/// Balance law: the centre keeps both channels whole; a full pan silences the other side.
StereoGains PanGains(float pan);

/// Blends a flat (2D) sound with its 3D placement: spatialBlend 0 is flat at stereoPan, 1 fully 3D.
AudioMix Spatialize(float spatialBlend, float stereoPan, float attenuation, float pan3d);

/// Linear interpolation of a custom curve at x (clamped to its ends).
float EvaluateCurve(const std::vector<Vec2>& curve, float x);

}  // namespace audio
}  // namespace engine
