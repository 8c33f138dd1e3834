// Timed work owned by components: waits of game and real time, next frame, end of frame, polled
// conditions; named and repeating calls; what stops them.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "recorder.hpp"

using namespace engine;
using coretest::Recorder;
using Lines = std::vector<std::string>;

namespace {

struct TimersTest : coretest::JournalTest {
  Recorder* owner = nullptr;
  TimersTest() {
    NoFixedSteps();
    // Frame logging is off, so after the Clear below the journal holds little beyond what a test
    // adds itself.
    owner = coretest::MakeRecorded(e, "Owner", nullptr, {}, false);
    e.Frame(0.02f);  // past Start
    j.Clear();
  }
  /// Frames run (of `dt`) until `fired` turns true, or -1 after `limit` frames.
  int FramesUntil(const bool& fired, float dt, int limit = 200) {
    // `fired` is a reference, so a change made by a callback during Frame is seen here. Counting
    // from 1 means a wait that fires in the very first frame returns 1.
    for (int i = 1; i <= limit; ++i) {
      e.Frame(dt);
      if (fired) return i;
    }
    return -1;
  }
};

struct WaitCase {
  const char* name;
  Wait wait;
  float timeScale;
  float dt;
  int framesToFire;  // -1: never (within the limit)
};

TEST_F(TimersTest, WaitsFireAfterTheirTimeInTheirClock) {
  // At half speed a 0.02 s frame adds 0.01 s of game time, so 0.1 s takes 10 frames. The float
  // 0.02f lies slightly below 0.02, so five frames come to just under 0.1 s, yet the wait has to
  // fire on the fifth and not the sixth.
  const WaitCase cases[] = {
      {"game seconds", Wait::Seconds(0.1), 1, 0.02f, 5},
      {"game seconds at half speed", Wait::Seconds(0.1), 0.5f, 0.02f, 10},
      {"game seconds at time scale 0 never", Wait::Seconds(0.1), 0, 0.02f, -1},
      {"real seconds at time scale 0 still", Wait::RealSeconds(0.1), 0, 0.02f, 5},
      {"real seconds ignore the scale", Wait::RealSeconds(0.1), 3, 0.02f, 5},
      {"zero seconds is the next frame", Wait::Seconds(0), 1, 0.02f, 1},
      {"zero seconds even at time scale 0", Wait::Seconds(0), 0, 0.02f, 1},
      {"next frame", Wait::NextFrame(), 0, 0.02f, 1},
      {"sixtieths add up to one second", Wait::Seconds(1.0), 1, 1.0f / 60.0f, 60},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one engine, so the scale left by the previous row has to be overwritten.
    e.clock().timeScale = c.timeScale;
    bool fired = false;
    TimerHandle h = owner->StartWait(c.wait, [&] { fired = true; });
    EXPECT_TRUE(h);
    EXPECT_FALSE(fired) << "never inside the call that started it";
    EXPECT_EQ(FramesUntil(fired, c.dt, 100), c.framesToFire);
    // The row that never fires still has a wait pending, and its callback refers to this
    // iteration's `fired`. It must be gone before that variable is.
    owner->StopAllWaits();
  }
}

TEST_F(TimersTest, ZeroDelayStartedDuringUpdateWaitsForTheNextFrame) {
  long firedFrame = -1, startedFrame = -1;
  owner->on["Update"] = [&](Recorder& r) {
    // The hook removes itself so the timers start only once. Recorder copies the function before
    // calling it, so erasing the entry while it runs does not destroy the running code.
    r.on.erase("Update");
    startedFrame = e.clock().frameCount;
    r.StartWait(Wait::Seconds(0), [&] { firedFrame = e.clock().frameCount; });
    r.Invoke("named", 0, [&] { j.Add("named"); });
  };
  // Due waits run after Update in a frame, so without a rule for new timers a zero delay started
  // in Update would fire in this same frame.
  e.Frame(0.02f);
  EXPECT_EQ(firedFrame, -1);
  EXPECT_EQ(j.Count("named"), 0);
  e.Frame(0.02f);
  EXPECT_EQ(firedFrame, startedFrame + 1);
  EXPECT_EQ(j.Count("named"), 1);
}

TEST_F(TimersTest, FrameWaitsResumeAfterUpdateAndEndOfFrameAfterLateUpdate) {
  // The Update and LateUpdate entries are the markers that the timer entries are ordered against.
  owner->logFrames = true;
  owner->StartWait(Wait::NextFrame(), [&] { j.Add("next-frame"); });
  owner->StartWait(Wait::EndOfFrame(), [&] { j.Add("end-of-frame"); });
  // One frame of 0.02 s already covers 0.01 s, so all three waits come due in the same frame.
  owner->StartWait(Wait::Seconds(0.01), [&] { j.Add("game-time"); });
  e.Frame(0.02f);
  EXPECT_EQ(j.lines, (Lines{"Owner.Update", "next-frame", "game-time", "Owner.LateUpdate", "end-of-frame"}));
}

TEST_F(TimersTest, EndOfFrameWaitStartedInUpdateFiresThatFrameBeforeDeferredDestruction) {
  Ref<GameObject> doomed = e.CreateObject("Doomed");
  bool sawDoomed = false;
  owner->on["Update"] = [&](Recorder& r) {
    r.on.erase("Update");
    e.Destroy(doomed.get());
    // Unlike a zero delay, an end-of-frame wait started in Update still fires in this frame.
    // Destroy only marks the object, which stays alive until after such waits have run.
    r.StartWait(Wait::EndOfFrame(), [&] { sawDoomed = static_cast<bool>(doomed); });
  };
  e.Frame(0.02f);
  EXPECT_TRUE(sawDoomed);
  EXPECT_FALSE(doomed);
}

TEST_F(TimersTest, UntilIsPolledOncePerFrame) {
  int polls = 0;
  bool fired = false;
  // Starting the wait does not test the condition. The first poll comes with the first frame, so
  // the third poll, the first to return true, falls in the third.
  owner->StartWait(Wait::Until([&] { return ++polls >= 3; }), [&] { fired = true; });
  e.RunFrames(2, 0.02f);
  EXPECT_FALSE(fired);
  e.Frame(0.02f);
  EXPECT_TRUE(fired);
  EXPECT_EQ(polls, 3);
  e.Frame(0.02f);
  EXPECT_EQ(polls, 3) << "done waits are not polled";
}

TEST_F(TimersTest, WaitsChainedFromACallbackStartLater) {
  std::vector<long> frames;
  // The lambda refers to `again` itself, so the variable has to outlive the frames run below.
  std::function<void()> again = [&] {
    frames.push_back(e.clock().frameCount);
    if (frames.size() < 3) owner->StartWait(Wait::NextFrame(), again);
  };
  owner->StartWait(Wait::NextFrame(), again);
  // Five frames are run for three expected calls, so an extra call would show in the size. If a
  // chained wait ran in the same pass, the recorded frame numbers would be equal.
  e.RunFrames(5, 0.02f);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1], frames[0] + 1);
  EXPECT_EQ(frames[2], frames[1] + 1);
}

