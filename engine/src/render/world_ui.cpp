// World canvases: for every camera, the panels on the layers it sees, as UI items in their canvas
// plane with the matrix that stands them in the world, back to front.
#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_system.hpp"
#include "frame.hpp"

namespace engine::internal {

namespace {

// Taps on world canvases that take presses: the topmost camera covering the point casts the ray.
bool ScreenRay(Engine& e, Vec2 screenPoint, Vec3& origin, Vec3& direction, Quat& cameraRotation) {
  Camera* best = nullptr;
  for (Camera* c : Camera::allCameras()) {
    if (!c->gameObject() || c->gameObject()->engine() != &e) continue;
    const Vec4 r = c->pixelRect();
    if (screenPoint.x < r.x || screenPoint.y < r.y || screenPoint.x > r.x + r.z || screenPoint.y > r.y + r.w) continue;
    if (!best || c->depth >= best->depth) best = c;
  }
  if (!best) return false;
  const Ray ray = best->ScreenPointToRay(screenPoint);
  origin = ray.origin;
  direction = glm::normalize(ray.direction);
  cameraRotation = best->transform()->rotation();
  return true;
}

}  // namespace

void BuildWorldUi(Engine& e, FrameData& out) {
  auto* uiSystem = e.GetSystem<ui::Ui>();
  if (!uiSystem) return;
  uiSystem->SetScreenRayInternal(&ScreenRay);
  std::vector<ui::Canvas*> panels;
  for (ui::Canvas* c : uiSystem->CanvasesInDrawOrder())
    if (c->isWorldSpace()) panels.push_back(c);
  if (panels.empty()) return;
  uiSystem->UpdateLayout();
  ui::UiMesh mesh;
  for (CameraFrame& cf : out.cameras) {
    const Mat4 camToWorld = glm::inverse(cf.view);
    const Quat camRot = glm::quat_cast(glm::mat3(camToWorld));
    const Vec3 forward = glm::normalize(Vec3(camToWorld[2]));
    for (ui::Canvas* c : panels) {
      if (!(cf.cullingMask & (1 << (c->gameObject()->layer & 31)))) continue;
      const Mat4 toWorld = c->PlaneToWorldInternal(camRot);
      const float depth = glm::dot(Vec3(toWorld[3]) - cf.position, forward);
      if (depth <= 0) continue;  // behind the camera
      for (ui::Graphic* g : uiSystem->GraphicsInDrawOrder(c)) {
        WorldUiItem w;
        if (!MakeUiItem(g, mesh, w.item)) continue;
        w.planeToWorld = toWorld;
        w.depth = depth;
        cf.worldUi.push_back(std::move(w));
      }
    }
    // Far panels first; a panel's own graphics keep their order.
    std::stable_sort(cf.worldUi.begin(), cf.worldUi.end(),
                     [](const WorldUiItem& a, const WorldUiItem& b) { return a.depth > b.depth; });
  }
}

}  // namespace engine::internal
