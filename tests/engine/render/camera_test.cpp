// Camera conversions: screen pixels (origin bottom left) <-> viewport <-> world rays.
#include "engine/render/camera.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/installed.hpp"

using namespace engine;

namespace {

// Checks camera conversions against hand-worked values, round trips and a second, freshly made
// camera. The fixture places one camera off the origin and turns it about two axes, so a
// conversion that ignored position or rotation would not pass by luck. Tests then change the
// camera's fields, its transform or the engine's screen size and convert again, which also covers
// values the camera keeps between calls. The remaining tests cover how the main camera is chosen
// and the order in which cameras are listed.
struct CameraFixture : ::testing::Test {
  Engine e{};  // 1248 x 2688 portrait
  engine::AssetsSystem& assets = rendertest::InstallSystems(e);
  Camera* cam = nullptr;
  void SetUp() override {
    e.CreateScene("Test");
    GameObject* g = e.CreateObject("Cam");
    g->transform()->SetPosition({1, 2, 3});
    g->transform()->SetEulerAngles({10, 30, 0});
    cam = g->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->nearClipPlane = 0.3f;
  }
};

// The tolerance applies to each axis separately, not to the distance between the points, and the
// label tells which table row failed.
void ExpectVec(const Vec3& a, const Vec3& b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_F(CameraFixture, ScreenAndViewportPointsConvertBothWaysForFullAndPartialRects) {
  struct Case {
    Vec4 rect;
    Vec3 screen;
    Vec3 viewport;
  };
  // The rect is x, y, width and height as fractions of the screen. For the half-size rect, screen
  // x 936 is 936 / 1248 = 0.75 of the width, and (0.75 - 0.5) / 0.5 gives viewport x 0.5. Screen x
  // 0 gives (0 - 0.5) / 0.5 = -1, so points outside are not clamped. The z value passes through
  // unchanged.
  const Case cases[] = {
      {{0, 0, 1, 1}, {0, 0, 5}, {0, 0, 5}},
      {{0, 0, 1, 1}, {1248, 2688, 1}, {1, 1, 1}},
      {{0, 0, 1, 1}, {624, 672, 0}, {0.5f, 0.25f, 0}},
      {{0.5f, 0.5f, 0.5f, 0.5f}, {624, 1344, 2}, {0, 0, 2}},
      {{0.5f, 0.5f, 0.5f, 0.5f}, {936, 2016, 0}, {0.5f, 0.5f, 0}},
      {{0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0}, {-1, -1, 0}},  // outside the rect: outside 0..1
  };
  for (const Case& c : cases) {
    cam->rect = c.rect;
    std::string what = "rect " + std::to_string(c.rect.x) + "," + std::to_string(c.rect.y) + " screen " +
                       std::to_string(c.screen.x) + "," + std::to_string(c.screen.y);
    ExpectVec(cam->ScreenToViewportPoint(c.screen), c.viewport, 1e-5f, what);
    // The tolerance is wider here because the results are pixels up to 2688, where a float has
    // fewer digits left after the point.
    ExpectVec(cam->ViewportToScreenPoint(c.viewport), c.screen, 1e-3f, what);
  }
}

TEST_F(CameraFixture, VerticalScreenDistanceAsViewportFractionOfTheHeight) {
  // The drag conversion: the y of screen point (0, d) in viewport units is d / H on a full-screen camera.
  EXPECT_NEAR(cam->ScreenToViewportPoint({0, 268.8f, 0}).y, 0.1f, 1e-6f);
  EXPECT_NEAR(cam->ScreenToViewportPoint({0, 67.2f, 0}).y, 0.025f, 1e-6f);
}

TEST_F(CameraFixture, HorizontalAngleHoldsAtEveryAspectAndRaysAgreeWithTheProjection) {
  // A point at the left or right edge of the view, straight ahead in camera space, sits at the
  // horizontal half angle whatever the screen's shape; the vertical follows the aspect.
  struct Case {
    Vec4 rect;
    float expectVertical;
  };
  const float h = 70;
  const float portrait = 1248.0f / 2688.0f;
  // The half angles are linked by tan(vertical / 2) = tan(horizontal / 2) / aspect. With 70
  // degrees across, the full portrait screen gives 0.700 / 0.464 = 1.508, about 112.9 degrees in
  // all. Halving the rect's height doubles the aspect and brings this down to about 74.0 degrees.
  const Case cases[] = {
      {{0, 0, 1, 1}, glm::degrees(2 * std::atan(std::tan(glm::radians(35.0f)) / portrait))},
      {{0, 0, 1, 0.5f}, glm::degrees(2 * std::atan(std::tan(glm::radians(35.0f)) / (2 * portrait)))},
  };
  // A horizontal angle other than zero takes over from the fieldOfView of 60 set in the fixture.
  cam->horizontalFieldOfView = h;
  for (const Case& c : cases) {
    cam->rect = c.rect;
    EXPECT_NEAR(cam->verticalFieldOfView(), c.expectVertical, 1e-3f) << "rect height " << c.rect.w;
    const Vec3 right = cam->ViewportToWorldPoint({1, 0.5f, 4});
    // Taking off the camera's position and undoing its rotation brings the point into camera
    // space, where atan2(x, z) is its angle from straight ahead.
    const Vec3 local = glm::inverse(cam->transform()->rotation()) * (right - cam->transform()->position());
    EXPECT_NEAR(glm::degrees(std::atan2(local.x, local.z)), h / 2, 1e-3f) << "right edge at half the angle";
    const Vec3 v = cam->WorldToViewportPoint(right);
    EXPECT_NEAR(v.x, 1, 1e-4f) << "the projection agrees with the ray";
    EXPECT_NEAR(v.y, 0.5f, 1e-4f);
  }
  // Zero means unset, so the vertical angle comes from fieldOfView again.
  cam->horizontalFieldOfView = 0;
  EXPECT_FLOAT_EQ(cam->verticalFieldOfView(), 60) << "unset: the vertical angle as given";
}

TEST_F(CameraFixture, WorldPointsRoundTripThroughTheScreen) {
  const Vec3 points[] = {{1, 2, 10}, {3, 1, 8}, {-2, 4, 20}, {1.5f, 2.5f, 4.5f}};
  for (const Vec3& w : points) {
    // The z of the screen point carries the depth, without which the way back could not tell
    // points on the same ray apart.
    Vec3 s = cam->WorldToScreenPoint(w);
    ASSERT_GT(s.z, 0) << "point must be in front of the camera";
    ExpectVec(cam->ScreenToWorldPoint(s), w, 1e-3f, "screen round trip");
    Vec3 v = cam->WorldToViewportPoint(w);
    ExpectVec(cam->ViewportToWorldPoint(v), w, 1e-3f, "viewport round trip");
  }
}

TEST_F(CameraFixture, ScreenRayPassesThroughTheWorldPointSeenThere) {
  const Vec3 target(2, 1, 12);
  Vec3 s = cam->WorldToScreenPoint(target);
  // Only x and y are passed on, so the depth is lost and the target can be checked only against
  // the line of the ray.
  Ray r = cam->ScreenPointToRay(Vec2(s.x, s.y));
  EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
  // Distance from the target to the ray line.
  Vec3 toTarget = target - r.origin;
  // This dot product is a distance along the ray only because the direction has length 1, as
  // checked above. The point at that distance is the closest one to the target, so it coincides
  // with the target when the ray passes through it.
  float along = glm::dot(toTarget, r.direction);
  EXPECT_GT(along, 0);
  ExpectVec(r.GetPoint(along), target, 1e-3f, "closest point on the ray");
  // The ray starts on the near plane.
  EXPECT_NEAR(glm::dot(r.origin - cam->transform()->position(), cam->transform()->forward()), cam->nearClipPlane,
              1e-4f);
}

TEST_F(CameraFixture, CentreRayLooksAlongForwardAndPointsAboveCentreLookUp) {
  // Half of 1248 x 2688 is (624, 1344), the exact centre of the screen.
  Ray centre = cam->ScreenPointToRay(Vec2(624, 1344));
  ExpectVec(centre.direction, cam->transform()->forward(), 1e-5f, "centre ray");
  // Bottom-left origin: a larger y is higher up on screen, hence higher in the world.
  Ray high = cam->ScreenPointToRay(Vec2(624, 2600));
  // At y 2600 the ray is (2600 / 1344 - 1) * tan(30) = 0.54 up for each unit forward, which is
  // about 0.47 once normalised, well above the bound.
  EXPECT_GT(glm::dot(high.direction, cam->transform()->up()), 0.3f);
  Ray right = cam->ScreenPointToRay(Vec2(1200, 1344));
  EXPECT_GT(glm::dot(right.direction, cam->transform()->right()), 0.1f);
  // Top edge of the screen is fov/2 above the axis.
  Ray top = cam->ScreenPointToRay(Vec2(624, 2688));
  float angle = glm::degrees(std::acos(glm::dot(top.direction, cam->transform()->forward())));
  // Half of the 60 degree vertical field of view set in the fixture.
  EXPECT_NEAR(angle, 30, 0.01f);
}

TEST_F(CameraFixture, ConversionsFollowTheEngineScreenSize) {
  // The size changes after the camera was made, so the aspect has to be read from the engine and
  // not fixed at creation: 600 / 1000 = 0.6.
  e.SetScreenSize(600, 1000);
  EXPECT_FLOAT_EQ(cam->aspect(), 0.6f);
  ExpectVec(cam->ScreenToViewportPoint({300, 500, 0}), {0.5f, 0.5f, 0}, 1e-6f, "half of the new screen");
}

TEST_F(CameraFixture, MainIsTheTaggedEnabledCameraElseTheFirstEnabled) {
  EXPECT_EQ(Camera::main(), cam) << "only camera";
  GameObject* other = e.CreateObject("Other");
  auto* tagged = other->AddComponent<Camera>();
  // The tag outranks creation order: the untagged camera is older, yet the tagged one becomes
  // main.
  other->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), cam) << "a disabled camera is never main";
  // Now one camera is disabled and the other sits on an inactive object, so no candidate is left
  // and the result is null.
  cam->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraFixture, CamerasDrawInDepthOrder) {
  GameObject* g = e.CreateObject("Back");
  auto* back = g->AddComponent<Camera>();
  // This camera is created second but has the lower depth, so its place at the front shows that
  // the list is sorted by depth and not by creation.
  back->depth = -1;
  auto all = Camera::allCameras();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], back);
  EXPECT_EQ(all[1], cam);
}

