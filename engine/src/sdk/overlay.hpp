// Small builders for the SDKs' own screens: a root canvas above the game and plain rectangles,
// texts and buttons in it (the SDKs bring no pictures of their own).
#pragma once
#include <string>

#include "engine/core/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace engine::sdk::internal {

/// A root canvas kept across scene loads, drawn at `order`; `referenceWidth` reference pixels across.
GameObject* MakeOverlay(Engine& e, const std::string& name, int order, float referenceWidth = 1248,
                        float referenceHeight = 2688);
/// A child rect: anchors, anchored position and size in reference pixels.
GameObject* MakeRect(GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                     Vec2 size);
/// A child rect stretched over its parent, inset by `inset` on every side.
GameObject* MakeFill(GameObject* parent, const std::string& name, float inset = 0);
ui::Image* AddImage(GameObject* go, Color c, bool raycast = true);
ui::Text* AddText(GameObject* go, const std::string& text, int size, Color c,
                  ui::TextAnchor align = ui::TextAnchor::MiddleCenter, bool bold = false);
/// A coloured button with a centred label.
ui::Button* MakeButton(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size, Color c,
                       const std::string& label, int labelSize, ui::Text** labelOut = nullptr);

}  // namespace engine::sdk::internal
