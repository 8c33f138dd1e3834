// Collects the drawn UI graphics of every screen canvas, back to front, as meshes and text blocks.
// One function per graphic kind: a new kind is one more case in BuildUi, and the backends see
// only UiItems (masks cut the meshes here, before the backends).
#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/mask.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/ui_system.hpp"
#include "frame.hpp"

namespace engine::internal {
namespace {

// Fills `item` (its buffers reused); false when the text draws nothing.
bool FillText(const ui::Text& text, UiItem& item) {
  if (text.text.empty()) return false;
  ui::RectTransform* rt = text.rectTransform();
  if (!rt) return false;
  // Plane pixels per reference pixel here: the canvas scale times any scaling above the text
  // (a button growing in a tween takes its label along).
  Mat4 m = rt->localToPlaneInternal();
  float scale = glm::length(Vec3(m[1]));
  if (scale < 1e-3f) return false;
  item.isText = true;
  item.runs.clear();
  for (const ui::TextRun& r : text.Runs())
    item.runs.push_back({r.text, r.color, static_cast<float>(r.size) * scale, r.bold, r.italic});
  if (item.runs.empty()) return false;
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
  return true;
}

bool FillMesh(const ui::Graphic& g, const std::string& texture, ui::UiMesh& mesh, UiItem& item) {
  mesh.Clear();
  g.BuildMesh(mesh);
  ui::internal::ClipToMasks(g, mesh);
  if (mesh.indices.empty()) return false;
  item.texture = texture;
  item.vertices.clear();
  item.vertices.reserve(mesh.vertices.size());
  for (const ui::UiVertex& v : mesh.vertices) item.vertices.push_back({v.position, v.uv, v.color});
  item.indices = mesh.indices;
  return true;
}

bool FillGraphic(ui::Graphic* g, ui::UiMesh& mesh, UiItem& item) {
  switch (g->graphicKind()) {
    case ui::Graphic::Kind::Text: return FillText(*static_cast<ui::Text*>(g), item);
    case ui::Graphic::Kind::Image: return FillMesh(*g, static_cast<ui::Image*>(g)->activeSprite(), mesh, item);
    case ui::Graphic::Kind::Other: return FillMesh(*g, std::string(), mesh, item);
  }
  return false;
}

}  // namespace

namespace {

// A new item holding `old`'s buffers, emptied: every other field starts as a new item's.
UiItem WithBuffersOf(UiItem& old) {
  UiItem item;
  item.texture = std::move(old.texture);
  item.texture.clear();
  item.vertices = std::move(old.vertices);
  item.vertices.clear();
  item.indices = std::move(old.indices);
  item.indices.clear();
  item.runs = std::move(old.runs);
  item.runs.clear();
  item.font = std::move(old.font);
  item.font.clear();
  return item;
}

}  // namespace

UiItem SpareUiItem(FrameData& frame) {
  if (frame.spareUiInternal.empty()) return {};
  UiItem item = WithBuffersOf(frame.spareUiInternal.back());
  frame.spareUiInternal.pop_back();
  return item;
}

bool MakeUiItem(ui::Graphic* g, ui::UiMesh& mesh, UiItem& item) {
  item = WithBuffersOf(item);
  return FillGraphic(g, mesh, item);
}

namespace {

void AddGraphic(ui::Graphic* g, ui::UiMesh& mesh, FrameData& frame) {
  UiItem item = SpareUiItem(frame);
  if (FillGraphic(g, mesh, item)) {
    frame.ui.push_back(std::move(item));
  } else {
    frame.spareUiInternal.push_back(std::move(item));
  }
}

// The enabled masks with a graphic on `g`'s object and above it, outermost first.
void MaskChain(const ui::Graphic& g, std::vector<const ui::Mask*>& chain) {
  chain.clear();
  for (const GameObject* o = g.gameObject(); o; o = o->parentObjectInternal()) {
    const auto* m = o->GetComponent<ui::Mask>();
    if (m && m->isActiveAndEnabled() && m->graphic()) chain.push_back(m);
  }
  std::reverse(chain.begin(), chain.end());
}

// Walks the graphics in draw order keeping the stack of masks whose shapes are in the stencil: a
// mask's graphic pushes its shape, its last descendant is followed by a pass taking it out again.
class StencilStack {
 public:
  explicit StencilStack(std::vector<UiItem>& out) : out_(out) {}