// What ends timed work: deactivating, destroying, stopping, cancelling.
struct StopCase {
  const char* name;
  // The handle belongs to the game-time wait only, so StopWait leaves the real-time wait running.
  std::function<void(Engine&, Recorder*, TimerHandle)> stop;
  bool waitSurvives;
  bool invokeSurvives;
  bool realWaitSurvives = false;  ///< only StopWait picks one wait out
};

TEST_F(TimersTest, DeactivationStopsWaitsButNotNamedCallsAndDestructionStopsBoth) {
  // The row that reactivates the object shows that stopped waits are dropped, not paused.
  // Disabling only the component, by contrast, stops nothing.
  const StopCase cases[] = {
      {"deactivating the object", [](Engine&, Recorder* r, TimerHandle) { r->gameObject()->SetActive(false); }, false,
       true},
      {"deactivating a parent",
       [](Engine& e, Recorder* r, TimerHandle) {
         GameObject* p = e.CreateObject("Parent");
         r->transform()->SetParent(p->transform());
         p->SetActive(false);
       },
       false, true},
      {"deactivating then reactivating",
       [](Engine&, Recorder* r, TimerHandle) {
         r->gameObject()->SetActive(false);
         r->gameObject()->SetActive(true);
       },
       false, true},
      {"disabling the component only", [](Engine&, Recorder* r, TimerHandle) { r->SetEnabled(false); }, true, true,
       true},
      {"destroying the component", [](Engine& e, Recorder* r, TimerHandle) { e.DestroyImmediate(r); }, false, false},
      {"destroying the object (deferred)", [](Engine& e, Recorder* r, TimerHandle) { e.Destroy(r->gameObject()); },
       false, false},
      {"StopWait", [](Engine&, Recorder* r, TimerHandle h) { EXPECT_TRUE(r->StopWait(h)); }, false, true, true},
      {"StopAllWaits", [](Engine&, Recorder* r, TimerHandle) { r->StopAllWaits(); }, false, true},
      {"CancelInvoke()", [](Engine&, Recorder* r, TimerHandle) { r->CancelInvoke(); }, true, false, true},
      {"CancelInvoke(name)", [](Engine&, Recorder* r, TimerHandle) { r->CancelInvoke("call"); }, true, false, true},
      {"CancelInvoke(other name)", [](Engine&, Recorder* r, TimerHandle) { r->CancelInvoke("other"); }, true, true,
       true},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each row, since some of the stop actions destroy it.
    Recorder* r = coretest::MakeRecorded(e, "R", nullptr, {}, false);
    e.Frame(0.02f);
    bool waitFired = false, realFired = false, invokeFired = false;
    TimerHandle h = r->StartWait(Wait::Seconds(0.1), [&] { waitFired = true; });
    r->StartWait(Wait::RealSeconds(0.1), [&] { realFired = true; });
    r->Invoke("call", 0.1f, [&] { invokeFired = true; });
    EXPECT_TRUE(r->IsInvoking("call"));
    // All three timers are due after 0.1 s, which is five frames. One frame runs before the stop,
    // so they are interrupted midway, and the ten after it are enough for any survivor to fire.
    e.Frame(0.02f);
    // `r` may point to a destroyed component after this call, so the checks below read only the
    // local flags.
    c.stop(e, r, h);
    e.RunFrames(10, 0.02f);
    EXPECT_EQ(waitFired, c.waitSurvives);
    EXPECT_EQ(realFired, c.realWaitSurvives) << "real-time waits stop the same way";
    EXPECT_EQ(invokeFired, c.invokeSurvives);
    // Clears away the recorder and any parent a row created, keeping the owner. Destroy is
    // deferred, so the objects go in the frame that follows, before the next row starts.
    for (Scene* s : e.scenes())
      for (GameObject* g : s->GetRootGameObjects())
        if (g != owner->gameObject()) e.Destroy(g);
    e.Frame(0.02f);
  }
}

