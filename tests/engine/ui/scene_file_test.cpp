/*
 * Loads screens written as JSON and checks that the components, references and button calls in
 * them come out as authored. The loading tests write a scene into a temporary resources directory,
 * point an Engine at it, install the assets and Ui systems, load the scene by name and then look
 * objects up by their names. Scenes that should load go through LoadScene, while broken ones go
 * through LoadSceneFileInternal, which hands back the error text. One test needs no file and
 * checks that a copied tile keeps its layout values under a new parent.
 */
#include <gtest/gtest.h>

#include "engine/assets/assets_system.hpp"
#include "engine/core/log.hpp"
#include "temp_resources.hpp"
#include "ui_fixture.hpp"

using namespace uitest;

namespace {

// References use the ids in this file and may point forward: the slider names object 11 before
// that object appears. They name an object even where a component is wanted, as targetGraphic does
// with 2. Colours appear both as a hex string and as an array of four numbers, and enum values
// mostly by name.
const char* kScreen = R"({"objects": [
  {"id": 1, "name": "HUD", "components": [
     {"type": "RectTransform"},
     {"type": "Canvas", "fields": {"sortingOrder": 3, "matchWidthOrHeight": 1, "screenMatchMode": "MatchWidthOrHeight"}},
     {"type": "CanvasGroup", "fields": {"alpha": 0.5}}],
   "children": [
     {"id": 2, "name": "bBack", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                             "anchoredPosition": [40, -40], "sizeDelta": [200, 200]}},
        {"type": "Image", "fields": {"sprite": "Sprites/Back", "color": "#ff000080", "preserveAspect": true}},
        {"type": "Button", "id": 3, "fields": {"interactable": false, "pressedColor": [0.5, 0.5, 0.5, 1],
                                               "transition": "ColorTint", "targetGraphic": {"ref": 2}}}],
      "children": [
        {"name": "tSlate", "components": [
           {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
           {"type": "Text", "fields": {"text": "0/5", "fontSize": 64, "alignment": "MiddleCenter",
                                       "fontStyle": "Bold", "bestFit": true, "raycastTarget": false}}]}]},
     {"id": 10, "name": "sliderStar", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [600, 40]}},
        {"type": "Slider", "fields": {"fillRect": {"ref": 11}, "value": 0.25, "direction": "LeftToRight"}}],
      "children": [
        {"id": 11, "name": "Fill", "components": [
           {"type": "RectTransform"},
           {"type": "Image", "fields": {"type": "Filled", "fillMethod": "Radial360", "fillOrigin": 2}}]}]}]}
]})";

}  // namespace

