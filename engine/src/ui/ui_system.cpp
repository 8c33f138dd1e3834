/*
 * Orders the root canvases, lays out their hierarchies and routes pointer presses to controls.
 * Refresh flattens the hierarchies into shared arrays: nodes_ for layout, controls_ for tints, and
 * drawn_ for drawing and hit-testing, with one span per canvas marking its slices. LayOut runs
 * through them parent first, and raycasts then read drawn_ backwards. The arrays hold raw pointers
 * that are good only while the engine's structure version stands, which is what Refresh compares.
 */
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>

#include "engine/assets/resources.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "kinds.hpp"

namespace engine::ui {

namespace internal {
// The layout pass being drawn or hit-tested on this thread, or 0 when there is none.
thread_local std::uint64_t g_drawingPass = 0;
}  // namespace internal

namespace {
// Shared by all Ui instances, so two engines never get the same pass number. Passes count from 1,
// which leaves 0 free to mean none.
std::atomic<std::uint64_t> g_layoutPasses{0};
}  // namespace

Ui::Ui(Engine* engine) : engine_(engine) {
  Input::Of(*engine).SetClaimerInternal(this);
}

// Nothing is touched here: the engine's other systems may already be gone.
Ui::~Ui() = default;

Ui& Ui::Install(Engine& engine) {
  // Must come first: the Ui constructor looks up Input to register itself as the claimer of
  // pointers.
  Input::Install(engine);
  return *engine.AddSystem<Ui>(&engine);
}
Ui& Ui::Of(Engine& engine) {
  return engine.InstalledSystem<Ui>("the UI system",
                                    "engine::InstallSystems(engine) or engine::ui::Ui::Install(engine)");
}
Ui& Ui::Get() {
  return Of(Engine::Get());
}

void Ui::RegisterCanvasInternal(Canvas* canvas) {
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  for (auto& c : canvases_)
    if (c.get() == canvas) return;
  canvases_.push_back(canvas);
  canvasesChanged_ = true;
}

void Ui::OnShutdown() {
  presses_.clear();
  canvases_.clear();
  canvasesChanged_ = true;
  order_.clear();
  spans_.clear();
  nodes_.clear();
  controls_.clear();
  drawn_.clear();
  // Input may already be gone, or may have been given another claimer since; only this object's
  // own claim is withdrawn.
  if (auto* input = engine_->GetSystem<Input>())
    if (input->claimerInternal() == this) input->SetClaimerInternal(nullptr);
}

namespace {

using internal::As;
using internal::Find;

// Key of an object in the engine's order: scene load order, then sibling indices from the root.
void CollectGraphics(GameObject* g, std::vector<Graphic*>& out) {
  // Follows the same rules as Walk: graphics count only on an object with a RectTransform, an
  // inactive child hides its whole subtree, and an object comes before its children.
  bool hasRect = false;
  for (auto& c : g->components())
    if (!c->destroyed() && As<RectTransform>(c.get())) hasRect = true;
  if (hasRect)
    for (auto& c : g->components())
      if (auto* gr = As<Graphic>(c.get()); gr && !gr->destroyed() && gr->enabled()) out.push_back(gr);
  const auto& children = g->childrenInternal();
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i]->activeSelf()) CollectGraphics(children[i].get(), out);
}

}  // namespace

void Ui::RebuildOrder() {
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  struct Entry {
    Canvas* canvas;
    std::vector<int> key;
  };
  std::vector<Entry> entries;
  for (auto& r : canvases_) {
    Canvas* c = r.get();
    // A nested canvas gets no entry of its own, because the walk of its root already passes
    // through it.
    if (!c->isActiveAndEnabled() || c->gameObject()->isTemplate() || !c->isRootCanvas()) continue;
    entries.push_back({c, {}});
    engine_->OrderKeyInternal(c->gameObject(), entries.back().key);
  }
  // Lower sortingOrder draws first, so it lies underneath. Equal orders compare their keys element
  // by element: {0, 1, 4} comes before {0, 2}.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    return a.key < b.key;
  });
  order_.clear();
  orderSorting_.clear();
  for (auto& e : entries) {
    order_.push_back(e.canvas);
    // Kept beside order_ so that Refresh notices an edited sortingOrder even when the structure
    // version hasn't moved.
    orderSorting_.push_back(e.canvas->sortingOrder);
  }
}