TEST_F(CameraFixture, KeptMatricesFollowEveryChangeAfterAFirstProjection) {
  // The matrices are kept between calls: after each change the camera must project like a camera
  // made fresh with the same fields and pose.
  GameObject* parent = e.CreateObject("Rig");
  // The parent lets the last case move the camera in the world without touching the camera's own
  // transform, a change that is easy to miss when matrices are kept.
  cam->transform()->SetParent(parent->transform());
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The changes add up, since each row acts on the same camera as the last. The field of view row
  // has to come before the horizontal one, because a horizontal angle other than zero would hide
  // its effect.
  const Case cases[] = {
      {"field of view", [&] { cam->fieldOfView = 40; }},
      {"horizontal field of view", [&] { cam->horizontalFieldOfView = 80; }},
      {"near plane", [&] { cam->nearClipPlane = 1; }},
      {"far plane", [&] { cam->farClipPlane = 30; }},
      {"viewport rect",
       [&] {
         cam->rect = {0, 0.5f, 1, 0.5f};
       }},
      {"screen resized", [&] { e.SetScreenSize(2000, 900); }},
      {"camera moved",
       [&] {
         cam->transform()->SetPosition({-4, 1, 0});
       }},
      {"camera turned",
       [&] {
         cam->transform()->SetEulerAngles({-20, 90, 5});
       }},
      {"parent moved",
       [&] {
         parent->transform()->SetPosition({0, 5, -2});
       }},
  };
  const Vec3 point(2, 1, 12);
  for (const Case& c : cases) {
    (void)cam->WorldToScreenPoint(point);  // fills the kept matrices
    c.change();
    GameObject* g = e.CreateObject("Fresh");
    // World position and rotation are copied, so the fresh camera has the same view without
    // needing the parent.
    g->transform()->SetPositionAndRotation(cam->transform()->position(), cam->transform()->rotation());
    auto* fresh = g->AddComponent<Camera>();
    // A new camera field that affects projection must be copied here as well, or the two cameras
    // will differ for reasons unrelated to the kept matrices.
    fresh->fieldOfView = cam->fieldOfView;
    fresh->horizontalFieldOfView = cam->horizontalFieldOfView;
    fresh->nearClipPlane = cam->nearClipPlane;
    fresh->farClipPlane = cam->farClipPlane;
    fresh->rect = cam->rect;
    ExpectVec(cam->WorldToScreenPoint(point), fresh->WorldToScreenPoint(point), 1e-2f, c.what);
    const Mat4 a = cam->viewProjectionMatrix(), b = fresh->viewProjectionMatrix();
    // The matrices are compared column by column, and the conversion to Vec3 leaves out the fourth
    // component of each column.
    for (int k = 0; k < 4; ++k) ExpectVec(Vec3(a[k]), Vec3(b[k]), 1e-4f, c.what);
    // The comparison camera is removed at once, so each row starts with only the camera under
    // test.
    e.DestroyImmediate(g);
  }
}

}  // namespace
