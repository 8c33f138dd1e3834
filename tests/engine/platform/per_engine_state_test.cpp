// Two engines alive in one process: each keeps its own device records, keyboard, clock, random
// source and window focus; the static conveniences reach the engine running a frame, else the
// newest one alive.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/app.hpp"
#include "engine/platform/device.hpp"
#include "engine/render/installed.hpp"

using namespace engine;

namespace {

// What game code running in an engine's frame sees through the static calls, and what it leaves.
struct SeenInFrame : Component {
  std::vector<HapticPreset> haptics;
  std::vector<std::string> urls;
  // These starting values differ from what the frame is expected to see, so the checks on them
  // fail if Update never runs.
  bool keyboard = true;
  float timeScale = 0;
  long frame = 0;
  int draw = -1;
  void Update() override {
    // The reads come before the two writes at the end, so the copies show what the engine held
    // before this frame added its own haptic and address.
    haptics = Device::PlayedHaptics();
    urls = Device::OpenedUrls();
    keyboard = Device::keyboardVisible();
    timeScale = Time::timeScale();
    frame = Time::frameCount();
    draw = Random::RangeInt(0, 1 << 30);
    Device::PlayHaptic(HapticPreset::Success);
    Device::OpenUrl("https://a.example");
  }
};

TEST(PerEngineState, EachKeepsItsOwnDeviceRecordsKeyboardClockAndRandomSource) {
  // Both engines are held by pointer so that the newer one can be destroyed in the middle of the
  // test while the older lives on.
  auto a = std::make_unique<Engine>();
  Device::Install(*a);
  a->CreateScene("A");
  SeenInFrame* seen = a->CreateObject("Probe")->AddComponent<SeenInFrame>();
  auto b = std::make_unique<Engine>();  // same seed as a
  Device::Install(*b);
  ASSERT_EQ(Engine::Current(), b.get()) << "the newest engine outside frames";
  Device::PlayHaptic(HapticPreset::HeavyImpact);
  Device::OpenUrl("https://b.example");
  Device::OpenKeyboard("b");
  Device::TextInputInternal("!");
  Time::SetTimeScale(0.5f);
  // This is b's first draw. Both engines have the same seed, so a's first draw must equal it; with
  // one shared source, a would get the second number of the sequence instead. The wide range makes
  // a chance match very unlikely.
  const int bFirstDraw = Random::RangeInt(0, 1 << 30);

  // While this frame runs, the static calls inside Update reach a, although b is the newer engine.
  a->Frame(0.02f);
  EXPECT_TRUE(seen->haptics.empty()) << "b's haptic";
  EXPECT_TRUE(seen->urls.empty()) << "b's address";
  EXPECT_FALSE(seen->keyboard) << "b's keyboard";
  EXPECT_EQ(seen->timeScale, 1.0f) << "b's time scale";
  // The count has already gone up when the first Update runs, so the first frame is number 1.
  EXPECT_EQ(seen->frame, 1);
  EXPECT_EQ(seen->draw, bFirstDraw) << "a's own source, untouched by b's draw";

  // Back outside a's frame the calls reach b again, which saw nothing of a's frame.
  EXPECT_EQ(Device::PlayedHaptics(), std::vector<HapticPreset>{HapticPreset::HeavyImpact});
  EXPECT_EQ(Device::OpenedUrls(), std::vector<std::string>{"https://b.example"});
  EXPECT_EQ(Device::keyboardText(), "b!");
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Time::timeScale(), 0.5f);

  // With b gone, the static calls fall back to a, and the records now read are the ones Update
  // left there.
  b.reset();
  ASSERT_EQ(Engine::Current(), a.get());
  EXPECT_EQ(Device::PlayedHaptics(), std::vector<HapticPreset>{HapticPreset::Success});
  EXPECT_EQ(Device::OpenedUrls(), std::vector<std::string>{"https://a.example"});
  EXPECT_FALSE(Device::keyboardVisible());
  EXPECT_EQ(Time::frameCount(), 1);
}

TEST(PerEngineState, TheCurrentEngineIsTheNewestAliveWhicheverGoesFirst) {
  // Destroying the older engine must leave the newer one current, and destroying the newer one
  // must bring the older one back.
  for (bool olderGoesFirst : {true, false}) {
    auto older = std::make_unique<Engine>();
    auto newer = std::make_unique<Engine>();
    Engine* survivor = olderGoesFirst ? newer.get() : older.get();
    (olderGoesFirst ? older : newer).reset();
    EXPECT_EQ(Engine::Current(), survivor) << olderGoesFirst;
    (olderGoesFirst ? newer : older).reset();
    EXPECT_EQ(Engine::Current(), nullptr) << "never an engine already gone; " << olderGoesFirst;
  }
}

TEST(PerEngineState, EachApplicationHasItsOwnFocus) {
  Engine a, b;
  for (Engine* e : {&a, &b}) {
    rendertest::InstallSystems(*e);
    Device::Install(*e);
  }
  // The applications are declared after the engines they refer to, so they are destroyed first.
  Application appA(a), appB(b);
  AppOptions o;
  o.windowWidth = 156;
  o.windowHeight = 336;
  o.vsync = false;
  ASSERT_TRUE(appA.Open(o)) << "needs SDL_VIDEODRIVER=offscreen (or a display)";
  ASSERT_TRUE(appB.Open(o));
  std::vector<bool> seenA, seenB;
  appA.onFocusChanged().Add([&](bool f) { seenA.push_back(f); });
  appB.onFocusChanged().Add([&](bool f) { seenB.push_back(f); });
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  // The window id decides which application the event belongs to; it names appA's window, so appB
  // must neither change its focus nor call its handler.
  ev.window.windowID = SDL_GetWindowID(appA.window());
  ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&ev);
  EXPECT_TRUE(appA.PumpEvents());
  EXPECT_FALSE(appA.hasFocus());
  EXPECT_EQ(seenA, std::vector<bool>{false});
  // The second application still has the focus state it had after Open, and its empty list shows
  // that no change was raised.
  EXPECT_TRUE(appB.hasFocus());
  EXPECT_TRUE(seenB.empty());
}

TEST(NoEngineDeathTest, DeviceTimeAndRandomNeedAnEngine) {
  // The death checks mean something only when no engine is alive, so one left over from an earlier
  // test stops this test here.
  ASSERT_EQ(Engine::Current(), nullptr);
  // Each statement runs in a child process that is expected to die with this message, so the test
  // itself carries on to the next check.
  EXPECT_DEATH(Device::PlayHaptic(HapticPreset::Selection), "device services belong to an engine");
  EXPECT_DEATH(Device::OpenedUrls(), "device services belong to an engine");
  EXPECT_DEATH(Time::deltaTime(), "Time reads an engine's clock");
  // The expected text is a regular expression, so the parentheses are escaped to match literally.
  EXPECT_DEATH(Random::RangeInt(0, 10), "Random::Global\\(\\) is an engine's seeded source");
}

}  // namespace
