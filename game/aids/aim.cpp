/*
 * Picks the closest kid and turns directions into angles and a speed, by plain arithmetic without
 * any state. The two steering functions normalise the direction to the target first, then measure
 * its angle to forward.
 */
#include "game/aids/aim.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"
#include "game/level/kid.hpp"

namespace game::aim {

Kid* NearestKid(const std::vector<Kid*>& kids, const engine::Vec3& from) {
  Kid* best = nullptr;
  float bestDistance = 0;
  for (Kid* k : kids) {
    if (!k) continue;
    const float d = glm::length(k->transform()->position() - from);
    // Strictly nearer only: on a tie the earlier kid keeps the place.
    if (!best || d < bestDistance) {
      best = k;
      bestDistance = d;
    }
  }
  return best;
}

engine::Vec3 NormalizedOrZero(const engine::Vec3& v) {
  const float len = glm::length(v);
  return len > 0.00001f ? v / len : engine::Vec3(0);
}

float UnsignedAngle(const engine::Vec3& a, const engine::Vec3& b) {
  const float lengths = glm::length(a) * glm::length(b);
  if (lengths < 1e-15f) return 0;
  // Rounding can push the cosine just past 1, where acos would return NaN.
  return std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)) * 57.29578f;
}

float NeedleYaw(const engine::Vec3& target, const engine::Vec3& needle, const engine::Vec3& forward) {
  const engine::Vec3 d = NormalizedOrZero(target - needle);
  const engine::Vec3 flat(d.x, 0, d.z);
  const float a = UnsignedAngle(flat, forward);
  // The sign gives the side: with the target along +x and forward +z it is -1, so the yaw is -90.
  const float cross = flat.z * forward.x - flat.x * forward.z;
  return cross >= 0 ? a : -a;
}

float StickSpeed(const engine::Vec3& target, const engine::Vec3& seeker, const engine::Vec3& forward) {
  const float a = UnsignedAngle(forward, NormalizedOrZero(target - seeker));
  // At 30 degrees this gives 2.5.
  return (1 - std::min(a / 60.0f, 1.0f)) * 5;
}

}  // namespace game::aim
