#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Linear RGBA colour, components 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static Color Lerp(const Color& a, const Color& b, float t);
  Vec4 ToVec4() const { return {r, g, b, a}; }
};

/// Rotation conventions: left-handed, +x right, +y up, +z forward; Euler degrees applied z, then x,
/// then y (q = Y * X * Z).
namespace math {
Quat Euler(const Vec3& degrees);
Vec3 ToEuler(const Quat& q);  ///< each angle in [0, 360)
Quat AngleAxis(float degrees, const Vec3& axis);
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
float DeltaAngle(float from, float to);  ///< shortest signed difference in (-180, 180]
float Repeat(float t, float length);
float MoveTowards(float current, float target, float maxDelta);
float Clamp01(float v);
Vec3 Forward();
Vec3 Up();
Vec3 Right();
}  // namespace math

}  // namespace engine
