// The aiming arithmetic the compass and the stick share.
#pragma once
#include <vector>

#include "engine/core/math.hpp"

namespace game {

class Kid;

namespace aim {

/// The kid nearest to `from` by straight-line distance; on equal distances the earlier one.
/// nullptr for an empty list.
Kid* NearestKid(const std::vector<Kid*>& kids, const engine::Vec3& from);
/// `v` divided by its length, or zero when the length is 0.00001 or less.
engine::Vec3 NormalizedOrZero(const engine::Vec3& v);
/// Unsigned angle in degrees between `a` and `b`; 0 when either is (nearly) zero.
float UnsignedAngle(const engine::Vec3& a, const engine::Vec3& b);
/// The needle's yaw (degrees) toward `target` seen from `needle`, measured against `forward`:
/// positive when the target lies to the side the up-axis cross product gives (see the sign rule).
float NeedleYaw(const engine::Vec3& target, const engine::Vec3& needle, const engine::Vec3& forward);
/// The stick's playback speed: 5 facing the target, falling linearly to 0 at 60 degrees and beyond.
float StickSpeed(const engine::Vec3& target, const engine::Vec3& seeker, const engine::Vec3& forward);

}  // namespace aim
}  // namespace game
