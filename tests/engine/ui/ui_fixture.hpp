/*
 * Builds UI hierarchies straight in code and drives them with simulated pointers, so a test needs
 * no scene file. Constructing a UiWorld installs the assets and UI systems and creates the scene,
 * after which the Make helpers add objects to it. The pointer helpers hand an event to Input and
 * then run a frame, so a test can check the outcome as soon as they return.
 */
#pragma once
#include <string>

#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui_system.hpp"

namespace uitest {

using namespace engine;
using namespace engine::ui;

// Fixed step for Frame: Frame(30) runs thirty steps of 1/30 s, one second in all.
constexpr float kDt = 1.0f / 30;

inline EngineConfig ScreenConfig(int w, int h) {
  EngineConfig c;
  c.screenWidth = w;
  c.screenHeight = h;
  return c;
}

/// A headless engine with one scene and helpers to build screens in code and press on them.
struct UiWorld {
  Engine engine;
  explicit UiWorld(int w = 1248, int h = 2688) : engine(ScreenConfig(w, h)) {
    AssetsSystem::Install(engine);
    Ui::Install(engine);  // and the input system it claims pointers from
    engine.CreateScene("Main");
  }

  Ui& ui() { return Ui::Of(engine); }
  Input& input() { return Input::Of(engine); }

  Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0, float match = 0) {
    GameObject* go = engine.CreateObject(name);
    go->AddComponent<RectTransform>();
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    c->matchWidthOrHeight = match;
    return c;
  }
  // The parent can be any component, since only its transform is used, so what MakeImage or
  // MakeButton returns can hold further controls.
  RectTransform* MakeRect(Component* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                          Vec2 pos, Vec2 size) {
    GameObject* go = engine.CreateObject(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  /// A centred-anchor rect at `centre` (reference pixels from the parent's centre).
  RectTransform* MakeBox(Component* parent, const std::string& name, Vec2 centre, Vec2 size) {
    return MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, centre, size);
  }
  Image* MakeImage(Component* parent, const std::string& name, Vec2 centre, Vec2 size) {
    return MakeBox(parent, name, centre, size)->gameObject()->AddComponent<Image>();
  }
  Button* MakeButton(Component* parent, const std::string& name, Vec2 centre, Vec2 size) {
    Image* img = MakeImage(parent, name, centre, size);
    return img->gameObject()->AddComponent<Button>();
  }

  void Frame(int n = 1) { engine.RunFrames(n, kDt); }
  // Needs a RectTransform on the component's own object. The result is a screen point, ready for
  // Press or Tap.
  static Vec2 Centre(Component* c) { return c->gameObject()->GetComponent<RectTransform>()->screenRect().center(); }
  void Press(Vec2 p, int id = 1) {
    input().Down(id, p);
    Frame();
  }
  void Drag(Vec2 p, int id = 1) {
    input().Move(id, p);
    Frame();
  }
  void Release(Vec2 p, int id = 1) {
    input().Up(id, p);
    Frame();
  }
  // Takes two frames, one with the pointer down and one after it is up. Different ids keep
  // simultaneous pointers apart.
  void Tap(Vec2 p, int id = 1) {
    Press(p, id);
    Release(p, id);
  }
};

}  // namespace uitest
