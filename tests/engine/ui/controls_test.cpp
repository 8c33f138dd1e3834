/*
 * Plays scripted presses, drags and releases on buttons and sliders and checks the clicks, states,
 * tints and values that result. Screen and SliderScreen each build a small UI on the shared
 * fixture, attach a listener that counts or records, and run a frame before the test takes over. A
 * press goes to the topmost graphic that accepts raycasts and from there to the nearest control
 * above it in the hierarchy. Gestures listen to the same input, so some tests also check that a
 * finger taken by a control does not reach them. Most cases build a new world, because clicks and
 * recorded values add up within one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/pan_gesture.hpp"
#include "engine/input/tap_gesture.hpp"
#include "ui_fixture.hpp"

using namespace uitest;

namespace {

// Owns listeners, as a game screen does.
class ClickListener final : public Component {
 public:
  // Raised by a handler that was added with this component as its owner, which ties the handler's
  // life to the component's.
  int clicks = 0;
};

// Members are initialised in order, so the canvas exists before the button that is placed on it.
// The click handler captures this, so a Screen must not be moved or copied once built.
struct Screen : UiWorld {
  Canvas* canvas = MakeCanvas();
  Button* button = MakeButton(canvas, "Play", {0, 0}, {300, 120});
  int clicks = 0;
  Screen() {
    button->onClick.Add([this] { ++clicks; });
    Frame();
  }
  Vec2 on() const { return Centre(button); }
  // 400 px above the centre of a button 120 high, whose edge is 60 px away, so the point is well
  // clear of it.
  Vec2 off() const { return on() + Vec2(0, 400); }
};

}  // namespace

TEST(ButtonClick, PressAndReleaseBothInsideClick) {
  struct Case {
    const char* name;
    bool pressInside;
    bool releaseInside;
    bool wanderOff;  // slides off the button and back before releasing
    int clicks;
  };
  const Case cases[] = {
      {"tap on the button", true, true, false, 1},
      {"press on, release off", true, false, false, 0},
      {"press off, release on", false, true, false, 0},
      {"slide off and back on", true, true, true, 1},
  };
  for (const Case& c : cases) {
    Screen s;
    s.Press(c.pressInside ? s.on() : s.off());
    if (c.wanderOff) {
      s.Drag(s.off());
      // Leaving the button shows it as released, but the press is kept: sliding back makes it
      // Pressed again, and the release inside then clicks.
      EXPECT_EQ(s.button->currentState(), SelectionState::Normal) << c.name;
      s.Drag(s.on());
    }
    if (c.pressInside) {
      EXPECT_EQ(s.button->currentState(), SelectionState::Pressed) << c.name;
    }
    s.Release(c.releaseInside ? s.on() : s.off());
    EXPECT_EQ(s.clicks, c.clicks) << c.name;
    EXPECT_EQ(s.button->currentState(), SelectionState::Normal) << c.name;
  }
}

TEST(ButtonClick, NoClickWhenNotInteractableOrCovered) {
  {
    Screen s;
    s.button->interactable = false;
    s.Tap(s.on());
    EXPECT_EQ(s.clicks, 0) << "non-interactable";
    EXPECT_EQ(s.button->currentState(), SelectionState::Disabled);
    // Interactable is checked in Click itself and not just in the pointer path, so code cannot get
    // round a disabled button.
    s.button->Click();
    EXPECT_EQ(s.clicks, 0) << "not from code either";
  }
  {
    Screen s;
    auto* group = s.button->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    s.Tap(s.on());
    EXPECT_EQ(s.clicks, 0) << "canvas group not interactable";
  }
  {
    Screen s;
    // 600 x 600 around the button's centre hides the whole 300 x 120 button, so the tap lands on
    // the cover. The next blocks repeat this cover and switch off one way of blocking each.
    s.MakeImage(s.canvas, "Cover", {0, 0}, {600, 600});  // a later sibling, drawn on top
    s.Tap(s.on());
    EXPECT_EQ(s.clicks, 0) << "covered by a later-drawn raycast target";
  }
  {
    Screen s;
    Image* cover = s.MakeImage(s.canvas, "Cover", {0, 0}, {600, 600});
    cover->raycastTarget = false;
    s.Tap(s.on());
    EXPECT_EQ(s.clicks, 1) << "a cover that is not a raycast target lets presses through";
  }
  {
    Screen s;
    s.MakeImage(s.canvas, "Cover", {0, 0}, {600, 600})->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts =
        false;
    s.Tap(s.on());
    EXPECT_EQ(s.clicks, 1) << "a group that does not block raycasts lets presses through";
  }
  {
    Screen s;
    Canvas* overlay = s.MakeCanvas("Overlay", 5);
    s.MakeImage(overlay, "Dim", {0, 0}, {2000, 3000});
    s.Tap(s.on());
    EXPECT_EQ(s.clicks, 0) << "a canvas sorted above covers the button";
    // The same world is tapped again, so the count going from 0 to 1 belongs to the second tap.
    overlay->SetEnabled(false);
    s.Tap(s.on());
    EXPECT_EQ(s.clicks, 1) << "a disabled canvas neither draws nor blocks";
  }
  {
    Screen s;
    s.button->gameObject()->SetActive(false);
    s.Tap(s.on());
    s.button->gameObject()->SetActive(true);
    EXPECT_EQ(s.clicks, 0) << "inactive";
  }
}

TEST(ButtonClick, ReleaseAfterTheButtonTurnedNonInteractableDoesNotClick) {
  Screen s;
  s.Press(s.on());
  // The button is asked again at the release, so a press that began while it was interactable is
  // not enough.
  s.button->interactable = false;
  s.Release(s.on());
  EXPECT_EQ(s.clicks, 0);
  s.button->interactable = true;
  s.Press(s.on());
  s.button->SetEnabled(false);
  // The button is enabled again by the time of the release, so what stops the click is the press
  // being forgotten at the moment of disabling.
  s.button->SetEnabled(true);
  s.Release(s.on());
  EXPECT_EQ(s.clicks, 0) << "disabling drops the press";
}

TEST(ButtonClick, ChildGraphicsBelongToTheirButtonAndNestedButtonsWin) {
  Screen s;
  // The icon covers 70 to 130 px right of the button's centre and the inner button below the same
  // span on the left, so the two taps do not meet each other's target.
  Image* label = s.MakeImage(s.button, "Icon", {100, 0}, {60, 60});
  s.Tap(Screen::Centre(label));
  EXPECT_EQ(s.clicks, 1) << "a press on a child graphic is its button's";

  Button* inner = s.MakeButton(s.button, "Close", {-100, 0}, {60, 60});
  int innerClicks = 0;
  inner->onClick.Add([&] { ++innerClicks; });
  s.Tap(Screen::Centre(inner));
  EXPECT_EQ(innerClicks, 1);
  EXPECT_EQ(s.clicks, 1) << "the nearest control takes the click";
}

TEST(ButtonListeners, DestroyedOwnersAreSkippedAndRemoveAllReplacesHandlers) {
  Screen s;
  GameObject* menu = s.engine.CreateObject("Menu");
  auto* owner = menu->AddComponent<ClickListener>();
  // Passing the owner lets the event skip and drop this handler once the component is gone; the
  // lambda holds a bare pointer and could not tell by itself.
  s.button->onClick.Add([owner] { ++owner->clicks; }, owner);
  s.Tap(s.on());
  EXPECT_EQ(owner->clicks, 1);
  EXPECT_EQ(s.clicks, 1);

  s.engine.Destroy(menu);
  s.Frame();      // destruction is deferred to the end of the frame
  s.Tap(s.on());  // the listener would touch freed memory if it ran (caught by ASan)
  EXPECT_EQ(s.clicks, 2);
  EXPECT_EQ(s.button->onClick.ListenerCount(), 1u);

  // This also removes the handler that Screen added, so its count stays at 2 while the new one
  // runs.
  s.button->onClick.RemoveAll();
  int replaced = 0;
  s.button->onClick.Add([&] { ++replaced; });
  s.Tap(s.on());
  EXPECT_EQ(s.clicks, 2);
  EXPECT_EQ(replaced, 1);
}

TEST(ButtonListeners, AClickThatDestroysItsButtonIsSafe) {
  Screen s;
  // Runs after the counting handler from Screen, in the middle of the button's own click. The
  // position is read beforehand because the button is gone by the second tap, which must find
  // nothing there.
  s.button->onClick.Add([&] { s.engine.Destroy(s.button->gameObject()); });
  const Vec2 where = s.on();
  s.Tap(where);
  s.Tap(where);
  EXPECT_EQ(s.clicks, 1);
}

TEST(ButtonVisuals, TintFollowsTheStateAndMultipliesTheGraphicColour) {
  Screen s;
  Image* img = s.button->gameObject()->GetComponent<Image>();
  img->color = Color(1, 0.5f, 1, 1);
  // With no fade a state's tint applies in full at once, so the colours can be compared without
  // waiting.
  s.button->fadeDuration = 0;
  s.Frame();
  EXPECT_EQ(img->finalColor(), Color(1, 0.5f, 1, 1));
  s.Press(s.on());
  const Color pressed = s.button->pressedColor;
  EXPECT_NEAR(img->finalColor().r, pressed.r, 1e-5f);
  EXPECT_NEAR(img->finalColor().g, 0.5f * pressed.g, 1e-5f);
  s.Release(s.on());
  s.button->interactable = false;
  s.Frame();
  EXPECT_NEAR(img->finalColor().a, s.button->disabledColor.a, 1e-5f);

  // A fade reaches the target colour after fadeDuration of real time.
  s.button->interactable = true;
  // Set before the next frame, in which the button takes up its new state, so the change from the
  // disabled tint fades instead of jumping.
  s.button->fadeDuration = 0.1f;
  s.Frame();
  EXPECT_LT(img->finalColor().a, 1.0f) << "part-way through the fade";
  s.Frame(3);
  EXPECT_NEAR(img->finalColor().a, 1.0f, 1e-5f);

  auto* group = s.canvas->gameObject()->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  // No frame has run since the group was added: the final colour works out the group's alpha when
  // it is read.
  EXPECT_NEAR(img->finalColor().a, 0.5f, 1e-5f) << "canvas-group alpha multiplies";
}

TEST(UiAndGestures, APressOnAButtonStartsNoWorldGesture) {
  Screen s;
  auto pan = std::make_shared<PanGesture>();
  auto tap = std::make_shared<TapGesture>();
  // Lets the tap end although the pan has begun with the same finger; the 10 px drag below expects
  // one of each.
  tap->recognizeSimultaneously = true;
  int panBegan = 0, taps = 0;
  // The comparison adds 1 on the change to Began and 0 on every other, so this counts pans started
  // and not their moves.
  pan->stateChanged.Add([&](Gesture& g) { panBegan += g.state() == GestureState::Began; });
  tap->stateChanged.Add([&](Gesture& g) { taps += g.state() == GestureState::Ended; });
  s.input().Add(pan);
  s.input().Add(tap);

  s.Press(s.on());
  EXPECT_TRUE(s.input().AnyPointerClaimedByUi());
  s.Drag(s.on() + Vec2(0, 300));  // dragging off the button still belongs to the UI
  s.Drag(s.on());
  s.Release(s.on());
  EXPECT_EQ(s.clicks, 1);
  EXPECT_EQ(panBegan, 0);
  EXPECT_EQ(taps, 0);

  s.button->interactable = false;
  s.Tap(s.on());
  EXPECT_EQ(taps, 0) << "a greyed-out button still swallows the press";

  s.Press(s.off());
  s.Drag(s.off() + Vec2(10, 0));
  s.Release(s.off() + Vec2(10, 0));
  EXPECT_EQ(panBegan, 1) << "off the button the world gets the drag";
  EXPECT_EQ(taps, 1);

  // A plain picture is no control: presses on it are the world's.
  Image* picture = s.MakeImage(s.canvas, "Picture", {0, -600}, {300, 300});
  s.Tap(Screen::Centre(picture));
  EXPECT_EQ(taps, 2);
}

TEST(UiAndGestures, TwoFingersOneOnTheButtonOneOnTheWorld) {
  Screen s;
  auto pan = std::make_shared<PanGesture>();
  int panMoves = 0;
  pan->stateChanged.Add([&](Gesture& g) { panMoves += g.active(); });
  s.input().Add(pan);
  // Pointer 1 goes to the button and pointer 2 to the world. They are claimed one by one, so a
  // finger on a control does not take the other away from the pan.
  s.input().Down(1, s.on());
  s.input().Down(2, s.off());
  s.Frame();
  s.input().Move(2, s.off() + Vec2(0, 50));
  s.input().Up(1, s.on());
  s.Frame();
  EXPECT_EQ(s.clicks, 1);
  // The one move of pointer 2 is the only change reported while the pan is active.
  EXPECT_EQ(panMoves, 1);
  EXPECT_EQ(pan->pointerCount(), 1) << "the pan never saw the button's finger";
}

namespace {

struct SliderScreen : UiWorld {
  Canvas* canvas = MakeCanvas();
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  RectTransform* handle = nullptr;
  std::vector<float> changes;
  SliderScreen() {
    RectTransform* root = MakeBox(canvas, "Slider", {0, 0}, {1000, 80});
    // The image on the root gives the whole track something to hit, so a press beside the handle
    // also reaches the slider.
    root->gameObject()->AddComponent<Image>();
    RectTransform* fillArea = MakeRect(root, "Fill Area", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    // Both horizontal anchors start at 0, so the fill has no width until the slider moves its
    // right anchor to the value.
    fill = MakeRect(fillArea, "Fill", {0, 0}, {0, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    fill->gameObject()->AddComponent<Image>();
    RectTransform* handleArea = MakeRect(root, "Handle Area", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    handle = MakeRect(handleArea, "Handle", {0, 0}, {0, 1}, {.5f, .5f}, {0, 0}, {60, 0});
    handle->gameObject()->AddComponent<Image>();
    slider = root->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->onValueChanged.Add([this](float v) { changes.push_back(v); });
    // Places fill and handle at the start without raising the event, so the list of changes is
    // still empty when a test begins.
    slider->SetValueWithoutNotify(0);
    Frame();
  }
  // Screen point at fraction t of the track (1248 x 2688, scale 1: the track spans x 124..1124).
  Vec2 At(float t) const { return {124 + 1000 * t, 1344}; }
};

}  // namespace

TEST(SliderDrag, PressJumpsDragFollowsAndValuesClamp) {
  SliderScreen s;
  s.Press(s.At(0.25f));
  EXPECT_NEAR(s.slider->value(), 0.25f, 1e-4f);
  s.Drag(s.At(0.75f));
  EXPECT_NEAR(s.slider->value(), 0.75f, 1e-4f);
  s.Drag(s.At(1.5f) + Vec2(0, 500));  // far off the track: clamps, still dragging
  EXPECT_EQ(s.slider->value(), 1.0f);
  s.Release(s.At(1.5f));
  // The three changes are 0.25, 0.75 and the clamped 1; the release at the same place adds none.
  ASSERT_EQ(s.changes.size(), 3u);
  EXPECT_EQ(s.changes.back(), 1.0f);

  // Fill and handle show the value.
  s.slider->SetValue(0.4f);
  EXPECT_NEAR(s.fill->anchorMax().x, 0.4f, 1e-5f);
  EXPECT_NEAR(s.fill->screenRect().max.x, 124 + 400, 1e-2f);
  EXPECT_NEAR(s.handle->screenRect().center().x, 124 + 400, 1e-2f);
  s.changes.clear();
  s.slider->SetValue(0.4f);
  EXPECT_TRUE(s.changes.empty()) << "no event without a change";
  s.slider->SetValue(7);
  EXPECT_EQ(s.slider->value(), 1.0f);
}

TEST(SliderDrag, GrabbingTheHandleKeepsItsOffsetAndWholeNumbersRound) {
  SliderScreen s;
  s.slider->SetValue(0.5f);
  s.Press(s.At(0.5f) + Vec2(20, 0));  // on the handle, 20 px right of its centre
  EXPECT_NEAR(s.slider->value(), 0.5f, 1e-4f) << "grabbing the handle does not jump";
  // The pointer is at x 744 and the grab offset of 20 is taken off, which leaves 724, or 600 along
  // the 1000 px track: 0.6.
  s.Drag(s.At(0.6f) + Vec2(20, 0));
  EXPECT_NEAR(s.slider->value(), 0.6f, 1e-4f);
  s.Release(s.At(0.6f));

  s.slider->maxValue = 10;
  s.slider->wholeNumbers = true;
  s.Press(s.At(0.33f));
  // 0.33 of a range of 10 is 3.3, rounded to 3.
  EXPECT_EQ(s.slider->value(), 3.0f);
  s.Release(s.At(0.33f));

  s.slider->interactable = false;
  s.Tap(s.At(0.9f));
  EXPECT_EQ(s.slider->value(), 3.0f) << "a non-interactable slider ignores drags";
}

TEST(SliderDrag, FilledImageFillTakesTheValueAndDirectionsReverse) {
  SliderScreen s;
  Image* img = s.fill->gameObject()->GetComponent<Image>();
  img->type = ImageType::Filled;
  s.slider->SetValue(0.3f);
  EXPECT_NEAR(img->fillAmount, 0.3f, 1e-5f);
  // For a filled image the value goes into the fill amount while the rect stays stretched over its
  // area; shortening both would apply the value twice.
  EXPECT_EQ(s.fill->anchorMax(), Vec2(1, 1));

  s.slider->direction = Slider::Direction::RightToLeft;
  s.Press(s.At(0.25f));
  // Counted from the right, a press a quarter of the way along is 1 - 0.25 = 0.75.
  EXPECT_NEAR(s.slider->value(), 0.75f, 1e-4f);
  s.Release(s.At(0.25f));
}

// The types this file's scenes and controllers name; called by the test program's main.
void RegisterControlsTestTypes() {
  engine::ComponentRegistry::Register<ClickListener>("ClickListenerForTests");
}
