/*
 * Feeds made-up pointer events to pan and tap gestures and checks the state changes they report.
 * Down, Move, Up and Push put events in a queue, and a frame delivers them, so the tests queue
 * first and then step. A recorder listens to stateChanged and copies what the gesture shows at
 * that moment, because a state such as Ended is gone again by the time the step returns. The last
 * test ties listeners to components and reloads the scene under them; its component type has to be
 * registered through RegisterGesturesTestTypes before that scene can load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/pan_gesture.hpp"
#include "engine/input/tap_gesture.hpp"

using namespace engine;

namespace {

// Time passes in steps of 0.05 s, so the tests measure a press in frames: 8 frames are 0.4 s.
constexpr float kDt = 0.05f;

struct Record {
  GestureState state;
  Vec2 delta;
  Vec2 distance;
  Vec2 position;
};

// Logs every reported change of a gesture.
struct Recorder {
  std::vector<Record> events;
  // The lambda keeps a pointer to this recorder, so the recorder has to stay at the same address
  // and outlive the reports of the gesture.
  void Listen(Gesture& g, const Object* owner = nullptr) {
    g.stateChanged.Add(
        [this](Gesture& gg) {
          Record r{gg.state(), {0, 0}, {0, 0}, gg.screenPosition()};
          if (auto* pan = dynamic_cast<PanGesture*>(&gg)) {
            r.delta = pan->deltaPosition();
            r.distance = pan->distanceFromStart();
          }
          events.push_back(r);
        },
        owner);
  }
  int Count(GestureState s) const {
    int n = 0;
    for (auto& e : events) n += e.state == s;
    return n;
  }
};

struct GestureWorld : ::testing::Test {
  Engine engine;
  Input* input = nullptr;
  void SetUp() override {
    engine.CreateScene("Main");
    input = &Input::Install(engine);
  }
  void Step(int frames = 1) { engine.RunFrames(frames, kDt); }
  std::shared_ptr<PanGesture> AddPan(float threshold, Recorder& rec) {
    auto pan = std::make_shared<PanGesture>();
    pan->movementThreshold = threshold;
    rec.Listen(*pan);
    input->Add(pan);
    return pan;
  }
  std::shared_ptr<TapGesture> AddTap(Recorder& rec, bool simultaneous = false) {
    auto tap = std::make_shared<TapGesture>();
    tap->recognizeSimultaneously = simultaneous;
    rec.Listen(*tap);
    input->Add(tap);
    return tap;
  }
};

}  // namespace

TEST_F(GestureWorld, PanWaitsForThresholdThenBeginsExecutesAndEnds) {
  Recorder rec;
  auto pan = AddPan(20, rec);
  input->Down(1, {100, 100});
  Step();
  input->Move(1, {110, 100});
  Step();
  EXPECT_TRUE(rec.events.empty()) << "10 px is inside the 20 px threshold";
  EXPECT_EQ(pan->state(), GestureState::Possible);

  input->Move(1, {130, 100});
  Step();
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0].state, GestureState::Began);
  // The delta counts from the last position, 110 to 130, while the distance counts from the press
  // at 100 and so includes the 10 px spent inside the threshold.
  EXPECT_EQ(rec.events[0].delta, Vec2(20, 0)) << "Began carries the move that crossed the threshold";
  EXPECT_EQ(rec.events[0].distance, Vec2(30, 0));

  input->Move(1, {130, 150});
  Step();
  input->Move(1, {120, 140});
  Step();
  ASSERT_EQ(rec.events.size(), 3u);
  EXPECT_EQ(rec.events[1].state, GestureState::Executing);
  EXPECT_EQ(rec.events[1].delta, Vec2(0, 50));
  EXPECT_EQ(rec.events[1].distance, Vec2(30, 50));
  EXPECT_EQ(rec.events[2].delta, Vec2(-10, -10));
  EXPECT_EQ(rec.events[2].distance, Vec2(20, 40));
  EXPECT_EQ(rec.events[2].position, Vec2(120, 140));

  input->Up(1, {120, 140});
  Step();
  ASSERT_EQ(rec.events.size(), 4u);
  EXPECT_EQ(rec.events[3].state, GestureState::Ended);
  EXPECT_EQ(rec.events[3].delta, Vec2(0, 0));
  EXPECT_EQ(pan->state(), GestureState::Idle) << "ready for the next drag";
}

TEST_F(GestureWorld, PanWithZeroThresholdBeginsAtFirstMovementAndEveryMoveExecutes) {
  Recorder rec;
  AddPan(0, rec);
  input->Down(3, {500, 500});
  Step();
  EXPECT_TRUE(rec.events.empty()) << "a press alone is not a drag";
  input->Move(3, {501, 500});
  input->Move(3, {503, 500});  // two moves in one frame: two updates
  input->Up(3, {503, 500});
  Step();
  ASSERT_EQ(rec.events.size(), 3u);
  EXPECT_EQ(rec.events[0].state, GestureState::Began);
  EXPECT_EQ(rec.events[0].delta, Vec2(1, 0));
  EXPECT_EQ(rec.events[1].state, GestureState::Executing);
  EXPECT_EQ(rec.events[1].delta, Vec2(2, 0));
  EXPECT_EQ(rec.events[2].state, GestureState::Ended);
}

TEST_F(GestureWorld, PanStaysContinuousWhenASecondFingerJoinsAndLeaves) {
  Recorder rec;
  AddPan(0, rec);
  input->Down(1, {100, 100});
  input->Move(1, {110, 100});
  Step();
  // The centre of the fingers jumps here from (110, 100) to (205, 200). A pan that took this as
  // movement would report a delta of (95, 100) although nothing was dragged.
  input->Down(2, {300, 300});  // focus jumps to the centre, the drag must not
  Step();
  input->Move(2, {310, 300});
  Step();
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[1].delta, Vec2(5, 0)) << "one of two fingers moving 10 px moves the centre 5 px";
  EXPECT_EQ(rec.events[1].distance, Vec2(15, 0));
  input->Up(2, {310, 300});
  Step();
  input->Move(1, {120, 100});
  Step();
  ASSERT_EQ(rec.events.size(), 3u);
  // 10 from the first move, 5 from the shared one and 10 from the last. Lifting finger 2 moves the
  // centre back from (210, 200) to (110, 100), and that jump is left out as well.
  EXPECT_EQ(rec.events[2].distance, Vec2(25, 0));
  EXPECT_EQ(rec.Count(GestureState::Ended), 0) << "the drag ends with its last finger only";
}

TEST_F(GestureWorld, TapSucceedsOnlyWithinTimeAndMovementLimits) {
  struct Case {
    const char* name;
    float dpi;
    int holdFrames;  // frames between the press frame and the release frame
    float move;      // pixels moved before the release
    bool recognized;
  };
  // The release comes holdFrames + 1 frames after the press, so 7 gives 0.4 s and 8 gives 0.45 s.
  // The movement limit is a length in inches: 0.3 in is 48 px at 160 dpi, which lets 40 pass and
  // stops 60, and 120 px at 400 dpi, which lets 60 pass and stops 130.
  const Case cases[] = {
      {"quick tap", 160, 2, 0, true},
      {"at the time limit", 160, 7, 0, true},  // released 8 frames (0.4 s) after the press
      {"held too long", 160, 8, 0, false},     // 0.45 s
      {"small wobble", 160, 1, 40, true},      // default limit 0.3 in = 48 px at 160 dpi
      {"moved too far", 160, 1, 60, false},
      {"same move on a denser screen", 400, 1, 60, true},  // 120 px at 400 dpi
      {"long move on a dense screen", 400, 1, 130, false},
  };
  for (const Case& c : cases) {
    Engine e;
    e.CreateScene("Main");
    Input& in = Input::Install(e);
    in.SetDpi(c.dpi);
    Recorder rec;
    auto tap = std::make_shared<TapGesture>();
    rec.Listen(*tap);
    in.Add(tap);
    in.Down(1, {200, 200});
    e.Frame(kDt);
    if (c.move > 0) in.Move(1, {200 + c.move, 200});
    e.RunFrames(c.holdFrames, kDt);
    in.Up(1, {200 + c.move, 200});
    e.Frame(kDt);
    EXPECT_EQ(rec.Count(GestureState::Ended), c.recognized ? 1 : 0) << c.name;
    EXPECT_EQ(rec.Count(GestureState::Failed), c.recognized ? 0 : 1) << c.name;
    if (c.recognized) {
      EXPECT_EQ(rec.events.back().position, Vec2(200 + c.move, 200)) << c.name;
    }
  }
}

TEST_F(GestureWorld, LongPressFailsTheTapWhileTheFingerIsStillDown) {
  Recorder rec;
  AddTap(rec);
  input->Down(1, {10, 10});
  Step(12);  // 0.6 s
  // Failed is reported once, though the finger stays down for further frames after the limit is
  // passed, and the later release adds no Ended.
  EXPECT_EQ(rec.Count(GestureState::Failed), 1);
  input->Up(1, {10, 10});
  Step();
  EXPECT_EQ(rec.Count(GestureState::Ended), 0);
  // The next tap is judged afresh.
  input->Down(1, {10, 10});
  Step();
  input->Up(1, {10, 10});
  Step();
  EXPECT_EQ(rec.Count(GestureState::Ended), 1);
}

TEST_F(GestureWorld, TapIsRecognizedAlongsideThePanOfTheSameFingerOnlyWhenSimultaneous) {
  for (bool simultaneous : {true, false}) {
    Engine e;
    e.CreateScene("Main");
    Input& in = Input::Install(e);
    Recorder panRec, tapRec;
    auto pan = std::make_shared<PanGesture>();
    panRec.Listen(*pan);
    in.Add(pan);
    auto tap = std::make_shared<TapGesture>();
    tap->recognizeSimultaneously = simultaneous;
    tapRec.Listen(*tap);
    in.Add(tap);

    in.Down(1, {400, 400});
    e.Frame(kDt);
    // Moves so little that the tap would accept it by itself, as the simultaneous pass shows; in
    // the other pass it is the pan's start that fails the tap.
    in.Move(1, {405, 402});  // a jitter: the pan (threshold 0) begins
    e.Frame(kDt);
    in.Up(1, {405, 402});
    e.Frame(kDt);
    EXPECT_EQ(panRec.Count(GestureState::Began), 1) << simultaneous;
    EXPECT_EQ(panRec.Count(GestureState::Ended), 1) << simultaneous;
    EXPECT_EQ(tapRec.Count(GestureState::Ended), simultaneous ? 1 : 0) << simultaneous;
    EXPECT_EQ(tapRec.Count(GestureState::Failed), simultaneous ? 0 : 1) << simultaneous;
  }
}

TEST_F(GestureWorld, FriendlyGesturesRunTogetherAndOthersCannotBeginOverAnActiveOne) {
  Recorder a, b, c;
  auto first = AddPan(0, a);
  auto friendOfFirst = AddPan(0, b);
  auto stranger = AddPan(10, c);
  // The friendship is declared on one side only, and that is enough for both pans to begin on the
  // same move.
  first->AddFriendlyGesture(friendOfFirst.get());
  input->Down(1, {0, 0});
  Step();
  input->Move(1, {5, 0});
  Step();
  input->Move(1, {30, 0});  // the stranger's threshold is crossed now, but `first` already runs
  Step();
  EXPECT_EQ(a.Count(GestureState::Began), 1);
  EXPECT_EQ(b.Count(GestureState::Began), 1);
  EXPECT_EQ(c.Count(GestureState::Began), 0);
  // A gesture that is kept from beginning doesn't wait for the other to finish; it fails.
  EXPECT_EQ(c.Count(GestureState::Failed), 1);
}

TEST_F(GestureWorld, RemovingOrDisablingAnActivePanCancelsIt) {
  Recorder rec;
  auto pan = AddPan(0, rec);
  input->Down(1, {0, 0});
  input->Move(1, {10, 0});
  Step();
  pan->enabled = false;
  input->Move(1, {20, 0});
  Step();
  EXPECT_EQ(rec.Count(GestureState::Cancelled), 1);
  EXPECT_EQ(rec.Count(GestureState::Executing), 0);
  pan->enabled = true;
  input->Up(1, {20, 0});
  Step();
  EXPECT_EQ(rec.Count(GestureState::Ended), 0) << "a finger seen before re-enabling is not followed";

  input->Down(2, {0, 0});
  input->Move(2, {10, 0});
  Step();
  // Remove cancels on the spot, so the count is checked with no step in between. The test's own
  // shared_ptr keeps the pan alive through the call.
  input->Remove(pan.get());
  EXPECT_EQ(rec.Count(GestureState::Cancelled), 2);
  input->Move(2, {30, 0});
  Step();
  EXPECT_EQ(rec.Count(GestureState::Executing), 0);
}

TEST_F(GestureWorld, CancelledPointerCancelsThePanAndFailsTheTap) {
  Recorder panRec, tapRec;
  AddPan(0, panRec);
  // Made simultaneous so that the pan beginning doesn't fail it first; the one failure counted
  // below then comes from the cancelled pointer.
  AddTap(tapRec, true);
  input->Down(1, {0, 0});
  input->Move(1, {3, 0});
  Step();
  input->Push({PointerPhase::Cancel, 1, {3, 0}});
  Step();
  EXPECT_EQ(panRec.Count(GestureState::Cancelled), 1);
  EXPECT_EQ(tapRec.Count(GestureState::Failed), 1);
  EXPECT_TRUE(input->pointers().empty());
}

TEST_F(GestureWorld, EventsWaitForTheNextFrameAndUnknownPointersAreIgnored) {
  Recorder rec;
  AddTap(rec);
  input->Up(7, {1, 1});  // never pressed
  input->Move(7, {2, 2});
  input->Down(1, {5, 5});
  // Queueing doesn't check the pointer id. The two events of the unknown pointer 7 are counted
  // here and dropped on delivery.
  EXPECT_EQ(input->queuedCount(), 3u);
  EXPECT_TRUE(input->pointers().empty()) << "nothing is delivered before the frame";
  Step();
  ASSERT_EQ(input->pointers().size(), 1u);
  EXPECT_EQ(input->pointers()[0].id, 1);
  // The press is stamped with the time of the frame that delivers it, not of the call to Down.
  EXPECT_EQ(input->pointers()[0].pressTime, engine.clock().unscaledTime);
  input->Up(1, {5, 5});
  Step();
  EXPECT_EQ(rec.Count(GestureState::Ended), 1);
}

// ---- gestures and scenes ----

namespace {

// Owns listeners on a gesture kept by the input system.
class GestureListener final : public Component {
 public:
  int calls = 0;
  void Listen(Gesture& g) {
    // Passing `this` as the owner is what lets the event drop the listener once the component is
    // gone; without it the lambda would run on a destroyed object.
    g.stateChanged.Add([this](Gesture& gg) { calls += gg.state() == GestureState::Ended; }, this);
  }
};

// The object's address and the seed of the test run go into the folder name to keep runs apart;
// the folder goes away with this object.
struct TempResources {
  std::filesystem::path dir;
  TempResources() {
    dir = std::filesystem::temp_directory_path() /
          ("peekaboo_input_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" +
           std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir / "Scenes");
  }
  ~TempResources() { std::filesystem::remove_all(dir); }
  void Write(const std::string& rel, const std::string& text) const { std::ofstream(dir / rel) << text; }
};

}  // namespace

TEST(GestureScenes, GesturesSurviveSceneLoadsAndSkipListenersWhoseOwnerWasUnloaded) {
  TempResources res;
  const std::string scene =
      R"({"objects": [{"name": "Listener", "components": [{"type": "GestureListenerForTests"}]}]})";
  res.Write("Scenes/LevelA.json", scene);
  res.Write("Scenes/LevelB.json", scene);
  EngineConfig cfg;
  cfg.resourcesDir = res.dir.string();
  Engine e(cfg);
  engine::AssetsSystem::Install(e);
  Input::Install(e);
  ASSERT_NE(e.LoadScene("LevelA"), nullptr);
  Input& in = Input::Install(e);

  // A persistent owner (kept across loads) and one that lives in the level scene.
  GameObject* keeper = e.CreateObject("Keeper");
  e.DontDestroyOnLoad(keeper);
  auto* persistent = keeper->AddComponent<GestureListener>();
  // Belongs to the LevelA scene, so this pointer must not be used after LevelB has loaded.
  auto* inLevel = e.Find("Listener")->GetComponent<GestureListener>();
  ASSERT_NE(inLevel, nullptr);

  auto tap = std::make_shared<TapGesture>();
  persistent->Listen(*tap);
  inLevel->Listen(*tap);
  in.Add(tap);
  auto tapOnce = [&] {
    in.Down(1, {50, 50});
    e.Frame(kDt);
    in.Up(1, {50, 50});
    e.Frame(kDt);
  };
  tapOnce();
  EXPECT_EQ(persistent->calls, 1);
  EXPECT_EQ(inLevel->calls, 1);

  ASSERT_NE(e.LoadScene("LevelB"), nullptr);
  e.Frame(kDt);
  ASSERT_EQ(in.gestures().size(), 1u) << "the gesture system keeps its gestures";
  tapOnce();
  EXPECT_EQ(persistent->calls, 2);
  // LevelB brings its own Listener, but nothing connected that one to the tap, so the persistent
  // listener is the one left.
  EXPECT_EQ(tap->stateChanged.ListenerCount(), 1u) << "the unloaded owner's listener is dropped";
}

// The types this file's scenes and controllers name; called by the test program's main.
void RegisterGesturesTestTypes() {
  // The name has to match the type string in the scene text of the test above.
  engine::ComponentRegistry::Register<GestureListener>("GestureListenerForTests");
}
