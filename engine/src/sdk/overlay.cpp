/*
 * Builds the object trees of the SDK screens from code: MakeOverlay gives the root canvas, and the
 * rect builders hang children under it, onto which images, texts and buttons are added. The
 * builders return plain pointers to what they created and keep no state, so callers hold on to
 * what they need later.
 */
#include "overlay.hpp"

namespace engine::sdk::internal {

GameObject* MakeOverlay(Engine& e, const std::string& name, int order, float referenceWidth, float referenceHeight) {
  GameObject* go = e.CreateObject(name);
  auto* canvas = go->AddComponent<ui::Canvas>();
  canvas->sortingOrder = order;
  canvas->referenceResolution = Vec2(referenceWidth, referenceHeight);
  canvas->matchWidthOrHeight = 0;  // as wide as the screen whatever its height
  e.DontDestroyOnLoad(go);
  return go;
}

GameObject* MakeRect(GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                     Vec2 size) {
  Engine& e = Engine::Get();
  GameObject* go = e.CreateObject(name, parent->transform());
  auto* rt = go->AddComponent<ui::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return go;
}

GameObject* MakeFill(GameObject* parent, const std::string& name, float inset) {
  // With the anchors on the parent's corners, the size delta is added to the parent's size: an
  // inset of 10 in a 200 wide parent gives -20, so 180 remain, centred.
  return MakeRect(parent, name, Vec2(0, 0), Vec2(1, 1), Vec2(0, 0), Vec2(-2 * inset, -2 * inset));
}

ui::Image* AddImage(GameObject* go, Color c, bool raycast) {
  auto* img = go->AddComponent<ui::Image>();
  img->color = c;
  img->raycastTarget = raycast;
  return img;
}

ui::Text* AddText(GameObject* go, const std::string& text, int size, Color c, ui::TextAnchor align, bool bold) {
  auto* t = go->AddComponent<ui::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = c;
  t->alignment = align;
  t->raycastTarget = false;
  if (bold) t->fontStyle = ui::FontStyle::Bold;
  return t;
}

ui::Button* MakeButton(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size, Color c,
                       const std::string& label, int labelSize, ui::Text** labelOut) {
  GameObject* go = MakeRect(parent, name, anchor, anchor, position, size);
  AddImage(go, c);
  auto* b = go->AddComponent<ui::Button>();
  // The label spans the whole button but takes no raycasts, so a tap lands on the button's own
  // image beneath it.
  ui::Text* t = AddText(MakeFill(go, "Label"), label, labelSize, Color::White(), ui::TextAnchor::MiddleCenter, true);
  if (labelOut) *labelOut = t;
  return b;
}

}  // namespace engine::sdk::internal