  // Before `g`'s items: closes the masks `g` is not under; returns the state for its items.
  void Enter(const ui::Graphic& g, UiStencilOp& op, int& ref, bool& colorWrite) {
    MaskChain(g, chain_);
    size_t common = 0;
    while (common < open_.size() && common < chain_.size() && open_[common].mask == chain_[common]) ++common;
    while (open_.size() > common) Pop();
    // Masks above `g` whose own graphic drew nothing are still open to it: nothing shows inside them.
    for (size_t i = open_.size(); i < chain_.size(); ++i)
      if (chain_[i]->gameObject() != g.gameObject()) open_.push_back({chain_[i], -1});
    colorWrite = true;
    ref = static_cast<int>(open_.size());
    if (!chain_.empty() && chain_.back()->gameObject() == g.gameObject()) {
      op = UiStencilOp::WriteMask;
      ref += 1;
      colorWrite = chain_.back()->showMaskGraphic;
      pendingMask_ = chain_.back();
    } else if (open_.empty()) {
      op = UiStencilOp::None;
    } else {
      op = g.MaskComparison() == ui::Graphic::StencilComparison::NotEqual ? UiStencilOp::Outside : UiStencilOp::Inside;
    }
  }
  // After `g`'s items were appended from index `first`.
  void Entered(size_t first) {
    if (!pendingMask_) return;
    open_.push_back({pendingMask_, first < out_.size() ? static_cast<int>(first) : -1});
    pendingMask_ = nullptr;
  }
  void CloseAll() {
    while (!open_.empty()) Pop();
  }

 private:
  struct Open {
    const ui::Mask* mask;
    int item;  // its shape's item in out_, -1: it wrote nothing
  };
  void Pop() {
    const Open o = open_.back();
    const int depth = static_cast<int>(open_.size());
    open_.pop_back();
    if (o.item < 0) return;
    UiItem pop = out_[static_cast<size_t>(o.item)];
    pop.stencil = UiStencilOp::PopMask;
    pop.stencilRef = depth;
    pop.colorWrite = false;
    out_.push_back(std::move(pop));
  }
  std::vector<UiItem>& out_;
  std::vector<const ui::Mask*> chain_;
  std::vector<Open> open_;
  const ui::Mask* pendingMask_ = nullptr;
};

}  // namespace

ui::UiMesh& UiScratchMesh() {
  static thread_local ui::UiMesh mesh;
  return mesh;
}

void BuildUi(Engine& e, FrameData& out) {
  // No UI system yet means no canvas was ever made: nothing to draw, and none is created for us.
  auto* uiSystem = e.GetSystem<ui::Ui>();
  if (!uiSystem) return;
  ui::UiMesh& mesh = UiScratchMesh();
  const std::vector<ui::Ui::DrawnGraphic>& graphics = uiSystem->LayOutForDrawInternal();
  const bool masks = ui::Mask::EnabledCountInternal() > 0;
  StencilStack stencil(out.ui);
  uiSystem->BeginDrawInternal();
  for (const ui::Ui::DrawnGraphic& drawn : graphics) {
    ui::Graphic* g = drawn.graphic;
    if (drawn.canvas->isWorldSpace()) continue;  // drawn in the world, by each camera
    if (!masks) {
      AddGraphic(g, mesh, out);
      continue;
    }
    UiStencilOp op = UiStencilOp::None;
    int ref = 0;
    bool colorWrite = true;
    stencil.Enter(*g, op, ref, colorWrite);
    const size_t first = out.ui.size();
    AddGraphic(g, mesh, out);
    for (size_t i = first; i < out.ui.size(); ++i) {
      out.ui[i].stencil = op;
      out.ui[i].stencilRef = ref;
      out.ui[i].colorWrite = colorWrite;
    }
    stencil.Entered(first);
  }
  if (masks) stencil.CloseAll();
  uiSystem->EndDrawInternal();
}

}  // namespace engine::internal