// One top-down walk of a root canvas: what the layout pass visits (layout groups, rects, control
// tints) and the graphics it draws, both in hierarchy order.
void Ui::Walk(GameObject* g, int parent, Canvas* canvas) {
  // Taken before the push, so it is this node's own index. Children are appended later, which
  // gives each parent a smaller index than its children; LayOut depends on that.
  const int self = static_cast<int>(nodes_.size());
  Node node{nullptr, nullptr, parent, 0, 0};
  bool hasRect = false;
  for (auto& c : g->components()) {
    Component* comp = c.get();
    if (comp->destroyed()) continue;
    const std::uint8_t kinds = internal::KindsOf(comp);
    if (kinds & internal::KindOf<RectTransform>::value) {
      // If an object carries several, the first one that isn't destroyed is used.
      if (!node.rect) node.rect = static_cast<RectTransform*>(comp);
      hasRect = true;
    }
    if ((kinds & internal::KindOf<LayoutGroup>::value) && !node.group && comp->enabled())
      node.group = static_cast<LayoutGroup*>(comp);
  }
  node.firstControl = static_cast<std::uint32_t>(controls_.size());
  for (auto& c : g->components())
    if (auto* s = As<Selectable>(c.get()); s && !s->destroyed() && s->enabled()) controls_.push_back(s);
  // The range is half open, so an object without controls has equal ends and the loop in LayOut
  // does nothing.
  node.endControl = static_cast<std::uint32_t>(controls_.size());
  nodes_.push_back(node);
  if (hasRect)
    for (auto& c : g->components())
      if (auto* gr = As<Graphic>(c.get()); gr && !gr->destroyed() && gr->enabled()) drawn_.push_back({gr, canvas});
  const auto& children = g->childrenInternal();
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i]->activeSelf()) Walk(children[i].get(), self, canvas);
}

void Ui::RebuildWalks() {
  spans_.clear();
  nodes_.clear();
  controls_.clear();
  drawn_.clear();
  for (Canvas* c : order_) {
    // Both ends start as 0 and are filled in after the walk, when the array sizes are known.
    CanvasSpan span{c, static_cast<std::uint32_t>(nodes_.size()), 0, static_cast<std::uint32_t>(drawn_.size()), 0};
    Walk(c->gameObject(), -1, c);
    span.endNode = static_cast<std::uint32_t>(nodes_.size());
    span.endGraphic = static_cast<std::uint32_t>(drawn_.size());
    spans_.push_back(span);
  }
  nodeRects_.resize(nodes_.size());
}

void Ui::Refresh() {
  const std::uint64_t version = engine_->structureVersionInternal();
  // The version is compared first: when it moved, canvases in the list may be gone.
  bool fresh = !canvasesChanged_ && version == orderVersion_;
  for (size_t i = 0; fresh && i < order_.size(); ++i)
    if (order_[i]->sortingOrder != orderSorting_[i]) fresh = false;
  if (fresh) return;
  RebuildOrder();
  RebuildWalks();
  canvasesChanged_ = false;
  // Saved after the rebuild; the next Refresh returns early while this number and the sorting
  // orders still match.
  orderVersion_ = engine_->structureVersionInternal();
}

const std::vector<Canvas*>& Ui::CanvasesInDrawOrderInternal() {
  Refresh();
  return order_;
}

std::vector<Canvas*> Ui::CanvasesInDrawOrder() {
  return CanvasesInDrawOrderInternal();
}

void Ui::LayOut() {
  Refresh();
  const double now = engine_->clock().unscaledTime;
  // The first pass has no earlier time to measure from and gets 0. Further passes at the same
  // clock time also get 0, so the layouts forced by hit tests don't speed up colour fades.
  const float dt = lastVisualTime_ < 0 ? 0.0f : static_cast<float>(now - lastVisualTime_);
  lastVisualTime_ = now;
  layoutPass_ = ++g_layoutPasses;
  const std::uint64_t pass = layoutPass_;
  for (const CanvasSpan& span : spans_) {
    Canvas* c = span.canvas;
    c->ApplyTransformInternal();
    // Centred on the origin: a canvas of 800 by 600 runs from (-400, -300) to (400, 300).
    const Rect canvasRect{-c->size() * 0.5f, c->size() * 0.5f};
    for (std::uint32_t i = span.firstNode; i < span.endNode; ++i) {
      const Node& node = nodes_[i];
      Rect rect = canvasRect;
      // The canvas object itself takes the canvas size, whatever its own RectTransform says. An
      // object below it without a RectTransform gets an empty rect, and its children are laid out
      // against that.
      if (node.parent >= 0) {
        rect = Rect{};
        if (RectTransform* rt = node.rect) {
          // Already computed in this pass, since a parent comes earlier in nodes_.
          const Rect& parentRect = nodeRects_[static_cast<size_t>(node.parent)];
          rt->ApplyLayoutInternal(parentRect);
          rect = rt->RectInParentInternal(parentRect);
        }
      }
      if (node.rect) {
        // The pass number stored next to the rect tells which pass it belongs to.
        node.rect->laidOutRectInternal = rect;
        node.rect->laidOutPassInternal = pass;
        node.rect->laidOutCanvasInternal = c;
      }
      nodeRects_[i] = rect;
      // Runs after this node's rect is stored and before the loop reaches its children, so
      // placements the group changes take effect in this same pass.
      if (node.group) node.group->ApplyInternal();
      for (std::uint32_t k = node.firstControl; k < node.endControl; ++k) controls_[k]->UpdateVisualInternal(dt);
    }
  }
}

