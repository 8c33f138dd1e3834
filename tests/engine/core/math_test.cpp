// Rotation conventions: left-handed, y up, z forward; Euler degrees applied z, then x, then y
// (q = Y * X * Z) and read back in [0, 360); LookRotation; the small angle helpers.
#include "engine/core/math.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  // The tolerance bounds the distance between the two points, not each component, and `<=` lets a
  // tolerance of 0 ask for exact equality.
  if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}
/// Same rotation (q and -q are the same rotation).
::testing::AssertionResult SameRotation(const Quat& a, const Quat& b, float tol = 1e-4f) {
  // For unit quaternions this dot is the cosine of half the angle between the rotations. A
  // tolerance of 1e-4 therefore accepts rotations up to about 1.6 degrees apart, and 1e-5 about
  // 0.5 degrees.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  if (d >= 1 - tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "|dot| = " << d;
}
// Distance around the circle, so 359.99 and 0 differ by 0.01. Inputs below 0 or past 360 can be
// compared directly with read-back angles in [0, 360).
float AngleDiff(float a, float b) {
  return std::fabs(math::DeltaAngle(a, b));
}

const Vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};

struct AxisCase {
  const char* name;
  Vec3 euler;
  Vec3 input;
  Vec3 expected;
};

TEST(MathTest, EulerAnglesTurnTheWayOfALeftHandedYUpWorld) {
  // The mixed row {0, 90, 90} tells the orders apart: with yaw first, up would stay up and the
  // roll would then leave it pointing left instead of forward.
  const AxisCase cases[] = {
      {"yaw +90 turns forward to the right", {0, 90, 0}, kForward, kRight},
      {"yaw +90 turns right to back", {0, 90, 0}, kRight, -kForward},
      {"pitch +90 turns forward down", {90, 0, 0}, kForward, -kUp},
      {"pitch +90 turns up forward", {90, 0, 0}, kUp, kForward},
      {"roll +90 turns right up", {0, 0, 90}, kRight, kUp},
      {"roll +90 turns up left", {0, 0, 90}, kUp, -kRight},
      // Order: z first, then x, then y. Rolling up to the left, then yawing left to forward.
      {"z then x then y", {0, 90, 90}, kUp, kForward},
      {"pitch then yaw: down stays down", {90, 90, 0}, kForward, -kUp},
      {"negative angles", {0, -90, 0}, kForward, -kRight},
      {"angles past 360", {0, 450, 0}, kForward, kRight},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Near(math::Euler(c.euler) * c.input, c.expected));
  }
  // The rightmost factor acts first, so the product rolls 50, pitches 30, then yaws 40. Three
  // different angles make a swapped axis show.
  EXPECT_TRUE(SameRotation(math::Euler({30, 40, 50}),
                           math::AngleAxis(40, kUp) * math::AngleAxis(30, kRight) * math::AngleAxis(50, kForward)));
}

TEST(MathTest, BasisVectorsFormALeftHandedFrame) {
  // cross(right, up) = forward in the usual formula: +z is forward when +x is right and +y up.
  const Vec3 angles[] = {{0, 0, 0}, {10, 20, 30}, {-45, 170, 5}, {89, 0, 200}};
  // A pure rotation preserves cross products, so a quaternion that stretched or skewed the axes
  // would fail here.
  for (const Vec3& e : angles) {
    Quat q = math::Euler(e);
    EXPECT_TRUE(Near(glm::cross(q * kRight, q * kUp), q * kForward));
  }
}

