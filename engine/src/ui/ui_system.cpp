#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/assets/resources.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "kinds.hpp"

namespace engine::ui {

Ui::Ui(Engine* engine) : engine_(engine) {
  Input::Of(*engine).SetClaimerInternal(this);
}

// Nothing is touched here: the engine's other systems may already be gone.
Ui::~Ui() = default;

Ui& Ui::Install(Engine& engine) {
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
}

void Ui::OnShutdown() {
  presses_.clear();
  canvases_.clear();
  if (auto* input = engine_->GetSystem<Input>())
    if (input->claimerInternal() == this) input->SetClaimerInternal(nullptr);
}

namespace {

// Key of an object in the engine's order: scene load order, then sibling indices from the root.
std::vector<int> OrderKey(Engine* engine, GameObject* go) {
  std::vector<int> path;
  for (GameObject* g = go; g; g = g->parentObjectInternal()) path.push_back(g->transform()->GetSiblingIndex());
  std::reverse(path.begin(), path.end());
  int sceneIndex = 0;
  const auto scenes = engine->scenes();
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i] == go->scene()) sceneIndex = static_cast<int>(i);
  path.insert(path.begin(), sceneIndex);
  return path;
}

}  // namespace

std::vector<Canvas*> Ui::CanvasesInDrawOrder() {
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  struct Entry {
    Canvas* canvas;
    std::vector<int> key;
  };
  std::vector<Entry> entries;
  for (auto& r : canvases_) {
    Canvas* c = r.get();
    if (!c->isActiveAndEnabled() || c->gameObject()->isTemplate() || !c->isRootCanvas()) continue;
    entries.push_back({c, OrderKey(engine_, c->gameObject())});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    return a.key < b.key;
  });
  std::vector<Canvas*> out;
  for (auto& e : entries) out.push_back(e.canvas);
  return out;
}

namespace {

using internal::As;
using internal::Find;

// One top-down walk: layout groups, rects (each in its parent's rect) and control tints.
void LayoutTree(GameObject* g, const Rect& rect, float dt, std::uint64_t pass) {
  for (auto& c : g->components())
    if (auto* group = As<LayoutGroup>(c.get()); group && !group->destroyed() && group->enabled()) {
      group->ApplyInternal();
      break;
    }
  for (auto& c : g->components())
    if (auto* s = As<Selectable>(c.get()); s && !s->destroyed() && s->enabled()) s->UpdateVisualInternal(dt);
  const auto& children = g->childrenInternal();
  for (size_t i = 0; i < children.size(); ++i) {
    GameObject* child = children[i].get();
    if (!child->activeSelf()) continue;
    Rect childRect;
    if (auto* rt = Find<RectTransform>(child)) {
      rt->ApplyLayoutInternal(rect);
      childRect = rt->RectInParentInternal(rect);
      rt->laidOutRectInternal = childRect;
      rt->laidOutPassInternal = pass;
    }
    LayoutTree(child, childRect, dt, pass);
  }
}

void CollectGraphics(GameObject* g, std::vector<Graphic*>& out) {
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

void Ui::LayOut(const std::vector<Canvas*>& canvases) {
  const double now = engine_->clock().unscaledTime;
  const float dt = lastVisualTime_ < 0 ? 0.0f : static_cast<float>(now - lastVisualTime_);
  lastVisualTime_ = now;
  ++layoutPass_;
  for (Canvas* c : canvases) {
    c->ApplyTransformInternal();
    const Rect rect{-c->size() * 0.5f, c->size() * 0.5f};
    if (auto* rt = Find<RectTransform>(c->gameObject())) {
      rt->laidOutRectInternal = rect;
      rt->laidOutPassInternal = layoutPass_;
    }
    LayoutTree(c->gameObject(), rect, dt, layoutPass_);
  }
}

void Ui::UpdateLayout() {
  LayOut(CanvasesInDrawOrder());
}

std::vector<Graphic*> Ui::GraphicsInDrawOrder(Canvas* canvas) {
  std::vector<Graphic*> out;
  if (!canvas || !canvas->isActiveAndEnabled()) return out;
  CollectGraphics(canvas->gameObject(), out);
  return out;
}

std::vector<Graphic*> Ui::AllGraphicsInDrawOrder() {
  const auto canvases = CanvasesInDrawOrder();
  LayOut(canvases);
  std::vector<Graphic*> out;
  for (Canvas* c : canvases) CollectGraphics(c->gameObject(), out);
  return out;
}

std::vector<Graphic*> Ui::RaycastAll(Vec2 screenPoint) {
  std::vector<Graphic*> out;
  auto all = AllGraphicsInDrawOrder();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->HitTest(screenPoint)) out.push_back(*it);
  return out;
}

Graphic* Ui::Raycast(Vec2 screenPoint) {
  auto all = AllGraphicsInDrawOrder();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->HitTest(screenPoint)) return *it;
  return nullptr;
}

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
  Ref<Selectable> control = it->control;
  if (phase == PointerPhase::Up || phase == PointerPhase::Cancel) presses_.erase(it);
  Selectable* c = control.get();
  if (!c) return;
  if (phase == PointerPhase::Cancel) {
    c->PointerCancelInternal();
    return;
  }
  const bool inside = SelectableAt(p.position) == c;
  if (phase == PointerPhase::Move) c->PointerDragInternal(p, inside);
  if (phase == PointerPhase::Up) c->PointerUpInternal(p, inside);
}

bool Ui::ScreenToWorldCanvasInternal(const Canvas* canvas, Vec2 screenPoint, Vec2& planePoint) {
  if (!screenRay_ || !canvas) return false;
  Vec3 origin, dir;
  Quat camRot(1, 0, 0, 0);
  if (!screenRay_(*engine_, screenPoint, origin, dir, camRot)) return false;
  const Mat4 inv = glm::inverse(canvas->PlaneToWorldInternal(camRot));
  const Vec3 o(inv * Vec4(origin, 1));
  const Vec3 d(inv * Vec4(dir, 0));
  if (std::abs(d.z) < 1e-8f) return false;  // along the panel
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
    const bool png = in.gcount() == 24 && h[0] == 0x89 && h[1] == 'P' && h[2] == 'N' && h[3] == 'G' && h[12] == 'I' &&
                     h[13] == 'H' && h[14] == 'D' && h[15] == 'R';
    if (!png) {
      Log::Warning("UI: sprite file " + file + " is not a PNG picture");
    } else {
      auto be = [&](int at) {
        return static_cast<float>((std::uint32_t(h[at]) << 24) | (std::uint32_t(h[at + 1]) << 16) |
                                  (std::uint32_t(h[at + 2]) << 8) | std::uint32_t(h[at + 3]));
      };
      size = Vec2(be(16), be(20));
    }
  }
  spriteSizes_[path] = size;
  return size;
}

}  // namespace engine::ui