void Ui::UpdateLayout() {
  LayOut();
}

const std::vector<Ui::DrawnGraphic>& Ui::LayOutForDrawInternal() {
  // The kept layout counts only if no newer pass has run, the structure is the same and the frame
  // hasn't advanced.
  const bool kept = keptPass_ != 0 && keptPass_ == layoutPass_ && keptVersion_ == engine_->structureVersionInternal() &&
                    keptFrame_ == engine_->clock().frameCount;
  // Cleared whatever the outcome, so one KeepLayoutForNextDrawInternal call serves a single draw.
  keptPass_ = 0;
  if (kept)
    Refresh();
  else
    LayOut();
  return drawn_;
}

void Ui::KeepLayoutForNextDrawInternal() {
  keptPass_ = layoutPass_;
  keptVersion_ = engine_->structureVersionInternal();
  keptFrame_ = engine_->clock().frameCount;
}

// Needs a layout pass made beforehand, and EndDrawInternal afterwards on the same thread, since
// the second mark is per thread.
void Ui::BeginDrawInternal() {
  drawingPass_ = layoutPass_;
  internal::g_drawingPass = layoutPass_;
}

void Ui::EndDrawInternal() {
  drawingPass_ = 0;
  internal::g_drawingPass = 0;
}

// The pointers lead into drawn_ and go stale as soon as Refresh rebuilds it. A canvas without a
// span gets two null pointers, which read as an empty range.
std::pair<const Ui::DrawnGraphic*, const Ui::DrawnGraphic*> Ui::DrawnGraphicsOfInternal(const Canvas* canvas) const {
  for (const CanvasSpan& span : spans_)
    if (span.canvas == canvas) return {drawn_.data() + span.firstGraphic, drawn_.data() + span.endGraphic};
  return {nullptr, nullptr};
}

std::vector<Graphic*> Ui::GraphicsInDrawOrder(Canvas* canvas) {
  std::vector<Graphic*> out;
  if (!canvas || !canvas->isActiveAndEnabled()) return out;
  Refresh();
  for (const CanvasSpan& span : spans_)
    if (span.canvas == canvas) {
      for (std::uint32_t i = span.firstGraphic; i < span.endGraphic; ++i) out.push_back(drawn_[i].graphic);
      return out;
    }
  // An active canvas without a span, such as a nested one, is walked directly.
  CollectGraphics(canvas->gameObject(), out);
  return out;
}

std::vector<Graphic*> Ui::AllGraphicsInDrawOrder() {
  LayOut();
  std::vector<Graphic*> out;
  out.reserve(drawn_.size());
  for (const DrawnGraphic& d : drawn_) out.push_back(d.graphic);
  return out;
}

std::vector<Graphic*> Ui::RaycastAll(Vec2 screenPoint) {
  std::vector<Graphic*> out;
  LayOut();
  // Nothing changes while hit-testing: rects come from the pass just made.
  BeginDrawInternal();
  // What is drawn last lies on top, so going backwards lists the topmost hit first.
  for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it)
    if (it->graphic->HitTest(screenPoint)) out.push_back(it->graphic);
  EndDrawInternal();
  return out;
}

Graphic* Ui::Raycast(Vec2 screenPoint) {
  LayOut();
  BeginDrawInternal();
  Graphic* hit = nullptr;
  for (auto it = drawn_.rbegin(); it != drawn_.rend() && !hit; ++it)
    if (it->graphic->HitTest(screenPoint)) hit = it->graphic;
  EndDrawInternal();
  return hit;
}

// Climbs from the graphic to the nearest enabled control, so a label inside a button leads to the
// button. A control that isn't interactable is returned too; ClaimPointerInternal sorts that out.
Selectable* Ui::ControlOf(Graphic* g) const {
  if (!g) return nullptr;
  for (GameObject* o = g->gameObject(); o; o = o->parentObjectInternal())
    for (auto& c : o->components())
      if (auto* s = As<Selectable>(c.get()); s && !s->destroyed() && s->enabled()) return s;
  return nullptr;
}

