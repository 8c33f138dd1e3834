// Collects the drawn UI graphics of every screen canvas, back to front, as meshes and text blocks.
// One function per graphic kind: a new kind is one more case in BuildUi, and the backends see
// only UiItems (masks cut the meshes here, before the backends).
#include "engine/core/engine.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/ui_system.hpp"
#include "frame.hpp"

namespace engine::internal {
namespace {

void AddText(const ui::Text& text, std::vector<UiItem>& out) {
  if (text.text.empty()) return;
  ui::RectTransform* rt = text.rectTransform();
  if (!rt) return;
  // Plane pixels per reference pixel here: the canvas scale times any scaling above the text
  // (a button growing in a tween takes its label along).
  Mat4 m = rt->localToPlaneInternal();
  float scale = glm::length(Vec3(m[1]));
  if (scale < 1e-3f) return;
  UiItem item;
  item.isText = true;
  for (const ui::TextRun& r : text.Runs())
    item.runs.push_back({r.text, r.color, static_cast<float>(r.size) * scale, r.bold, r.italic});
  if (item.runs.empty()) return;
  item.font = text.font;
  ui::Rect rect = rt->planeRectInternal();
  item.rectMin = rect.min;
  item.rectMax = rect.max;
  item.align = text.alignmentFactors();
  item.lineSpacing = text.lineSpacing;
  item.wrap = text.horizontalOverflow == ui::HorizontalWrapMode::Wrap;
  item.truncate = text.verticalOverflow == ui::VerticalWrapMode::Truncate;
  item.bestFit = text.bestFit;
  if (text.fontSize > 0) {
    item.minScale = static_cast<float>(text.minSize) / static_cast<float>(text.fontSize);
    item.maxScale = static_cast<float>(text.maxSize) / static_cast<float>(text.fontSize);
  }
  out.push_back(std::move(item));
}

void AddMesh(const ui::Graphic& g, const std::string& texture, ui::UiMesh& mesh, std::vector<UiItem>& out) {
  mesh.Clear();
  g.BuildMesh(mesh);
  ui::internal::ClipToMasks(g, mesh);
  if (mesh.indices.empty()) return;
  UiItem item;
  item.texture = texture;
  item.vertices.reserve(mesh.vertices.size());
  for (const ui::UiVertex& v : mesh.vertices) item.vertices.push_back({v.position, v.uv, v.color});
  item.indices = mesh.indices;
  out.push_back(std::move(item));
}

void AddGraphic(ui::Graphic* g, ui::UiMesh& mesh, std::vector<UiItem>& out) {
  switch (g->graphicKind()) {
    case ui::Graphic::Kind::Text: AddText(*static_cast<ui::Text*>(g), out); break;
    case ui::Graphic::Kind::Image: AddMesh(*g, static_cast<ui::Image*>(g)->activeSprite(), mesh, out); break;
    case ui::Graphic::Kind::Other: AddMesh(*g, std::string(), mesh, out); break;
  }
}

}  // namespace

bool MakeUiItem(ui::Graphic* g, ui::UiMesh& mesh, UiItem& item) {
  std::vector<UiItem> one;
  AddGraphic(g, mesh, one);
  if (one.empty()) return false;
  item = std::move(one.front());
  return true;
}

void BuildUi(Engine& e, FrameData& out) {
  // No UI system yet means no canvas was ever made: nothing to draw, and none is created for us.
  auto* uiSystem = e.GetSystem<ui::Ui>();
  if (!uiSystem) return;
  ui::UiMesh mesh;
  const std::vector<ui::Graphic*> graphics = uiSystem->AllGraphicsInDrawOrder();
  uiSystem->BeginDrawInternal();
  for (ui::Graphic* g : graphics) {
    ui::Canvas* canvas = g->canvas();
    if (canvas && canvas->isWorldSpace()) continue;  // drawn in the world, by each camera
    AddGraphic(g, mesh, out.ui);
  }
  uiSystem->EndDrawInternal();
}

}  // namespace engine::internal