TEST(MathTest, EulerRoundTripsOverTheWholeCircleAndReadsBackInRange) {
  int checked = 0;
  // The steps give 48 * 29 * 21 = 29232 triples, with negative angles and angles past 360. Steps
  // of 15 also land exactly on pitches of 90 and -90.
  for (int x = -180; x < 540; x += 15)
    for (int y = -360; y < 360; y += 25)
      for (int z = 0; z < 720; z += 35) {
        Vec3 in(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        Quat q = math::Euler(in);
        Vec3 out = math::ToEuler(q);
        SCOPED_TRACE(::testing::Message() << "euler " << x << ", " << y << ", " << z);
        for (int i = 0; i < 3; ++i) {
          // The upper bound is strict: a tiny negative angle plus 360 can round to exactly 360.0f,
          // which has to be read back as 0.
          EXPECT_GE(out[i], 0.0f);
          EXPECT_LT(out[i], 360.0f);
          EXPECT_FALSE(std::signbit(out[i])) << "no -0";
        }
        // Rotations are compared here because past 90 degrees of pitch another triple may come
        // back: (120, 0, 0) is the same turn as (60, 180, 180). The ASSERT ends the test at the
        // first bad triple.
        ASSERT_TRUE(SameRotation(math::Euler(out), q, 1e-5f)) << "read-back angles give the same rotation";
        // With pitch in (-90, 90) the triple is unique and comes back as given (mod 360).
        float pitch = math::DeltaAngle(0, in.x);
        // An input of 345 counts as -15 and is compared angle by angle, while 120 is skipped. The
        // limit of 89 keeps out the poles, where yaw and roll cannot be told apart.
        if (std::fabs(pitch) < 89.0f) {
          EXPECT_LT(AngleDiff(out.x, in.x), 1e-3f);
          EXPECT_LT(AngleDiff(out.y, in.y), 1e-3f);
          EXPECT_LT(AngleDiff(out.z, in.z), 1e-3f);
        }
        ++checked;
      }
  EXPECT_GT(checked, 1000);
}

TEST(MathTest, EulerReadBackStaysExactCloseToStraightUpOrDown) {
  // 270.1 is -89.9 written another way. At 0.01 degrees from the pole yaw and roll are still
  // separate, so 30 and 40 must both come back.
  for (float pitch : {89.0f, 89.9f, 89.99f, -89.9f, 270.1f}) {
    Vec3 in(pitch, 30, 40);
    Vec3 out = math::ToEuler(math::Euler(in));
    SCOPED_TRACE(pitch);
    EXPECT_TRUE(SameRotation(math::Euler(out), math::Euler(in), 1e-6f));
    EXPECT_LT(AngleDiff(out.x, pitch), 1e-2f);
    EXPECT_LT(AngleDiff(out.y, 30), 0.05f) << "not folded as if locked";
    EXPECT_LT(AngleDiff(out.z, 40), 0.05f);
  }
  // Exactly straight down: only yaw - roll is defined; the rotation must still match.
  for (float pitch : {90.0f, -90.0f}) {
    // At pitch 90, yaw 70 with roll 20 is the same turn as yaw 50 with roll 0; at -90 the sum
    // counts instead, 90. So only pitch is compared as an angle.
    Quat q = math::Euler({pitch, 70, 20});
    Vec3 out = math::ToEuler(q);
    EXPECT_TRUE(SameRotation(math::Euler(out), q, 1e-5f));
    EXPECT_LT(AngleDiff(out.x, pitch), 1e-2f);
  }
}

TEST(MathTest, ReadBackOfRoundFiguresIsClean) {
  EXPECT_TRUE(Near(math::ToEuler(math::Euler({0, 0, 0})), {0, 0, 0}, 0));
  // Near measures plain distance, not distance around the circle, so a yaw read back as 359.9999
  // would fail against 0.
  EXPECT_TRUE(Near(math::ToEuler(math::Euler({0, 360, 0})), {0, 0, 0}, 1e-3f));
  EXPECT_TRUE(Near(math::ToEuler(math::Euler({0, -90, 0})), {0, 270, 0}, 1e-3f));
  EXPECT_TRUE(Near(math::ToEuler(math::Euler({-30, 0, 0})), {330, 0, 0}, 1e-3f));
}

struct LookCase {
  const char* name;
  Vec3 forward;
  Vec3 up;
  Vec3 euler;  // expected read-back
};

TEST(MathTest, LookRotationPointsForwardAndKeepsUpUp) {
  // In the row {1, 1.414, 1} the height equals the horizontal length, so the pitch is 45 up, read
  // back as 315, and equal x and z give yaw 45.
  const LookCase cases[] = {
      {"identity", kForward, kUp, {0, 0, 0}},
      {"right", kRight, kUp, {0, 90, 0}},
      {"back", -kForward, kUp, {0, 180, 0}},
      {"left", -kRight, kUp, {0, 270, 0}},
      {"down 45 ahead", {0, -1, 1}, kUp, {45, 0, 0}},
      {"up 45 to the right", {1, 1.41421356f, 1}, kUp, {315, 45, 0}},
      {"forward with a rolled up", kForward, kRight, {0, 0, 270}},
      {"unnormalised input", {0, 0, 7}, {0, 3, 0}, {0, 0, 0}},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    Quat q = math::LookRotation(c.forward, c.up);
    EXPECT_TRUE(Near(q * kForward, glm::normalize(c.forward)));
    Vec3 up = q * kUp;
    // The asked up need not be perpendicular to forward. Looking along {0, -1, 1}, the resulting
    // up is about (0, 0.707, 0.707), which only has to lean towards the asked one.
    EXPECT_NEAR(glm::dot(up, q * kForward), 0, 1e-5f);
    EXPECT_GT(glm::dot(up, glm::normalize(c.up)), 0) << "up stays on the side of the asked up";
    Vec3 e = math::ToEuler(q);
    for (int i = 0; i < 3; ++i) EXPECT_LT(AngleDiff(e[i], c.euler[i]), 1e-2f) << "axis " << i;
  }
}

TEST(MathTest, LookRotationDegenerateInputsGiveAValidRotation) {
  // Parallel vectors and a zero up leave the sideways axis undefined, and a zero or 1e-9 long
  // forward has no usable direction.
  const std::pair<Vec3, Vec3> cases[] = {
      {kUp, kUp}, {-kUp, kUp}, {kForward, {0, 0, 0}}, {{0, 0, 0}, kUp}, {{1e-9f, 0, 0}, kUp}};
  for (auto& [f, u] : cases) {
    Quat q = math::LookRotation(f, u);
    EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
    EXPECT_NEAR(glm::length(q), 1, 1e-5f);
    // Without a usable forward there is no direction to compare, so those rows need only a unit
    // quaternion free of NaN.
    if (glm::length(f) > 1e-3f) {
      EXPECT_TRUE(Near(q * kForward, glm::normalize(f)));
    }
  }
}

TEST(MathTest, AngleHelpers) {
  struct {
    float from, to, delta;
  } deltas[] = {{0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180}, {-720, 30, 30}};
  // The result is the shortest signed turn, and a half turn counts as +180: 540 - 0 wraps to 180,
  // not -180.
  for (auto& d : deltas) EXPECT_NEAR(math::DeltaAngle(d.from, d.to), d.delta, 1e-4f) << d.from << " -> " << d.to;
  EXPECT_NEAR(math::Repeat(370, 360), 10, 1e-4f);
  // Negative input wraps upwards, -10 + 360 = 350, where a plain fmod would keep -10.
  EXPECT_NEAR(math::Repeat(-10, 360), 350, 1e-4f);
  EXPECT_EQ(math::MoveTowards(0, 10, 3), 3);
  // A full step would reach 12, so the result stops at the target. The step is a size only; its
  // direction comes from the target, as the next check shows.
  EXPECT_EQ(math::MoveTowards(9, 10, 3), 10);
  EXPECT_EQ(math::MoveTowards(0, -10, 3), -3);
  EXPECT_EQ(math::Clamp01(-1), 0);
  EXPECT_EQ(math::Clamp01(2), 1);
  EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
}

}  // namespace