Selectable* Ui::SelectableAt(Vec2 screenPoint) {
  return ControlOf(Raycast(screenPoint));
}

bool Ui::IsPointOverControl(Vec2 screenPoint) {
  return SelectableAt(screenPoint) != nullptr;
}

void Ui::OnInput() {
  UpdateLayout();
}

bool Ui::ClaimPointerInternal(const Pointer& p) {
  Selectable* control = SelectableAt(p.position);
  if (!control) return false;
  Press press{p.id, nullptr};
  // A second pointer on a control already held is claimed as well, but its entry has no control,
  // so its moves and release do nothing.
  if (control->IsInteractable() && !control->isPressed()) {
    press.control = control;
    control->PointerDownInternal(p);
  }
  presses_.push_back(press);  // a disabled control still swallows the press
  return true;
}

void Ui::ClaimedPointerInternal(const Pointer& p, PointerPhase phase) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& x) { return x.pointer == p.id; });
  if (it == presses_.end()) return;
  // Copied before the erase below, which destroys the entry that the iterator points to.
  Ref<Selectable> control = it->control;
  if (phase == PointerPhase::Up || phase == PointerPhase::Cancel) presses_.erase(it);
  Selectable* c = control.get();
  if (!c) return;
  if (phase == PointerPhase::Cancel) {
    c->PointerCancelInternal();
    return;
  }
  // Inside means that this control is the topmost one under the pointer; another control covering
  // it counts as outside.
  const bool inside = SelectableAt(p.position) == c;
  if (phase == PointerPhase::Move) c->PointerDragInternal(p, inside);
  if (phase == PointerPhase::Up) c->PointerUpInternal(p, inside);
}

bool Ui::ScreenToWorldCanvasInternal(const Canvas* canvas, Vec2 screenPoint, Vec2& planePoint) {
  if (!screenRay_ || !canvas) return false;
  Vec3 origin, dir;
  Quat camRot(1, 0, 0, 0);
  if (!screenRay_(*engine_, screenPoint, origin, dir, camRot)) return false;
  // Brings the ray into the canvas's own space, where the panel is the plane z = 0. The origin
  // takes w = 1 so that translation applies to it, and the direction takes w = 0 so that it
  // doesn't.
  const Mat4 inv = glm::inverse(canvas->PlaneToWorldInternal(camRot));
  const Vec3 o(inv * Vec4(origin, 1));
  const Vec3 d(inv * Vec4(dir, 0));
  if (std::abs(d.z) < 1e-8f) return false;  // along the panel
  // Solves o.z + t * d.z = 0: an origin at z = 10 with d.z = -2 reaches the panel at t = 5.
  const float t = -o.z / d.z;
  if (t <= 0) return false;  // behind the camera
  planePoint = Vec2(o + d * t);
  return true;
}

Vec2 Ui::SpritePixelSizeInternal(const std::string& path) {
  auto found = spriteSizes_.find(path);
  if (found != spriteSizes_.end()) return found->second;
  Vec2 size(0, 0);
  const std::string file = engine_->resources().ResolveFile(path, {".png"});
  if (file.empty()) {
    Log::Warning("UI: sprite '" + path + "' not found");
  } else {
    // Width and height sit in the PNG header's first chunk (IHDR), big-endian.
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // A shorter file fails on the byte count. The buffer starts zeroed, so no byte is ever read
    // uninitialised.
    const bool png = in.gcount() == 24 && h[0] == 0x89 && h[1] == 'P' && h[2] == 'N' && h[3] == 'G' && h[12] == 'I' &&
                     h[13] == 'H' && h[14] == 'D' && h[15] == 'R';
    if (!png) {
      Log::Warning("UI: sprite file " + file + " is not a PNG picture");
    } else {
      auto be = [&](int at) {
        return static_cast<float>((std::uint32_t(h[at]) << 24) | (std::uint32_t(h[at + 1]) << 16) |
                                  (std::uint32_t(h[at + 2]) << 8) | std::uint32_t(h[at + 3]));
      };
      // Width is in bytes 16 to 19 and height in 20 to 23; the bytes 0, 0, 1, 0 give 256.
      size = Vec2(be(16), be(20));
    }
  }
  // Failures are stored too, as a zero size, so each bad path is looked up and warned about once.
  spriteSizes_[path] = size;
  return size;
}

}  // namespace engine::ui
