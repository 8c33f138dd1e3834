// Every translated label and every button label of the game's screens, in every shipped text table,
// laid out by the real renderer (shrink-to-fit included) at a phone and a tablet screen: the drawn
// glyphs stay inside the label's rect and the size stays readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/render/render_system.hpp"
#include "engine/sdk/rating_popup.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/i18n_element.hpp"
#include "game/core/i18n_manager.hpp"
#include "game/core/i18n_resources_manager.hpp"
#include "ui_world.hpp"

namespace ui_test {
namespace {

// Below this a label is no longer read at a glance on a phone: pixels of the portrait reference
// screen (1248 x 2688), about 2.5% of its width, taken to a screen the way it fits there.
constexpr float kReadableSize = 32;
// Glyph cells are whole pixels placed from a rounded pen: a pixel of slack.
constexpr float kSlack = 1.5f;

struct ScreenSize {
  const char* name;
  int w, h;
};
constexpr ScreenSize kSizes[] = {{"phone 742x1600", 742, 1600}, {"tablet 1536x2048", 1536, 2048}};

bool UnderButton(const engine::GameObject* go) {
  for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (t->gameObject()->GetComponent<engine::ui::Button>()) return true;
  return false;
}

// The screen a label belongs to (the child of its canvas) and its path below it.
std::string Where(const engine::GameObject* go) {
  std::vector<std::string> names;
  for (const engine::Transform* t = go->transform(); t; t = t->parent()) {
    if (t->gameObject()->GetComponent<engine::ui::Canvas>()) break;
    names.push_back(t->gameObject()->name);
  }
  std::string out;
  for (auto it = names.rbegin(); it != names.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
  return out;
}

// Checks every label that is translated or sits on a button; returns the failures, one a line.
std::string CheckLabels(World& w, const std::string& language, const std::string& size) {
  auto* render = engine::RenderSystem::Find();
  const float fit = std::min(static_cast<float>(w.engine().screenWidth()) / 1248.0f,
                             static_cast<float>(w.engine().screenHeight()) / 2688.0f);
  const float readable = kReadableSize * fit;
  std::ostringstream failures;
  std::set<const engine::ui::Text*> labels;
  for (game::I18nElement* e : w.engine().FindObjectsOfType<game::I18nElement>(true))
    if (auto* t = e->gameObject()->GetComponent<engine::ui::Text>()) labels.insert(t);
  for (engine::ui::Text* t : w.engine().FindObjectsOfType<engine::ui::Text>(true))
    if (UnderButton(t->gameObject())) labels.insert(t);
  for (const engine::ui::Text* t : labels) {
    if (t->text.empty()) continue;
    const auto* e = t->gameObject()->GetComponent<game::I18nElement>();
    const std::string what = language + " " + size + " " + Where(t->gameObject()) + " key \"" +
                             (e ? e->key() : std::string("(none)")) + "\" text \"" + t->text + "\": ";
    engine::TextMeasure m;
    if (!render->MeasureText(*t, m)) continue;  // scaled to nothing: not on any screen
    if (!m.fits) failures << what << "does not fit its rect even at its smallest size\n";
    if (m.glyphs > 0 && (m.ink.min.x < m.rect.min.x - kSlack || m.ink.max.x > m.rect.max.x + kSlack ||
                         m.ink.min.y < m.rect.min.y - kSlack || m.ink.max.y > m.rect.max.y + kSlack))
      failures << what << "drawn at x " << m.ink.min.x << ".." << m.ink.max.x << " y " << m.ink.min.y << ".."
               << m.ink.max.y << " outside its rect x " << m.rect.min.x << ".." << m.rect.max.x << " y " << m.rect.min.y
               << ".." << m.rect.max.y << "\n";
    // Plane pixels are screen pixels here: every label checked sits on an overlay canvas.
    if (m.pixelSize < readable - 0.5f)
      failures << what << "shrunk to " << m.pixelSize << " screen px, below the readable " << readable << "\n";
  }
  return failures.str();
}

TEST(TextFit, EveryLabelFitsInEveryLanguageAtPhoneAndTabletSizes) {
  World w(WorldOptions().Packaged().Render());
  ASSERT_TRUE(engine::RenderSystem::Find() && engine::RenderSystem::Find()->isGl()) << "offscreen GL";
  ASSERT_TRUE(w.WaitHomeReady());
  game::BXManager* hub = game::BXManager::instance.get();
  ASSERT_TRUE(hub && hub->i18nManager) << "the text manager";
  game::I18nManager* texts = hub->i18nManager.get();
  ASSERT_TRUE(texts->i18NResourcesManager);
  std::vector<std::string> languages;
  for (auto& [code, table] : texts->i18NResourcesManager->i18ns) languages.push_back(code);
  ASSERT_GE(languages.size(), 2u);
  // The platform's rating prompt is on screen over the game's screens (its labels are English).
  engine::sdk::RatingPopup::Of(w.engine()).Show(true);
  std::string failures;
  for (const ScreenSize& s : kSizes) {
    w.engine().SetScreenSize(s.w, s.h);
    // Walk the tables in their order, from the one after the current.
    for (size_t i = 0; i < languages.size(); ++i) {
      texts->NextLanguages();
      w.Step();
      failures += CheckLabels(w, texts->GetLanguage(), s.name);
    }
  }
  EXPECT_TRUE(failures.empty()) << failures;
}

// Pictures of the labels that come closest to their rects, for looking at them: set
// PEEKABOO_UI_SHOTS to a folder (see screenshots_test.cpp). Without the variable it is skipped.
TEST(TextFitPictures, HomeInSpanishAndRussianAtPhoneAndTablet) {
  const char* dir = std::getenv("PEEKABOO_UI_SHOTS");
  if (!dir || !*dir) GTEST_SKIP() << "PEEKABOO_UI_SHOTS is not set";
  World w(WorldOptions().Packaged().Render());
  ASSERT_TRUE(w.WaitHomeReady());
  game::I18nManager* texts = game::BXManager::instance->i18nManager.get();
  for (const ScreenSize& s : kSizes) {
    w.engine().SetScreenSize(s.w, s.h);
    for (const std::string lang : {"ES", "RU"}) {
      for (size_t i = 0; i < texts->i18NResourcesManager->i18ns.size() && texts->GetLanguage() != lang; ++i)
        texts->NextLanguages();
      ASSERT_EQ(texts->GetLanguage(), lang);
      w.Step(2);
      std::string file = std::string(dir) + "/text_fit_home_" + (lang == "ES" ? "es" : "ru") + "_" +
                         (s.w < 1000 ? "phone" : "tablet") + ".png";
      EXPECT_TRUE(w.Shot(file)) << file;
    }
  }
}

}  // namespace
}  // namespace ui_test
