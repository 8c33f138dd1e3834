/*
 * Puts one strip of text across the top of the screen and takes it away after a span of unscaled
 * time. Show finds or builds the object, then sets its text and deadline and activates it. Update
 * compares the clock with that deadline and deactivates the object, which stays in place to be
 * reused by the next Show.
 */
#include "game/ui/notice.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace game {

namespace {
constexpr int kSortingOrder = 1000;  // above the menus and the loading screen
constexpr float kHeight = 300;
}  // namespace

Notice* Notice::Current() {
  engine::Engine* e = engine::Engine::Current();
  // A strip that has timed out is inactive, so the search has to take in inactive objects;
  // otherwise Show would build a second one.
  return e ? e->FindObjectOfType<Notice>(true) : nullptr;
}

Notice* Notice::Show(const std::string& text, float seconds) {
  engine::Log::Warning("[Notice] " + text);
  engine::Engine* e = engine::Engine::Current();
  // The text is logged before this test, so without an engine or a scene it still reaches the log
  // and the caller gets null.
  if (!e || !e->activeScene()) return nullptr;
  Notice* n = Current();
  if (!n) {
    using namespace engine::ui;
    engine::GameObject* root = e->CreateObject("Notice");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    n = root->AddComponent<Notice>();
    engine::GameObject* panel = e->CreateObject("Panel", root->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, kHeight});
    rt->SetAnchoredPosition({0, 0});
    panel->AddComponent<Image>()->color = engine::Color(0.1f, 0.05f, 0.05f, 0.85f);
    engine::GameObject* label = e->CreateObject("Text", panel->transform());
    auto* lt = label->AddComponent<RectTransform>();
    lt->SetAnchors({0, 0}, {1, 1});
    // The anchors stretch the label over the panel, so the negative size is an inset: 40 units
    // left and right, 20 above and below.
    lt->SetSizeDelta({-80, -40});
    lt->SetAnchoredPosition({0, 0});
    auto* t = label->AddComponent<Text>();
    t->fontSize = 44;
    t->alignment = TextAnchor::MiddleCenter;
    t->richText = false;
    t->color = engine::Color::White();
    n->_text = engine::Ref<Text>(t);
  }
  if (n->_text) n->_text->text = text;
  // A new call replaces the deadline and does not add to it: shown at 10 for 8 seconds it ends at
  // 18, shown again at 15 it ends at 23.
  n->_until = e->clock().unscaledTime + seconds;
  n->gameObject()->SetActive(true);
  return n;
}

const std::string& Notice::text() const {
  static const std::string none;
  return _text ? _text->text : none;
}

bool Notice::shown() const {
  return gameObject()->activeInHierarchy();
}

void Notice::Update() {
  engine::Engine* e = engine::Engine::Current();
  if (e && e->clock().unscaledTime >= _until) gameObject()->SetActive(false);
}

}  // namespace game
