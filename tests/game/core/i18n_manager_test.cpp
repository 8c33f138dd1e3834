/*
 * Checks how the i18n manager chooses a language, looks texts up and relabels live labels, using a
 * ServiceHub without game scenes. Most tests write small tables to a temporary resources folder
 * and pass it in through Options; the last one reads the packaged tables. The chosen language is
 * stored in the preferences under LANGUAGE1, and lookups follow it. Start, or a first frame, must
 * run before a language is stored.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../services/service_hub_fixture.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/text.hpp"
#include "game/core/i18n_element.hpp"

using game::I18nManager;
using testhub::Options;
using testhub::ServiceHub;
namespace fs = std::filesystem;

namespace {

/// A resources folder of small text tables: DE, EN, FR (FR last in table order).
struct TextTables {
  fs::path root;
  TextTables() {
    static int n = 0;
    // The process id keeps parallel test programs apart, and the counter keeps several folders
    // within one program apart.
    root = fs::temp_directory_path() / ("peekaboo-i18n-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    fs::remove_all(root);
    fs::create_directories(root / "I18n");
    fs::create_directories(root / "I18nBase");
    fs::create_directories(root / "Sprites/I18n");
    // The three tables are uneven on purpose: English has an empty text, French lacks a key that
    // English has, and German has a single entry. Each gap drives one of the fallback rules.
    Write("I18n/EN.json", R"({"Level": "", "PLAY": "PLAY", "NEXT": "NEXT", "KIDS HIDING": "HIDING..."})");
    Write("I18n/FR.json", R"({"Level": "Niveau", "PLAY": "JOUER", "NEXT": "SUIVANT"})");
    Write("I18n/DE.json", R"({"PLAY": "SPIELEN"})");
    // PLAY is in both French files, to show which one wins; SETTINGS is only in the base, to show
    // that it fills gaps.
    Write("I18nBase/FR.json", R"({"PLAY": "ignored", "SETTINGS": "RÉGLAGES"})");
    Write("Sprites/I18n/FR.png", "png");
  }
  // Tests declare the tables before the hub, so the hub is destroyed first and the folder is still
  // there while it runs.
  ~TextTables() { fs::remove_all(root); }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  Options With(const std::string& systemLanguage) const {
    Options o;
    o.resourcesDir = root.string();
    o.systemLanguage = systemLanguage;
    return o;
  }
};

engine::ui::Text* Label(ServiceHub& h, const std::string& text, bool rich = false) {
  engine::GameObject* go = h.e->CreateObject("Label-" + text);
  // Components on an inactive object don't wake yet. The element takes the label's text as its key
  // when it wakes, so text and rich-text flag must be in place before the object is switched on.
  go->SetActive(false);
  auto* label = go->AddComponent<engine::ui::Text>();
  label->text = text;
  label->richText = rich;
  go->AddComponent<game::I18nElement>();
  go->SetActive(true);
  return label;
}

TEST(I18nLanguage, DeviceLanguageMapping) {
  struct Case {
    const char* device;
    const char* code;
  } cases[] = {{"ca", "ES"},      {"eu", "ES"}, {"es", "ES"}, {"uk", "RU"}, {"be", "RU"}, {"ru", "RU"}, {"zh", "ZH"},
               {"zh-Hant", "ZH"}, {"he", "IW"}, {"id", "IN"}, {"nb", "NO"}, {"sr", "SH"}, {"fr", "FR"}, {"pt_BR", "PT"},
               {"DE", "DE"},      {"af", "AF"}, {"vi", "VI"}, {"sw", "EN"}, {"", "EN"}};
  // Region suffixes are cut ("pt_BR" gives PT), case is ignored, and Hebrew and Indonesian map to
  // their older codes IW and IN. A language without an entry, or no language, gives EN.
  for (const auto& c : cases) EXPECT_EQ(I18nManager::LanguageCodeForSystemLanguage(c.device), c.code) << c.device;
}

TEST(I18nLanguage, FirstRunStoresTheDeviceLanguageOnce) {
  const fs::path dir = fs::temp_directory_path() / ("peekaboo-lang-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  for (auto [device, code] : {std::pair{"ca", "ES"}, std::pair{"uk", "RU"}}) {
    // Each device starts without stored data; otherwise the second pair would find the first
    // pair's language and not choose one.
    fs::remove_all(dir);
    {
      Options o;
      o.dataDir = dir.string();
      o.systemLanguage = device;
      ServiceHub h(o);
      // Checked before Start, which is the step that stores the language. The inner scope then
      // closes this hub before a second one opens the same folder.
      EXPECT_FALSE(h.data->HasLanguage());
      h.Start();
      EXPECT_EQ(h.e->prefs().GetString("LANGUAGE1"), code) << device;
      EXPECT_EQ(h.i18n->GetLanguage(), code);
    }
    Options again;
    again.dataDir = dir.string();
    again.systemLanguage = "fr";  // the device changed: the stored choice stays
    ServiceHub h(again);
    h.Start();
    EXPECT_EQ(h.e->prefs().GetString("LANGUAGE1"), code);
  }
  fs::remove_all(dir);
}

TEST(I18nLanguage, FirstRunRelabelsLabelsMadeBeforeIt) {
  TextTables t;
  ServiceHub h(t.With("fr"));
  h.hubObject->SetActive(true);  // creation steps only
  auto* label = Label(h, "PLAY");
  // The label is awake, but no language has been chosen yet, so it still shows its key.
  EXPECT_EQ(label->text, "PLAY");
  h.Frames(1);  // first start picks French
  EXPECT_EQ(label->text, "JOUER");
}

TEST(I18nTexts, LookUpRules) {
  TextTables t;
  ServiceHub h(t.With("en"));
  h.Start();
  // Created after Start, so start-up messages can't satisfy the checks below.
  engine::LogCapture log;
  EXPECT_EQ(h.i18n->GetString("Level"), "Level") << "an empty translation shows its key";
  EXPECT_EQ(h.i18n->GetString("NEXT"), "NEXT");
  EXPECT_EQ(h.i18n->GetString("Nope"), "Nope");
  EXPECT_TRUE(log.Contains("[BXManager.i18nManager] Couldn't find the EN translation for \"Nope\""));
  h.data->SetLanguage("FR");
  EXPECT_EQ(h.i18n->GetString("Level"), "Niveau");
  EXPECT_EQ(h.i18n->GetString("PLAY"), "JOUER") << "the language's own text wins over its base";
  EXPECT_EQ(h.i18n->GetString("SETTINGS"), "RÉGLAGES") << "keys the language lacks come from its base";
  EXPECT_EQ(h.i18n->GetCurrentStrite(), "Sprites/I18n/FR");

  // A stored code without a table reads in English, never as raw keys; the flag and cycle say EN.
  log.Clear();
  h.data->SetLanguage("JA");
  EXPECT_EQ(h.i18n->GetLanguage(), "EN");
  EXPECT_EQ(h.i18n->GetString("PLAY"), "PLAY");
  EXPECT_EQ(h.i18n->GetString("Level"), "Level") << "English's empty text still shows the key";
  // French is selected in between so that a leftover table would show: NEXT would then read
  // "SUIVANT".
  h.data->SetLanguage("FR");
  h.data->SetLanguage("XX");
  EXPECT_EQ(h.i18n->GetString("NEXT"), "NEXT") << "the English text, not the last language's";
  // This key differs from its English text, so it tells a real English lookup from the fallback
  // that returns the key; NEXT could not.
  EXPECT_EQ(h.i18n->GetString("KIDS HIDING"), "HIDING...") << "English's text, not the key";
}

TEST(I18nTexts, NextLanguagesWrapsAndRelabelsEveryLiveLabel) {
  TextTables t;
  ServiceHub h(t.With("fr"));
  h.Start();
  int changes = 0;
  h.i18n->onChange.Add([&] { ++changes; });
  auto* play = Label(h, "PLAY");
  auto* next = Label(h, "NEXT", true);
  auto* gone = Label(h, "PLAY");
  EXPECT_EQ(play->text, "JOUER");
  EXPECT_EQ(next->text, "SUIVANT");
  EXPECT_TRUE(next->gameObject()->GetComponent<game::I18nElement>()->usingRichText);
  EXPECT_EQ(h.i18n->elementsInternal().size(), 3u);
  h.e->Destroy(gone->gameObject());
  // The element unregisters when its destruction is carried out, which happens in this frame.
  h.Frames(1);
  EXPECT_EQ(h.i18n->elementsInternal().size(), 2u) << "a destroyed label unregisters";

  h.i18n->NextLanguages();  // FR is last: wraps to DE
  EXPECT_EQ(h.e->prefs().GetString("LANGUAGE1"), "DE");
  EXPECT_EQ(play->text, "SPIELEN");
  EXPECT_EQ(next->text, "NEXT") << "missing in German: the key";
  EXPECT_EQ(changes, 1);
  h.i18n->NextLanguages();
  EXPECT_EQ(h.i18n->GetLanguage(), "EN");
  h.i18n->NextLanguages();
  EXPECT_EQ(h.i18n->GetLanguage(), "FR");
  // Each relabel starts from the key the element kept, not from the text on show: "SPIELEN" is no
  // key in any table, yet the label gets back to "JOUER".
  EXPECT_EQ(play->text, "JOUER");
  EXPECT_EQ(changes, 3);
}

TEST(I18nTexts, LabelWithoutTextIsLogged) {
  TextTables t;
  ServiceHub h(t.With("en"));
  h.Start();
  engine::LogCapture log;
  // The object is active, so the element wakes inside AddComponent and logs at once; no frame is
  // needed.
  h.e->CreateObject("Bare")->AddComponent<game::I18nElement>();
  EXPECT_TRUE(log.Contains("Text component not found for translation"));
  EXPECT_TRUE(h.i18n->elementsInternal().empty());
}

TEST(I18nTexts, BrokenTableIsReportedAndSkipped) {
  TextTables t;
  // Cut off after the comma, so the file can't be parsed and the whole table is dropped. The
  // Portuguese one is valid JSON with one number where a text belongs, so only that entry is lost.
  t.Write("I18n/IT.json", "{\"PLAY\": \"GIOCA\",");
  t.Write("I18n/PT.json", R"({"PLAY": 3, "NEXT": "PRÓXIMO"})");
  // Must exist before the hub, because the tables are read while it starts.
  engine::LogCapture log;
  ServiceHub h(t.With("it"));
  h.Start();
  EXPECT_TRUE(log.Contains("I18n/IT.json"));
  EXPECT_TRUE(log.Contains("I18n/PT.json"));
  EXPECT_EQ(h.i18n->GetLanguage(), "EN") << "IT had no usable table";
  h.data->SetLanguage("PT");
  EXPECT_EQ(h.i18n->GetString("NEXT"), "PRÓXIMO") << "the good texts of a table are kept";
}

TEST(I18nTexts, PackagedTablesCoverEveryKeyInEveryLanguage) {
  // No options are given, so the hub uses its default resources instead of a temporary folder.
  ServiceHub h;
  h.Start();
  const auto& tables = h.i18n->i18NResourcesManager->i18ns;
  for (const char* code : {"EN", "FR", "ES", "DE", "IT", "PT", "RU", "AF", "BG", "CS", "DA", "NL", "ET", "FI", "EL",
                           "HU", "IS", "IN", "LV", "LT", "NO", "PL", "RO", "SH", "SK", "SL", "SV", "TR", "VI"})
    EXPECT_TRUE(tables.count(code)) << code;
  for (const auto& [code, table] : tables) {
    h.data->SetLanguage(code);
    EXPECT_EQ(h.i18n->GetCurrentStrite(), "Sprites/I18n/" + code) << "every table has its flag";
  }
  const auto& en = tables.at("EN");
  for (const char* key : {"Level", "NEXT", "RANDOM", "SETTINGS"}) EXPECT_TRUE(en.count(key)) << key;
  for (const auto& [code, table] : tables) {
    for (const auto& [key, text] : en) EXPECT_TRUE(table.count(key)) << code << " lacks " << key;
    // Together with the loop above this proves equal key sets: each English key is present and the
    // sizes match, so a table can't hold an extra key either.
    EXPECT_EQ(table.size(), en.size()) << code;
    // An empty text would make the label show its raw key.
    for (const auto& [key, text] : table) EXPECT_FALSE(text.empty()) << code << " " << key;
  }
}

}  // namespace