TEST_F(TimersTest, WaitsCannotStartOnInactiveObjects) {
  LogCapture log;
  owner->gameObject()->SetActive(false);
  bool fired = false;
  TimerHandle h = owner->StartWait(Wait::NextFrame(), [&] { fired = true; });
  // The object is active again before any frame runs, which shows that the refused wait was not
  // kept for later.
  owner->gameObject()->SetActive(true);
  e.RunFrames(2, 0.02f);
  EXPECT_FALSE(h);
  EXPECT_FALSE(fired);
  EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(TimersTest, InvokeRepeatingFiresAtItsRateUntilCancelled) {
  int calls = 0;
  // The first call comes after 0.1 s and the rest every 0.2 s, so at 0.1, 0.3 and 0.5 s, which are
  // frames 5, 15 and 25.
  owner->InvokeRepeating("tick", 0.1f, 0.2f, [&] { ++calls; });
  e.RunFrames(4, 0.02f);  // 0.08 s after the call
  EXPECT_EQ(calls, 0);
  e.Frame(0.02f);  // 0.1 s
  EXPECT_EQ(calls, 1);
  e.RunFrames(10, 0.02f);  // 0.3 s
  EXPECT_EQ(calls, 2);
  e.RunFrames(10, 0.02f);  // 0.5 s
  EXPECT_EQ(calls, 3);
  e.clock().timeScale = 0;
  // Thirty frames are 0.6 s of real time, enough for three more calls if real time counted.
  e.RunFrames(30, 0.02f);
  EXPECT_EQ(calls, 3) << "named calls count game time";
  e.clock().timeScale = 1;
  owner->CancelInvoke("tick");
  EXPECT_FALSE(owner->IsInvoking("tick"));
  e.RunFrames(30, 0.02f);
  EXPECT_EQ(calls, 3);
}

TEST_F(TimersTest, CancelInvokeByNameLeavesTheOthers) {
  Lines fired;
  owner->Invoke("a", 0.02f, [&] { fired.push_back("a"); });
  owner->Invoke("b", 0.02f, [&] { fired.push_back("b"); });
  owner->Invoke("a", 0.04f, [&] { fired.push_back("a2"); });
  // Removes both pending calls with this name, the one due at 0.02 s and the one due at 0.04 s.
  // The three frames run below pass both times.
  owner->CancelInvoke("a");
  EXPECT_FALSE(owner->IsInvoking("a"));
  EXPECT_TRUE(owner->IsInvoking("b"));
  e.RunFrames(3, 0.02f);
  EXPECT_EQ(fired, (Lines{"b"}));
}

TEST_F(TimersTest, NamedCallKeepsRunningThroughDeactivation) {
  int calls = 0;
  owner->InvokeRepeating("tick", 0.02f, 0.02f, [&] { ++calls; });
  e.Frame(0.02f);
  owner->gameObject()->SetActive(false);
  e.RunFrames(3, 0.02f);
  // One call from the frame before deactivation and three from the frames after it.
  EXPECT_EQ(calls, 4);
  EXPECT_TRUE(owner->IsInvoking("tick"));
}

TEST_F(TimersTest, CallbackMayDestroyItsOwner) {
  bool after = false;
  // The other two timers are due in the same frame as this one, so the engine has to drop them
  // even though their time has come. `owner` dangles once this callback has run.
  owner->StartWait(Wait::NextFrame(), [&] { e.DestroyImmediate(owner->gameObject()); });
  owner->StartWait(Wait::NextFrame(), [&] { after = true; });
  owner->Invoke("x", 0, [&] { after = true; });
  e.RunFrames(3, 0.02f);
  EXPECT_FALSE(after) << "the owner's other timed work died with it";
}

TEST(TimeTest, GameTimeIsScaledAndClampedRealTimeIsNot) {
  Engine e;
  e.CreateScene("Main");
  // Starting values are recorded so that the checks below compare differences and do not depend on
  // where the clock begins.
  const double t0 = Time::timeAsDouble();
  const double r0 = Time::unscaledTimeAsDouble();
  const long f0 = Time::frameCount();
  Time::SetTimeScale(0.5f);
  e.Frame(0.1f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  Time::SetTimeScale(0);
  e.Frame(0.1f);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  // Only the first frame moved game time, by 0.1 * 0.5 = 0.05 s; the second added nothing.
  EXPECT_NEAR(Time::timeAsDouble() - t0, 0.05, 1e-6) << "time stands still at scale 0";
  Time::SetTimeScale(-3);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "negative scales clamp to 0";
  Time::SetTimeScale(1);
  e.Frame(5.0f);  // a stall
  // The stall is cut to the clock's maximum for game time, while the unscaled delta keeps the full
  // 5 s.
  EXPECT_NEAR(Time::deltaTime(), e.clock().maximumDeltaTime, 1e-6) << "game time counts at most a third of a second";
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f);
  // Real time adds up every frame whatever its scale: 0.1 + 0.1 + 5.0 = 5.2.
  EXPECT_NEAR(Time::unscaledTimeAsDouble() - r0, 5.2, 1e-5);
  EXPECT_EQ(Time::frameCount() - f0, 3);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

}  // namespace
