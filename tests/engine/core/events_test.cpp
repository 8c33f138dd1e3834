// Multicast events whose listeners may belong to components, plus the log and the random source.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.hpp"
#include "engine/core/event.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "recorder.hpp"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

struct EventsTest : ::testing::Test {
  Engine e;
  EventsTest() {
    e.CreateScene("Main");
    // A fixed step this long is never reached by the few short frames run here, so no fixed
    // updates take place.
    e.clock().fixedDeltaTime = 1000.0f;
  }
};

TEST_F(EventsTest, ListenersOfADestroyedOwnerAreSkipped) {
  Event<int> changed;
  Lines heard;
  auto* a = coretest::MakeRecorded(e, "A", nullptr, {}, false);
  auto* b = coretest::MakeRecorded(e, "B", nullptr, {}, false);
  // The second argument ties the listener to an owner. The third listener below has none and stays
  // until it is removed.
  changed.Add([&](int v) { heard.push_back("A" + std::to_string(v)); }, a);
  changed.Add([&](int v) { heard.push_back("B" + std::to_string(v)); }, b);
  changed.Add([&](int v) { heard.push_back("free" + std::to_string(v)); });
  changed.Invoke(1);
  e.Destroy(a->gameObject());
  changed.Invoke(2);
  e.Frame(coretest::kDt);
  changed.Invoke(3);
  EXPECT_EQ(heard, (Lines{"A1", "B1", "free1", "A2", "B2", "free2", "B3", "free3"}))
      << "the owner counts as alive until its deferred destruction; afterwards it hears nothing";
  // The listener of the destroyed owner no longer counts, although nobody removed it.
  EXPECT_EQ(changed.ListenerCount(), 2u);
}

TEST_F(EventsTest, ListenerDestroyingALaterOwnerDuringTheRaiseSilencesIt) {
  Event<> fired;
  Lines heard;
  auto* a = coretest::MakeRecorded(e, "A", nullptr, {}, false);
  auto* b = coretest::MakeRecorded(e, "B", nullptr, {}, false);
  fired.Add(
      [&] {
        heard.push_back("A");
        // Immediate destruction kills B's owner between the two calls of one raise. The owner must
        // therefore be checked right before its listener is called, not once when the raise
        // begins.
        e.DestroyImmediate(b->gameObject());
      },
      a);
  fired.Add([&] { heard.push_back("B"); }, b);
  fired.Invoke();
  EXPECT_EQ(heard, (Lines{"A"}));
}

TEST_F(EventsTest, ChangesDuringARaiseApplyFromTheNextRaise) {
  Event<> ev;
  Lines heard;
  // Declared ahead of the first listener, which captures it by reference; the real id is filled in
  // below, before the event is raised.
  int second = 0;
  int first = ev.Add([&] {
    heard.push_back("first");
    ev.Remove(second);                          // later listener removed: not called this time
    ev.Add([&] { heard.push_back("added"); });  // new listener: waits for the next raise
    ev.Remove(first);                           // removing itself is fine
  });
  second = ev.Add([&] { heard.push_back("second"); });
  // During this raise the first listener drops the second, adds a new one and drops itself, so
  // only "added" is left for the next raise.
  ev.Invoke();
  EXPECT_EQ(heard, (Lines{"first"}));
  heard.clear();
  ev.Invoke();
  EXPECT_EQ(heard, (Lines{"added"}));
  ev.RemoveAll();
  ev.Invoke();
  EXPECT_EQ(heard, (Lines{"added"}));
  EXPECT_EQ(ev.ListenerCount(), 0u);
}

TEST_F(EventsTest, RaiseFromInsideAListenerReachesEveryoneOnce) {
  Event<int> ev;
  Lines heard;
  ev.Add([&](int depth) {
    heard.push_back("x" + std::to_string(depth));
    // The depth check stops the recursion after one level. The inner raise runs to its end before
    // the outer one reaches the second listener, which puts y1 ahead of y0.
    if (depth == 0) ev.Invoke(1);
  });
  ev.Add([&](int depth) { heard.push_back("y" + std::to_string(depth)); });
  ev.Invoke(0);
  EXPECT_EQ(heard, (Lines{"x0", "x1", "y1", "y0"}));
}

TEST(LogTest, CaptureKeepsBracketedTagsVerbatimAndNests) {
  // While captures are nested, a line goes to the innermost one only. The outer capture takes over
  // again when the inner one leaves its scope.
  LogCapture outer;
  Log::Warning("[SOUNDMANAGER] EFFECT NOT FOUND Door");
  {
    LogCapture inner;
    Log::Error("[Sundrel - Ressource Loader] missing");
    EXPECT_TRUE(inner.Contains("[Sundrel - Ressource Loader] missing"));
    EXPECT_EQ(inner.lines().size(), 1u);
    EXPECT_EQ(inner.lines()[0].level, LogLevel::Error);
  }
  Log::Debug("quiet");
  ASSERT_EQ(outer.lines().size(), 2u) << "the inner capture took its line; debug lines are captured too";
  EXPECT_EQ(outer.lines()[0].text, "[SOUNDMANAGER] EFFECT NOT FOUND Door");
  EXPECT_EQ(outer.lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(outer.Count("quiet"), 1);
}

TEST(RandomTest, SeededSourcesRepeatAndRangesKeepTheirBounds) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    // Once a difference is found the || no longer evaluates its right side, so c is not drawn
    // again. a and b are drawn once per pass, which keeps them in step.
    differs = differs || x != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs) << "another seed gives another series";

  std::set<int> seen;
  // Five values are possible, -2 to 2, and with 2000 draws it is practically certain that each
  // turns up. The fixed seed makes the outcome the same on every run.
  for (int i = 0; i < 2000; ++i) {
    int v = a.Range(-2, 3);
    EXPECT_GE(v, -2);
    EXPECT_LT(v, 3) << "integers exclude the maximum";
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(a.Range(7, 7), 7) << "an empty range gives its minimum";
  // A maximum below the minimum is treated like an empty range.
  EXPECT_EQ(a.Range(7, 3), 7);

  // Each starts at the opposite end, so the first draw replaces them. About 20 of the 20000 draws
  // fall within 0.001 of either end, which is why the bounds below can be this tight.
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    float f = a.Range(0.0f, 1.0f);
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f) << "floats include the maximum";
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(a.Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, TheEngineSourceFollowsTheConfiguredSeed) {
  EngineConfig cfg;
  cfg.seed = 7;
  std::vector<int> first, second;
  {
    // The static RangeInt draws from a source that the engine seeds when it is constructed. Each
    // engine lives in its own block, and the second must start the series again, not continue it.
    Engine e(cfg);
    for (int i = 0; i < 10; ++i) first.push_back(Random::RangeInt(0, 100));
  }
  {
    Engine e(cfg);
    for (int i = 0; i < 10; ++i) second.push_back(Random::RangeInt(0, 100));
  }
  EXPECT_EQ(first, second);
}

}  // namespace
