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
  bool anyPanel = false;
  for (ui::Canvas* c : uiSystem->CanvasesInDrawOrderInternal())
    if (c->isWorldSpace()) anyPanel = true;
  if (!anyPanel) return;
  const std::vector<ui::Ui::DrawnGraphic>& drawn = uiSystem->LayOutForDrawInternal();
  // A panel's items are the same for every camera (they are in its own plane): made once, into
  // the frame's items of the last frame, for their buffers.
  struct Panel {
    ui::Canvas* canvas;
    size_t first, end;  // its items in `items`
  };
  std::vector<Panel> panels;
  std::vector<UiItem>& items = out.worldPanelItemsInternal;
  ui::UiMesh& mesh = UiScratchMesh();
  size_t count = 0;
  uiSystem->BeginDrawInternal();
  for (size_t i = 0; i < drawn.size();) {
    ui::Canvas* c = drawn[i].canvas;
    size_t j = i;
    while (j < drawn.size() && drawn[j].canvas == c) ++j;
    if (c->isWorldSpace()) {
      Panel p{c, count, 0};
      for (size_t k = i; k < j; ++k) {
        if (count == items.size()) items.emplace_back();
        if (MakeUiItem(drawn[k].graphic, mesh, items[count])) ++count;
      }
      p.end = count;
      panels.push_back(p);
    }
    i = j;
  }
  uiSystem->EndDrawInternal();
  uiSystem->KeepLayoutForNextDrawInternal();
  for (CameraFrame& cf : out.cameras) {
    const Mat4 camToWorld = glm::inverse(cf.view);
    const Quat camRot = glm::quat_cast(glm::mat3(camToWorld));
    const Vec3 forward = glm::normalize(Vec3(camToWorld[2]));
    for (const Panel& p : panels) {
      ui::Canvas* c = p.canvas;
      if (!(cf.cullingMask & (1 << (c->gameObject()->layer & 31)))) continue;
      const Mat4 toWorld = c->PlaneToWorldInternal(camRot);
      const float depth = glm::dot(Vec3(toWorld[3]) - cf.position, forward);
      if (depth <= 0) continue;  // behind the camera
      for (size_t k = p.first; k < p.end; ++k) {
        WorldUiItem w;
        w.item = SpareUiItem(out);
        w.item = items[k];  // copied into the spare's buffers
        w.planeToWorld = toWorld;
        w.depth = depth;
        cf.worldUi.push_back(std::move(w));
      }
    }
    // Far panels first; a panel's own graphics keep their order.
    const auto farFirst = [](const WorldUiItem& a, const WorldUiItem& b) { return a.depth > b.depth; };
    if (!std::is_sorted(cf.worldUi.begin(), cf.worldUi.end(), farFirst))
      std::stable_sort(cf.worldUi.begin(), cf.worldUi.end(), farFirst);
  }
}

}  // namespace engine::internal
