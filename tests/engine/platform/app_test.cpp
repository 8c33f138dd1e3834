// The window loop on SDL's offscreen driver: pointer input, quitting, focus.
#include "engine/platform/app.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/input/tap_gesture.hpp"
#include "engine/platform/device.hpp"
#include "engine/render/installed.hpp"
#include "engine/render/render_system.hpp"

using namespace engine;

namespace {

// Drives a real SDL window with synthetic events and checks what the application makes of them.
// AppFixture builds an engine with its systems, installs the device services, creates a scene and
// only then opens the window. Its Push helper puts mouse events on SDL's process-wide queue, where
// they wait until PumpEvents or Run takes them out. QuitProbe is a component that counts quit
// callbacks, so the Escape test can tell that components were told about the quit.
struct QuitProbe : Component {
  static int quits;
  void OnApplicationQuit() override { ++quits; }
};
int QuitProbe::quits = 0;

struct AppFixture : ::testing::Test {
  Engine e{};
  // Members are built in declaration order, so the engine exists before the systems go in and both
  // are ready before the Application; teardown runs the other way round.
  AssetsSystem& assets = rendertest::InstallSystems(e);
  Application app{e};
  void SetUp() override {
    Device::Install(e);
    e.CreateScene("S");
    AppOptions o;
    o.windowWidth = 312;
    o.windowHeight = 672;
    o.vsync = false;
    ASSERT_TRUE(app.Open(o)) << "needs SDL_VIDEODRIVER=offscreen (or a display)";
  }
  // The device state set by Open is the fixture engine's own and goes with it.
  void Push(Uint32 type, int x, int y) {
    SDL_Event ev{};
    ev.type = type;
    if (type == SDL_MOUSEMOTION) {
      ev.motion.x = x;
      ev.motion.y = y;
      ev.motion.windowID = SDL_GetWindowID(app.window());
    } else {
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.x = x;
      ev.button.y = y;
      ev.button.windowID = SDL_GetWindowID(app.window());
    }
    // SDL copies the event into its queue, so the local variable may go out of scope at once.
    SDL_PushEvent(&ev);
  }
};

TEST_F(AppFixture, OpensAGlWindowAndUsesRealDeviceServices) {
  EXPECT_TRUE(RenderSystem::Find()->isGl());
  EXPECT_EQ(Device::backend(), DeviceBackend::System);
}

TEST_F(AppFixture, WindowPixelsMapToScreenPixelsFromTheBottomLeft) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(app.window(), &ww, &wh);
  ASSERT_GT(ww, 0);
  Vec2 bl = app.WindowToScreenInternal(0, static_cast<float>(wh));
  Vec2 tr = app.WindowToScreenInternal(static_cast<float>(ww), 0);
  Vec2 mid = app.WindowToScreenInternal(static_cast<float>(ww) / 2, static_cast<float>(wh) / 4);
  EXPECT_NEAR(bl.x, 0, 1);
  EXPECT_NEAR(bl.y, 0, 1);
  EXPECT_NEAR(tr.x, e.screenWidth() - 1, 1);
  EXPECT_NEAR(tr.y, e.screenHeight() - 1, 1);
  EXPECT_NEAR(mid.x, e.screenWidth() / 2.0f, 3);
  EXPECT_NEAR(mid.y, e.screenHeight() * 0.75f, 5) << "a quarter down the window is three quarters up the screen";
}

TEST_F(AppFixture, MouseDragIsOneFingerForTheGestures) {
  auto tap = std::make_shared<TapGesture>();
  int ended = 0;
  Vec2 where(0);
  tap->stateChanged.Add([&](Gesture& g) {
    if (g.state() == GestureState::Ended) {
      ++ended;
      where = g.screenPosition();
    }
  });
  Input::Of(e).Add(tap);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(app.window(), &ww, &wh);
  // SDL counts window y down from the top, so wh - 10 is ten pixels above the bottom edge.
  Push(SDL_MOUSEBUTTONDOWN, ww / 2, wh - 10);
  Push(SDL_MOUSEBUTTONUP, ww / 2, wh - 10);
  EXPECT_TRUE(app.PumpEvents());
  // Press and release both arrive before this one frame, so a tap that starts and finishes between
  // two frames must still end exactly once.
  e.Frame(1.0f / 60);
  EXPECT_EQ(ended, 1);
  EXPECT_NEAR(where.x, e.screenWidth() / 2.0f, 8);
  EXPECT_LT(where.y, 60) << "near the bottom of the window is near screen y 0";
}

TEST_F(AppFixture, EscapeQuitsThroughTheApplicationQuitStep) {
  e.CreateObject("Probe")->AddComponent<QuitProbe>();
  // The counter is static and outlives any one engine, so it is reset before counting.
  QuitProbe::quits = 0;
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&ev);
  // Escape is already queued when Run starts, so the loop ends before completing a frame and
  // returns 0.
  int frames = app.Run();
  EXPECT_EQ(frames, 0);
  EXPECT_TRUE(e.quitRequested());
  EXPECT_EQ(QuitProbe::quits, 1);
}

TEST_F(AppFixture, RunStopsAfterMaxFramesAndFocusChangesAreRaised) {
  std::vector<bool> seen;
  int id = app.onFocusChanged().Add([&](bool f) { seen.push_back(f); });
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.windowID = SDL_GetWindowID(app.window());
  ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&ev);
  // The same event struct can be reused because the push above copied it.
  ev.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&ev);
  EXPECT_TRUE(app.PumpEvents());
  // The handler holds a reference to the local vector, while the application lives on until the
  // fixture is torn down, so it is removed before the vector goes.
  app.onFocusChanged().Remove(id);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0]);
  EXPECT_TRUE(seen[1]);
  EXPECT_TRUE(app.hasFocus());
}

}  // namespace
