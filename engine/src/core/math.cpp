#include "engine/core/math.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
double Wrap360(double d) {
  double r = std::fmod(d, 360.0);
  if (r < 0) r += 360.0;
  if (r >= 360.0) r -= 360.0;
  // Snap values a hair under 360 (float noise) back to 0 so round trips read cleanly; + 0.0 turns -0 into 0.
  if (r > 359.9995) r = 0;
  return r + 0.0;
}
}  // namespace

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg, glm::normalize(axis));
}

Quat Euler(const Vec3& d) {
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Vec3 ToEuler(const Quat& qIn) {
  // R = Ry * Rx * Rz: R(1,2) = -sin x, R(0,2) = sin y cos x, R(2,2) = cos y cos x,
  // R(1,0) = cos x sin z, R(1,1) = cos x cos z (row, column). Worked in double from the
  // quaternion so angles near x = +-90 keep their precision.
  glm::dquat q = glm::normalize(glm::dquat(qIn.w, qIn.x, qIn.y, qIn.z));
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  const double r02 = 2 * (x * z + w * y);
  const double r22 = 1 - 2 * (x * x + y * y);
  const double r10 = 2 * (x * y + w * z);
  const double r11 = 1 - 2 * (x * x + z * z);
  const double r12 = 2 * (y * z - w * x);
  const double r00 = 1 - 2 * (y * y + z * z);
  const double r20 = 2 * (x * z - w * y);
  const double cx = std::sqrt(r10 * r10 + r11 * r11);
  const double ax = std::atan2(-r12, cx);
  double ay, az;
  if (cx > 1e-6) {
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  } else {
    // Gimbal lock: only y -+ z is defined; fold it all into y.
    az = 0;
    ay = std::atan2(-r20, r00);
  }
  constexpr double kToDeg = 180.0 / 3.14159265358979323846;
  return {static_cast<float>(Wrap360(ax * kToDeg)), static_cast<float>(Wrap360(ay * kToDeg)),
          static_cast<float>(Wrap360(az * kToDeg))};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  if (glm::length(forwardIn) < 1e-6f) return Quat(1, 0, 0, 0);
  Vec3 f = glm::normalize(forwardIn);
  Vec3 up = glm::length(upIn) < 1e-6f ? Vec3(0, 1, 0) : glm::normalize(upIn);
  // An up along the view direction says nothing about roll: pick a world axis that does.
  if (std::fabs(glm::dot(up, f)) > 0.9999f) up = std::fabs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
  // Left-handed basis: right = up x forward.
  Vec3 r = glm::normalize(glm::cross(up, f));
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: local x, y, z in world space
  return glm::normalize(glm::quat_cast(m));
}

float DeltaAngle(float from, float to) {
  float d = Repeat(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
float Repeat(float t, float length) {
  return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float MoveTowards(float c, float t, float maxDelta) {
  if (std::fabs(t - c) <= maxDelta) return t;
  return c + (t > c ? maxDelta : -maxDelta);
}
float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
Vec3 Forward() {
  return {0, 0, 1};
}
Vec3 Up() {
  return {0, 1, 0};
}
Vec3 Right() {
  return {1, 0, 0};
}
}  // namespace math
}  // namespace engine