TEST(UiSceneFiles, ScreensAreAuthoredAsJson) {
  TempResources res;
  res.Write("Scenes/Hud.json", kScreen);
  // The 64 x 32 size given here is what spritePixelSize and the aspect check below depend on.
  res.WritePngHeader("Sprites/Back.png", 64, 32);
  EngineConfig cfg = ScreenConfig(1248, 2688);
  cfg.resourcesDir = res.dir.string();
  Engine e(cfg);
  // Both systems go in before the scene is loaded, since the scene uses Ui components and a
  // sprite.
  engine::AssetsSystem::Install(e);
  engine::ui::Ui::Install(e);
  ASSERT_NE(e.LoadScene("Hud"), nullptr);
  e.Frame(kDt);

  auto* canvas = e.Find("HUD")->GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder, 3);
  EXPECT_EQ(canvas->matchWidthOrHeight, 1.0f);
  EXPECT_EQ(e.Find("HUD")->GetComponent<CanvasGroup>()->alpha, 0.5f);

  GameObject* back = e.Find("bBack");
  auto* rt = back->GetComponent<RectTransform>();
  EXPECT_EQ(rt->anchoredPosition(), Vec2(40, -40));
  // The top edge is 40 below the screen's top and the box is 200 high, so the bottom is at 2688 -
  // 40 - 200.
  EXPECT_EQ(rt->screenRect().min, Vec2(40, 2688 - 240));
  auto* img = back->GetComponent<Image>();
  EXPECT_EQ(img->sprite, "Sprites/Back");
  // The last two hex digits are the alpha: 80 in hex is 128.
  EXPECT_NEAR(img->color.a, 128 / 255.0f, 1e-5f);
  EXPECT_EQ(img->spritePixelSize(), Vec2(64, 32));
  // The box is 200 wide, so a 64 x 32 picture fits at 200 x 100.
  EXPECT_EQ(img->DrawRect().height(), 100.0f) << "a 2:1 picture in a square keeps its aspect";
  auto* button = back->GetComponent<Button>();
  EXPECT_FALSE(button->interactable);
  // The reference names object 2, and the button ends up with the Image on that object.
  EXPECT_EQ(button->graphic(), img);
  EXPECT_EQ(button->pressedColor, Color(0.5f, 0.5f, 0.5f, 1));

  auto* text = e.Find("tSlate")->GetComponent<Text>();
  EXPECT_EQ(text->text, "0/5");
  EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
  EXPECT_TRUE(text->bold());
  EXPECT_TRUE(text->bestFit);
  EXPECT_EQ(text->rectTransform()->screenRect(), rt->screenRect());

  auto* slider = e.Find("sliderStar")->GetComponent<Slider>();
  EXPECT_EQ(slider->value(), 0.25f);
  auto* fill = e.Find("Fill")->GetComponent<Image>();
  EXPECT_EQ(slider->fillRect.get(), fill->rectTransform());
  EXPECT_EQ(fill->type, ImageType::Filled);
  EXPECT_EQ(fill->fillMethod, FillMethod::Radial360);
  // The scene gives Fill no fillAmount, so the 0.25 comes from the slider's value.
  EXPECT_EQ(fill->fillAmount, 0.25f) << "the slider drives its filled image";

  // The renderer's walk: canvases, then their graphics back to front.
  Ui& ui = Ui::Of(e);
  ASSERT_EQ(ui.CanvasesInDrawOrder().size(), 1u);
  auto graphics = ui.GraphicsInDrawOrder(canvas);
  ASSERT_EQ(graphics.size(), 3u);
  // Parents come before their children and siblings follow file order: bBack's image, the tSlate
  // text inside it, then Fill. The slider's own object has no graphic and adds no entry.
  EXPECT_EQ(graphics[0], img);
  EXPECT_EQ(graphics[1], text);
  EXPECT_EQ(graphics[2], fill);
  // Colour alpha x the greyed-out button's tint x the canvas group.
  EXPECT_NEAR(img->finalColor().a, 128 / 255.0f * button->disabledColor.a * 0.5f, 1e-5f);
}

TEST(UiSceneFiles, BadValuesNameTheFileAndField) {
  struct Case {
    const char* fields;
    const char* mentions;
  };
  // The two alignment rows fail differently: an unknown name must be reported with its field, a
  // number with the range message.
  const Case cases[] = {
      {R"({"type": "Text", "fields": {"alignment": "Middle"}})", "alignment"},
      {R"({"type": "Text", "fields": {"alignment": 42}})", "out of range"},
      {R"({"type": "Image", "fields": {"fillMethod": true}})", "fillMethod"},
      {R"({"type": "RectTransform", "fields": {"pivot": "centre"}})", "pivot"},
  };
  for (const Case& c : cases) {
    TempResources res;
    // The component under test is spliced into an otherwise valid scene, so the failure can only
    // come from its fields.
    res.Write("Scenes/Broken.json", std::string(R"({"objects": [{"name": "X", "components": [)") + c.fields + "]}]}");
    EngineConfig cfg;
    cfg.resourcesDir = res.dir.string();
    Engine e(cfg);
    engine::AssetsSystem::Install(e);
    engine::ui::Ui::Install(e);
    std::string error;
    EXPECT_EQ(e.LoadSceneFileInternal("Broken", &error), nullptr) << c.fields;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_NE(error.find("Broken"), std::string::npos) << error;
  }
}

