#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace engine {

/// A half line: origin and unit direction.
struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClear : int { SolidColor = 0, DepthOnly = 1, Nothing = 2 };

/// Perspective camera looking along its object's +z. Screen points are pixels with the origin at the
/// bottom left of the engine's screen (Engine::screenWidth x screenHeight); viewport points are 0..1
/// over the camera's rect; z of a screen/viewport point is the distance along the view axis.
/// Cameras draw in ascending `depth` order.
class Camera : public Component {
 public:
  float fieldOfView = 60;  ///< vertical, degrees (unless horizontalFieldOfView is set)
  /// Horizontal angle in degrees kept at every aspect when > 0 (the vertical then follows the
  /// aspect, so a portrait screen still sees a room across); 0 keeps `fieldOfView` vertical.
  float horizontalFieldOfView = 0;
  float nearClipPlane = 0.1f;
  float farClipPlane = 1000;
  Vec4 rect{0, 0, 1, 1};  ///< viewport rect x, y, width, height in 0..1 of the screen
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  CameraClear clearFlags = CameraClear::SolidColor;
  float depth = 0;       ///< draw order between cameras
  int cullingMask = -1;  ///< layers drawn (bit 1 << layer)

  /// The camera tagged "MainCamera" that is enabled and active, else the first enabled camera, else null.
  static Camera* main();
  /// Every enabled, active camera, in draw order.
  static std::vector<Camera*> allCameras();

  /// Camera rect in screen pixels: x, y, width, height.
  Vec4 pixelRect() const;
  float pixelWidth() const { return pixelRect().z; }
  float pixelHeight() const { return pixelRect().w; }
  float aspect() const;
  /// The vertical angle in degrees the camera projects with at its current aspect.
  float verticalFieldOfView() const;

  /// Both kept between calls, worked out again when a field, the screen size or the transform changed.
  Mat4 projectionMatrix() const;     ///< left-handed, clip z in -1..1
  Mat4 worldToCameraMatrix() const;  ///< view matrix (scale ignored)
  Mat4 viewProjectionMatrix() const;

  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
  /// Viewport point of a world point; z is its distance in front of the camera (negative behind).
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// World point at viewport (x, y) and distance z in front of the camera.
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  /// Ray from the near plane through the point (z ignored), direction normalised.
  Ray ViewportPointToRay(const Vec3& viewport) const;
  Ray ScreenPointToRay(const Vec3& screen) const;
  Ray ScreenPointToRay(const Vec2& screen) const { return ScreenPointToRay(Vec3(screen, 0)); }

  void OnEnable() override;  ///< joins the engine's camera list
  void OnDisable() override;
  static void Reflect(TypeBuilder<Camera>& t);

 private:
  float screenWidthInternal() const;
  float screenHeightInternal() const;
  const Mat4& CachedProjection() const;
  const Mat4& CachedView() const;

  // What the cached matrices were made from.
  struct ProjectionKey {
    float fieldOfView, horizontalFieldOfView, nearClipPlane, farClipPlane;
    Vec4 rect;
    float screenWidth, screenHeight;
    bool operator==(const ProjectionKey&) const = default;
  };
  mutable ProjectionKey projectionKey_{};
  mutable bool projectionValid_ = false;
  mutable Mat4 projection_{1};
  mutable const void* viewTransform_ = nullptr;
  mutable std::uint64_t viewVersion_ = 0;
  mutable Mat4 view_{1};
};

}  // namespace engine