TEST(UiSceneFiles, InstantiatedTilesKeepTheirTemplateLayout) {
  UiWorld w;
  Canvas* canvas = w.MakeCanvas("Canvas", 0, 0);
  RectTransform* content = w.MakeRect(canvas, "content", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {500, 500});
  RectTransform* tile = w.MakeRect(canvas, "Tile", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {80, 80});
  tile->gameObject()->AddComponent<Image>();
  GameObject* copy = w.engine.Instantiate(tile->gameObject(), content->transform());
  auto* crt = copy->GetComponent<RectTransform>();
  EXPECT_EQ(crt->anchoredPosition(), Vec2(10, -10));
  // The same anchored position now counts from content's top-left corner at (100, 600), so the top
  // is at 590 and the bottom at 510.
  EXPECT_EQ(crt->screenRect().min, Vec2(110, 100 + 500 - 10 - 80));
}

namespace {

// A behaviour answering named calls, as game screens do for bound buttons.
class NamedCalls final : public Component {
 public:
  int opened = 0;
  // Returning false for other names tells the caller that the call was not answered; only "Open"
  // is counted.
  bool OnAnimationEvent(const std::string& method) override {
    if (method != "Open") return false;
    ++opened;
    return true;
  }
};

}  // namespace

TEST(UiSceneFiles, ButtonsBoundInTheFileShowHideAndCallByName) {
  TempResources res;
  res.Write("Scenes/Panel.json", R"({"objects": [
    {"id": 1, "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
     "children": [
       {"id": 2, "name": "content", "components": [{"type": "RectTransform"}, {"type": "NamedCallsForTests"}]},
       {"name": "bClose", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}}, {"type": "Image"},
          {"type": "Button", "fields": {"onClickCalls": [
             {"target": {"ref": 2}, "method": "Open"},
             {"target": {"ref": 2}, "method": "SetActive", "arg": false},
             {"target": {"ref": 1}, "method": "Missing"}]}}]}]}]})");
  EngineConfig cfg;
  cfg.resourcesDir = res.dir.string();
  Engine e(cfg);
  engine::AssetsSystem::Install(e);
  engine::ui::Ui::Install(e);
  ASSERT_NE(e.LoadScene("Panel"), nullptr);
  GameObject* content = e.Find("content");
  auto* calls = content->GetComponent<NamedCalls>();
  // The capture has to exist before the press, because the message about the unanswered call is
  // logged while the click is handled.
  LogCapture log;
  // Press and release get a frame each and together make one click, which runs the three calls of
  // bClose. "Open" is counted, SetActive with false hides content, and "Missing" goes to the
  // Canvas object, which has no NamedCalls to answer it.
  Input::Of(e).Down(1, {624, 1344});
  e.Frame(kDt);
  Input::Of(e).Up(1, {624, 1344});
  e.Frame(kDt);
  EXPECT_EQ(calls->opened, 1);
  EXPECT_FALSE(content->activeSelf());
  EXPECT_TRUE(log.Contains("Missing")) << "an unhandled call is reported";

  std::string error;
  // This call has a null target and no method at all; loading must fail and the error must mention
  // the absent field.
  res.Write(
      "Scenes/Bad.json",
      R"({"objects": [{"name": "b", "components": [{"type": "Button", "fields": {"onClickCalls": [{"target": null}]}}]}]})");
  EXPECT_EQ(e.LoadSceneFileInternal("Bad", &error), nullptr);
  EXPECT_NE(error.find("method"), std::string::npos) << error;
}

// The types this file's scenes and controllers name; called by the test program's main.
void RegisterSceneFileTestTypes() {
  // The string has to match the "type" used in Panel.json above, and the registration has to
  // happen before that scene is loaded. NamedCalls lives in an unnamed namespace, so it can be
  // registered only from within this file.
  engine::ComponentRegistry::Register<NamedCalls>("NamedCallsForTests");
}
