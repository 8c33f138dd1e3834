/*
 * Drives an Animator by hand and checks its state machine, poses, events and error reports against
 * values worked out beforehand. AnimatorTest builds Kid with Body and Head below it and gives it
 * kController; tests set parameters, step time and compare, while EventRecorder and RecordStates
 * report what happened. The fixture's default step is 0.125 s, exact in binary, so clip times add
 * up without drift. A step that takes a transition leaves the new state at clip time 0; its clock
 * starts with the next step. State behaviours are created by name, so RegisterAnimatorTestTypes
 * must run before the controllers are parsed.
 */
#include "engine/anim/animator.hpp"

#include <gtest/gtest.h>

#include "anim_fixture.hpp"
#include "engine/anim/state_machine_behaviour.hpp"
#include "engine/assets/assets_system.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

using namespace engine;
using anim_test::ExpectAngles;
using anim_test::ExpectVec;

namespace {

/// Sets an int parameter back when its state is left (the pattern game code uses).
struct ResetParamForTest : StateMachineBehaviour {
  std::string paramName;
  int resetValue = 0;
  // These names are the keys a controller's "fields" object uses; the Crouch state sets both
  // members through them.
  static void Reflect(BehaviourBuilder<ResetParamForTest>& b) {
    b.Field("paramName", &ResetParamForTest::paramName).Field("resetValue", &ResetParamForTest::resetValue);
  }
  // The reset has to happen on the way out: with Hide still 1, Idle would go straight back to
  // Crouch.
  void OnStateExit(Animator& a, const AnimatorStateInfo&) override { a.SetInteger(paramName, resetValue); }
};

// The controller creates its RecordStates from JSON, so a test cannot hand them a list; they reach
// it through this pointer. While it is null they record nothing.
std::vector<std::string>* g_calls = nullptr;

/// Writes "enter X" / "exit X" into g_calls.
struct RecordStates : StateMachineBehaviour {
  void OnStateEnter(Animator&, const AnimatorStateInfo& s) override {
    if (g_calls) g_calls->push_back("enter " + *s.name);
  }
  void OnStateExit(Animator&, const AnimatorStateInfo& s) override {
    if (g_calls) g_calls->push_back("exit " + *s.name);
  }
};

/// Records the animation events it receives with the game time they came at.
struct EventRecorder : Component {
  std::vector<std::pair<std::string, float>> received;
  // Returning false says that this component did not take the event, which is what brings out the
  // animator's warning. The time stored is the frame's, not the event's own: one at clip time 0 is
  // recorded at 0.125 by the first step.
  bool OnAnimationEvent(const std::string& method) override {
    if (method == "unheard") return false;
    received.emplace_back(method, Time::time());
    return true;
  }
};

// Two-second looping idle bob of "Body", a walk, a one-shot wave, a found state.
const char* kController = R"({
  "parameters": [
    {"name": "Walk", "type": "Bool"},
    {"name": "Found", "type": "Trigger"},
    {"name": "Hide", "type": "Int", "default": 0},
    {"name": "Pace", "type": "Float", "default": 1},
    {"name": "Expression", "type": "Int", "default": 2}
  ],
  "clips": {
    "Idle": {"loop": true, "length": 1,
             "curves": [{"path": "Body", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}],
             "events": [{"time": 0, "function": "idleStart"}, {"time": 0.5, "function": "idleHalf"},
                        {"time": 1, "function": "idleEnd"}]},
    "Face": {"loop": true, "length": 1,
             "curves": [{"path": "Body/Head", "property": "scale", "keys": [[0, [1, 1, 1]], [1, [2, 2, 2]]]}]},
    "Walk": {"loop": true, "length": 1,
             "curves": [{"path": "Body", "property": "position", "keys": [[0, [0, 0, 1]], [1, [0, 0, 3]]]},
                        {"path": "Body/Head", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 360, 0]]]}],
             "events": [{"time": 0.25, "function": "footStep"}, {"time": 0.75, "function": "footStep"},
                        {"time": 0.5, "function": "unheard"}]},
    "Wave": {"loop": false,
             "curves": [{"path": "Body", "property": "position", "keys": [[0, [1, 0, 0]], [0.5, [2, 0, 0]]]}]},
    "Crouch": {"loop": false,
               "curves": [{"path": "Body", "property": "position", "keys": [[0, [0, -1, 0]]]}]}
  },
  "layers": [{
    "name": "Base", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clips": ["Idle", "Face"], "behaviours": [{"type": "RecordStates"}],
       "transitions": [{"to": "Walk", "conditions": [{"parameter": "Walk", "mode": "If"}]},
                       {"to": "Crouch", "conditions": [{"parameter": "Hide", "mode": "Equals", "threshold": 1}]}]},
      {"name": "Walk", "clip": "Walk", "speedParameter": "Pace", "behaviours": [{"type": "RecordStates"}],
       "transitions": [{"to": "Idle", "conditions": [{"parameter": "Walk", "mode": "IfNot"}]},
                       {"to": "Wave", "conditions": [{"parameter": "Found", "mode": "If"}]}]},
      {"name": "Wave", "clip": "Wave", "behaviours": [{"type": "RecordStates"}],
       "transitions": [{"to": "Exit", "exitTime": 1},
                       {"to": "Idle", "conditions": [{"parameter": "Found", "mode": "If"}]}]},
      {"name": "Crouch", "clip": "Crouch",
       "behaviours": [{"type": "ResetParamForTest", "fields": {"paramName": "Hide", "resetValue": 0}}],
       "transitions": [{"to": "Idle", "exitTime": 0.5}]},
      {"name": "Found", "behaviours": [{"type": "RecordStates"}]}
    ],
    "anyState": [{"to": "Found", "conditions": [{"parameter": "Found", "mode": "If"},
                                                {"parameter": "Hide", "mode": "Greater", "threshold": 1}]}]
  }]
})";

// A failed parse marks the test as failed and shows the parser's message, but does not stop it:
// the null result goes back to the caller.
std::shared_ptr<const AnimatorController> ParseOrDie(const std::string& text) {
  std::string error;
  auto c = AnimatorController::Parse(text, "test controller", &error);
  EXPECT_TRUE(c) << error;
  return c;
}

class AnimatorTest : public anim_test::EngineFixture {
 protected:
  // The parts and the body's pose are in place before the controller is set, so the paths "Body"
  // and "Body/Head" can be found and {5, 5, 5} can be taken as the bound pose.
  void SetUp() override {
    EngineFixture::SetUp();
    g_calls = &calls;
    kid = Make("Kid");
    body = Make("Body", kid->transform());
    head = Make("Head", body->transform());
    body->transform()->SetLocalPosition({5, 5, 5});  // the bound pose that Rebind restores
    recorder = kid->AddComponent<EventRecorder>();
    animator = kid->AddComponent<Animator>();
    animator->SetController(ParseOrDie(kController));
  }
  // `calls` is destroyed before the base fixture's engine, so the pointer must be cleared here; a
  // state left during the engine's teardown would otherwise write to a dead vector.
  void TearDown() override { g_calls = nullptr; }
  Vec3 BodyPos() const { return body->transform()->localPosition(); }

  std::vector<std::string> calls;
  GameObject* kid = nullptr;
  GameObject* body = nullptr;
  GameObject* head = nullptr;
  EventRecorder* recorder = nullptr;
  Animator* animator = nullptr;
};

// Body's y runs from 0 to 1 and Head's scale from 1 to 2 over one second, so 0.25 s gives 0.25 and
// 1.25. Both clips of the state play together. Ten steps make 1.25 s, which wraps round to the
// same pose.
TEST_F(AnimatorTest, DefaultStatePlaysItsClipsFromTheFirstStep) {
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle") << "the default state is current before any step";
  EXPECT_EQ(animator->GetCurrentClipCount(0), 2);
  // The default from the controller is readable before a step has run.
  EXPECT_EQ(animator->GetInteger("Expression"), 2);
  Step(2);  // 0.25 s
  ExpectVec(BodyPos(), {0, 0.25f, 0}, 1e-5f, "idle bob");
  ExpectVec(head->transform()->localScale(), {1.25f, 1.25f, 1.25f}, 1e-5f, "second clip of the state");
  EXPECT_EQ(calls, (std::vector<std::string>{"enter Idle"}));
  Step(8);  // 1.25 s: looped
  ExpectVec(BodyPos(), {0, 0.25f, 0}, 1e-4f, "looped");
}

TEST_F(AnimatorTest, BoolTransitionsGoBothWaysAndCallEnterAndExit) {
  Step(1);
  animator->SetBool("Walk", true);
  // This step enters Walk without advancing it, so the two steps that follow make exactly 0.25 s:
  // z runs from 1 to 3, which gives 1 + 2 x 0.25 = 1.5.
  Step(1);
  EXPECT_TRUE(animator->IsInState("Walk"));
  EXPECT_EQ(animator->GetCurrentClipCount(), 1);
  Step(2);  // 0.25 s into the walk
  ExpectVec(BodyPos(), {0, 0, 1.5f}, 1e-4f, "walk pose");
  // The keys 0 and 360 are blended as plain numbers, so a quarter of the clip gives 90. Taking the
  // shortest way between the two angles would not turn the head at all.
  ExpectAngles(head->transform()->localEulerAngles(), {0, 90, 0}, 0.05f, "head spins past 180 over the clip");
  animator->SetBool("Walk", false);
  Step(1);
  EXPECT_TRUE(animator->IsInState("Idle"));
  // The old state's exit comes before the new state's enter, and the default state gets an enter
  // with no exit before it.
  EXPECT_EQ(calls, (std::vector<std::string>{"enter Idle", "exit Idle", "enter Walk", "exit Walk", "enter Idle"}));
  // Channels the idle does not animate go back to their bound values.
  Step(1);
  ExpectAngles(head->transform()->localEulerAngles(), {0, 0, 0}, 0.05f, "head back to its bound rotation");
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilOneTransitionConsumesIt) {
  Step(1);
  animator->SetTrigger("Found");  // nothing in Idle uses it (the any-state one also needs Hide > 1)
  Step(4);
  EXPECT_TRUE(animator->GetBool("Found")) << "still waiting for a transition";
  EXPECT_TRUE(animator->IsInState("Idle"));
  animator->SetBool("Walk", true);
  // Idle -> Walk does not test Found, so the trigger is still set on arrival. One step takes one
  // transition here, which is why Wave needs another step.
  Step(1);
  EXPECT_TRUE(animator->IsInState("Walk"));
  Step(1);
  EXPECT_TRUE(animator->IsInState("Wave")) << "the walk takes the waiting trigger";
  EXPECT_FALSE(animator->GetBool("Found")) << "consumed by the transition that used it";
  // The wave is now 0.125 s into its 0.5 s, so its exit time cannot end it; a trigger that was
  // still set would.
  Step(1);
  EXPECT_TRUE(animator->IsInState("Wave")) << "Wave -> Idle on the same trigger does not fire: it was consumed";
  animator->ResetTrigger("Found");
  EXPECT_FALSE(animator->GetBool("Found"));
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheEndOfTheClipThenGoesToTheDefaultState) {
  // Play makes Wave current at once, with no step spent on entering it, so all three steps count:
  // x is 1 + 0.375 / 0.5 = 1.75 and the normalized time 0.75.
  animator->Play("Wave");
  Step(3);  // 0.375 s of a 0.5 s clip
  EXPECT_TRUE(animator->IsInState("Wave"));
  ExpectVec(BodyPos(), {1.75f, 0, 0}, 1e-4f, "wave pose");
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(), 0.75f, 1e-5f);
  // "Exit" is not among the layer's states; as a target it stands for the layer's default state,
  // here Idle.
  Step(1);  // 0.5 s: exit time 1 reached
  EXPECT_TRUE(animator->IsInState("Idle")) << "Exit leads back to the default state";

  // Below 1 the exit time is a point in every loop: the crouch leaves half way.
  animator->SetInteger("Hide", 1);
  // Entering takes this step, so Crouch's clock is at 0 after it. Three more steps make 0.375,
  // short of the exit time 0.5, and the fourth reaches it.
  Step(1);
  EXPECT_TRUE(animator->IsInState("Crouch"));
  Step(3);  // 0.375 s: Crouch has no length of its own (one key), so its loop is a second
  EXPECT_TRUE(animator->IsInState("Crouch"));
  Step(1);
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, StateBehaviourExitResetsAnInt) {
  animator->SetInteger("Hide", 1);
  // Transitions are tested in the very first step, so the animator goes from its default state to
  // Crouch without a step of Idle in between.
  Step(1);
  EXPECT_TRUE(animator->IsInState("Crouch"));
  EXPECT_EQ(animator->GetInteger("Hide"), 1);
  Step(4);  // half a second: back to idle
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_EQ(animator->GetInteger("Hide"), 0) << "reset when the state was left";
  // Idle -> Crouch needs one step, so four are ample to show a Hide that was not reset.
  Step(4);
  EXPECT_TRUE(animator->IsInState("Idle")) << "so it does not crouch again";
  // Idle is current here, yet the behaviour belongs to Crouch: the lookup is not limited to the
  // current state.
  EXPECT_NE(animator->GetBehaviour<ResetParamForTest>(), nullptr);
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateButNotTheirOwn) {
  animator->SetBool("Walk", true);
  Step(2);
  EXPECT_TRUE(animator->IsInState("Walk"));
  animator->SetInteger("Hide", 2);
  animator->SetTrigger("Found");
  // Two transitions are ready: Walk -> Wave on Found, and the any-state one on Found with Hide at
  // 2, above its threshold of 1. Ending in Found rather than Wave shows which is tried first.
  Step(1);
  EXPECT_TRUE(animator->IsInState("Found")) << "any-state transitions come before the state's own";
  // Emptied so that a re-entry would show up. Hide is still 2 and the trigger is set again, so the
  // any-state conditions hold; the state being its own target is all that keeps the transition
  // from firing.
  calls.clear();
  animator->SetTrigger("Found");
  Step(2);
  EXPECT_TRUE(animator->IsInState("Found"));
  EXPECT_TRUE(calls.empty()) << "no re-entry into the state it leads to";
  EXPECT_TRUE(animator->GetBool("Found")) << "an untaken transition leaves the trigger set";
}

TEST_F(AnimatorTest, ClipEventsCallTheObjectsComponentsAtTheirTimes) {
  LogCapture log;
  Step(8);  // one second of idle: events at 0 and 0.5, then the loop's end and the next start
  animator->SetBool("Walk", true);
  Step(1);   // t = 1.125: enters Walk (its clock starts at the next step)
  // Walk was entered at 1.125, so its footsteps fall at 1.125 + 0.25 = 1.375 and 1.125 + 0.75 =
  // 1.875, then one second later again.
  Step(16);  // two seconds of walk: footSteps at 0.25 and 0.75 of every loop
  // The times can be compared for equality because they are multiples of 0.125. At 1.0 one frame
  // carries two events, the end of the old loop before the start of the new one.
  std::vector<std::pair<std::string, float>> expected = {
      {"idleStart", 0.125f}, {"idleHalf", 0.5f},   {"idleEnd", 1.0f},    {"idleStart", 1.0f},
      {"footStep", 1.375f},  {"footStep", 1.875f}, {"footStep", 2.375f}, {"footStep", 2.875f}};
  EXPECT_EQ(recorder->received, expected);
  // The event is reached twice, at 1.625 and 2.625, but the warning is logged for the first only.
  EXPECT_EQ(log.Count("no component handles animation event \"unheard\""), 1) << "warned once";
}

TEST_F(AnimatorTest, SpeedScalesTimeAndZeroFreezesTheClip) {
  animator->SetBool("Walk", true);
  Step(2);  // in Walk, 0.125 s into it
  const Vec3 before = BodyPos();
  const size_t events = recorder->received.size();
  animator->speed = 0;
  // Eight steps would be a full loop and bring the walk back to the same pose, so the event count
  // is checked too: a clip that kept running would have added footsteps.
  Step(8);
  ExpectVec(BodyPos(), before, 1e-6f, "frozen");
  EXPECT_EQ(recorder->received.size(), events) << "no events while frozen";
  animator->speed = 1;
  animator->SetFloat("Pace", 2);  // the state's speed parameter
  // The animator's speed and the state's Pace multiply, 1 x 2, so clip time goes from 0.125 to
  // 0.375 s and z is 1 + 2 x 0.375 = 1.75.
  Step(1);
  ExpectVec(BodyPos(), {0, 0, 1.75f}, 1e-4f, "0.125 + 2 x 0.125 s into the walk");
  // Game time at time scale 0 stops it too, unless the animator runs on real time.
  Time::SetTimeScale(0);
  const Vec3 held = BodyPos();
  Step(2);
  ExpectVec(BodyPos(), held, 1e-6f, "time scale 0");
  // The time scale is still 0, so a changed pose can only come from the animator counting real
  // time.
  animator->unscaledTime = true;
  Step(1);
  EXPECT_NE(BodyPos(), held);
}

TEST_F(AnimatorTest, RebindRestoresDefaultsAndFindsReplacedParts) {
  animator->SetBool("Walk", true);
  animator->SetInteger("Expression", 7);
  Step(3);
  ASSERT_TRUE(animator->IsInState("Walk"));
  // The head is replaced by a new model of the same name (changing skins).
  engine->DestroyImmediate(head);
  auto* newHead = Make("Head", body->transform());
  newHead->transform()->SetLocalScale({3, 3, 3});
  // Rebind works at once: state, parameters and pose are checked before another step. It also
  // looks the paths up again, which is how the clips find the new head, and takes that head's
  // scale of 3 as its bound value.
  animator->Rebind();
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_FALSE(animator->GetBool("Walk"));
  EXPECT_EQ(animator->GetInteger("Expression"), 2);
  ExpectVec(BodyPos(), {5, 5, 5}, 1e-6f, "bound pose put back");
  Step(2);
  ExpectVec(newHead->transform()->localScale(), {1.25f, 1.25f, 1.25f}, 1e-5f, "the new head is animated");
  animator->SetBool("Walk", true);
  Step(1);
  // Walk has no scale curve, so the step that enters it puts the scale back to the bound value.
  // Getting 3 rather than 1 shows that the value came from the new head, not the old one.
  ExpectVec(newHead->transform()->localScale(), {3, 3, 3}, 1e-5f, "and its own pose is its default");
}

TEST_F(AnimatorTest, UnknownParametersAndWrongKindsWarnAndChangeNothing) {
  LogCapture log;
  // An unknown name, then two setters of the wrong kind, then a read of an unknown name, which
  // gives 0. Walk and Pace must keep their defaults, false and 1.
  animator->SetBool("Nope", true);
  animator->SetTrigger("Walk");
  animator->SetInteger("Pace", 3);
  EXPECT_EQ(animator->GetInteger("Missing"), 0);
  EXPECT_TRUE(log.Contains("no parameter \"Nope\""));
  EXPECT_TRUE(log.Contains("no parameter \"Missing\""));
  EXPECT_TRUE(log.Contains("\"Walk\" is of kind Bool, not Trigger"));
  EXPECT_TRUE(log.Contains("\"Pace\" is of kind Float, not Int"));
  EXPECT_FALSE(animator->GetBool("Walk"));
  EXPECT_EQ(animator->GetFloat("Pace"), 1);
  // Misuse is reported as a warning, and the animator goes on stepping afterwards.
  for (auto& l : log.lines()) EXPECT_EQ(l.level, LogLevel::Warning) << l.text;
  Step(2);
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, CrossfadeBlendsTheTwoPoses) {
  Step(1);  // idle, body at y = 0.125
  animator->CrossFade("Wave", 0.5f);
  EXPECT_TRUE(animator->IsInTransition());
  // Both states run during the fade. After 0.25 of 0.5 s the weight is one half, so x is 1.5 / 2 =
  // 0.75 and y is 0.375 / 2 = 0.1875.
  Step(2);  // idle at 0.375 (y), wave at 0.25 (x = 1.5), half way through the fade
  ExpectVec(BodyPos(), {0.75f, 0.1875f, 0}, 1e-4f, "blend");
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle") << "the source stays current during the fade";
  // The fade ends here, and Wave has by now played its whole 0.5 s. Its exit time still does not
  // fire in the step that ends the fade, so Wave is current.
  Step(2);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_TRUE(animator->IsInState("Wave"));
}

TEST_F(AnimatorTest, DisabledAnimatorsDoNotStep) {
  Step(1);
  animator->SetEnabled(false);
  const Vec3 held = BodyPos();
  // If the clip ran on while disabled, the body would be at 0.75 after the last step instead of
  // 0.25.
  Step(4);
  ExpectVec(BodyPos(), held, 1e-6f);
  animator->SetEnabled(true);
  Step(1);
  ExpectVec(BodyPos(), {0, 0.25f, 0}, 1e-5f, "resumes where it stopped");
}

TEST_F(AnimatorTest, EventsThatDestroyTheObjectEndTheStepSafely) {
  struct Killer : Component {
    bool OnAnimationEvent(const std::string& m) override {
      // Kid takes down the animator that is sending this event and the component that receives it,
      // so the step must not touch either once the call returns.
      if (m == "idleHalf") engine()->DestroyImmediate(gameObject());
      return true;
    }
  };
  kid->AddComponent<Killer>();
  // "idleHalf" comes in the fourth step, and the other four run without Kid. The fixture's
  // pointers to Kid and its parts are dead by then, so the check goes by name.
  Step(8);
  EXPECT_EQ(engine->Find("Kid"), nullptr);
}

TEST(AnimatorLayers, UpperLayersOverrideWithTheirWeight) {
  Engine e;
  engine::AssetsSystem::Install(e);
  engine::InstallAnimSystems(e);
  e.CreateScene("S");
  auto* go = e.CreateObject("Arm");
  auto* a = go->AddComponent<Animator>();
  a->SetController(ParseOrDie(R"({
    "clips": {"Low": {"loop": true, "length": 1, "curves": [{"path": "", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0, 0]]]}]},
              "Up": {"loop": true, "length": 1, "curves": [{"path": "", "property": "position", "keys": [[0, [4, 0, 0]], [1, [4, 0, 0]]]}]}},
    "layers": [{"states": [{"name": "A", "clip": "Low"}]},
               {"name": "Hands", "weight": 0.25, "states": [{"name": "B", "clip": "Up"}]}]
  })"));
  EXPECT_EQ(a->layerCount(), 2);
  // The empty path animates the animator's own object. Both curves are constant, so the frame time
  // does not matter: 0 x 0.75 + 4 x 0.25 = 1.
  e.Frame(0.1f);
  ExpectVec(go->transform()->localPosition(), {1, 0, 0}, 1e-5f, "a quarter of the upper layer");
  // Neither layer names a default state, so each starts in the one state it has.
  EXPECT_EQ(a->GetCurrentStateName(1), "B");
}

// A controller text that must be refused, with a part of the message that the refusal must
// contain.
struct BadCase {
  const char* text;
  const char* fragment;
};

TEST(AnimatorControllerFile, MalformedControllersNameTheFieldAtFault) {
  // Apart from the broken JSON in the first case, each text has a single fault in an otherwise
  // valid controller, so the message can only be about that fault. A new case should keep to this,
  // or another error may be reported first.
  const BadCase cases[] = {
      {"{", "test controller"},
      {R"({"parameters": []})", "layers"},
      {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]}]})",
       "layers[0].states[0].transitions[0].to: no state named \"B\""},
      {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "X", "mode": "If"}]}]}]}]})",
       "conditions[0].parameter: no parameter named \"X\""},
      {R"({"parameters": [{"name": "N", "type": "Int"}], "layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "N", "mode": "If"}]}]}]}]})",
       "If and IfNot test Bool or Trigger"},
      {R"({"parameters": [{"name": "N", "type": "Int"}], "layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "N", "mode": "Greater"}]}]}]}]})",
       "missing \"threshold\""},
      {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
       "transitions[0]: a transition needs conditions or an exit time"},
      {R"({"clips": {"C": {"curves": [{"path": "", "property": "position", "keys": [[1, [0, 0, 0]], [0, [1, 1, 1]]]}]}}, "layers": [{"states": [{"name": "A", "clip": "C"}]}]})",
       "clips.C.curves[0].keys[1]: keys must be in time order"},
      {R"({"clips": {"C": {"curves": [{"path": "", "property": "colour", "keys": [[0, [0, 0, 0]]]}]}}, "layers": [{"states": [{"name": "A"}]}]})",
       "clips.C.curves[0].property"},
      {R"({"layers": [{"states": [{"name": "A", "clip": "Nope"}]}]})", "no clip named \"Nope\""},
      {R"({"parameters": [{"name": "P", "type": "Colour"}], "layers": [{"states": [{"name": "A"}]}]})",
       "parameters[0].type"},
      {R"({"layers": [{"defaultState": "Z", "states": [{"name": "A"}]}]})", "layers[0].defaultState"},
      {R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "ResetParamForTest", "fields": {"paramName": 3}}]}]}]})",
       "field \"paramName\" of \"ResetParamForTest\""},
      {R"({"parameters": {"name": "P"}, "layers": [{"states": [{"name": "A"}]}]})", "parameters: expected a list"},
      {R"({"clips": {"C": {"events": [{"time": 0, "function": "F"}, 2]}}, "layers": [{"states": [{"name": "A"}]}]})",
       "clips.C.events[1]: expected an object"},
      {R"({"layers": [{"states": [{"name": "A", "behaviours": {"type": "Mystery"}}]}]})",
       "layers[0].states[0].behaviours: expected a list"},
  };
  // Parse must return null and fill in the error. The fragments give the path to the field, such
  // as "layers[0].states[0]", so a message that is merely about the right topic does not pass.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(AnimatorController::Parse(c.text, "test controller", &error), nullptr) << c.text;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << "error: " << error << "\nwanted: " << c.fragment;
    // A search from the end limited to position 0 matches only at the start, so this asks for the
    // controller's name as a prefix.
    EXPECT_EQ(error.rfind("test controller", 0), 0u) << "names the file: " << error;
  }
  // An unknown behaviour type is dropped with a warning; the machine still loads.
  LogCapture log;
  std::string error;
  EXPECT_NE(
      AnimatorController::Parse(R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "Mystery"}]}]}]})",
                                "test controller", &error),
      nullptr)
      << error;
  EXPECT_TRUE(log.Contains("no state behaviour type \"Mystery\""));
}

// No objects or controller are set up here: the tests load theirs from files and start with an
// engine on the packaged resources.
class AnimatorFiles : public anim_test::EngineFixture {};

TEST_F(AnimatorFiles, TheExampleControllerLoadsAndHops) {
  // The packaged example, from the real resources folder.
  auto* hopper = Make("Hopper");
  auto* body = Make("Body", hopper->transform());
  Make("Head", body->transform());
  auto* recorder = hopper->AddComponent<EventRecorder>();
  LogCapture log;
  auto* a = hopper->AddComponent<Animator>();
  a->SetController(AnimatorController::Load(engine->resources(), "Animations/Examples/Hopper"));
  ASSERT_NE(a->runtimeController(), nullptr) << (log.lines().empty() ? "" : log.lines()[0].text);
  EXPECT_EQ(a->GetCurrentClipCount(), 2);
  Step(1);
  a->SetTrigger("Hop");
  Step(1);
  EXPECT_TRUE(a->IsInState("Hop"));
  // The step before entered Hop, so these four give it its full 0.5 s.
  Step(4);
  EXPECT_TRUE(a->IsInState("Idle")) << "back after the half-second hop";
  ASSERT_FALSE(recorder->received.empty());
  EXPECT_EQ(recorder->received.back().first, "landed");
  // An empty log also means that the recorder took the example's events, as one without a taker is
  // warned about. The message is built only on failure, so `lines()[0]` is not read from an empty
  // list.
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
}

TEST_F(AnimatorFiles, SceneFilesSetUpAnimatorsAndAMissingControllerIsReported) {
  anim_test::TempResources res;
  res.Write("Animations/Spin.json", R"({
    "clips": {"Spin": {"loop": true, "length": 1, "curves": [{"path": "Blade", "property": "rotation",
              "keys": [[0, [0, 0, 0]], [1, [0, 0, 360]]]}]}},
    "layers": [{"states": [{"name": "Spin", "clip": "Spin"}]}]})");
  res.Write("Scenes/Fan.json", R"({"objects": [
    {"id": 1, "name": "Fan", "components": [{"type": "Animator", "fields": {"controller": "Animations/Spin", "speed": 0.5}}],
     "children": [{"id": 2, "name": "Blade"}]},
    {"id": 3, "name": "Broken", "components": [{"type": "Animator", "fields": {"controller": "Animations/Missing"}}]}
  ]})");
  // Replaces the engine that SetUp made, so resource names are now looked up in the temporary
  // folder. The capture starts afterwards and sees only what loading the scene logs.
  MakeEngine(res.root());
  LogCapture log;
  ASSERT_NE(engine->LoadScene("Fan"), nullptr);
  EXPECT_TRUE(log.Contains("Animations/Missing")) << "the missing file is named";
  // Half speed turns 0.5 s into 0.25 s of clip time, and 360 x 0.25 = 90 degrees.
  Step(4);  // 0.5 s at half speed: a quarter turn
  Transform* blade = engine->Find("Fan")->transform()->Find("Blade");
  ExpectAngles(blade->localEulerAngles(), {0, 0, 90}, 0.05f);
  auto* broken = engine->Find("Broken")->GetComponent<Animator>();
  // An animator whose controller could not be loaded still exists as a component; it has no state,
  // so the name is empty.
  EXPECT_EQ(broken->GetCurrentStateName(), "");
  broken->SetBool("X", true);  // warns, no crash
  EXPECT_TRUE(log.Contains("no controller"));
}

}  // namespace

// The types this file's scenes and controllers name; called by the test program's main.
void RegisterAnimatorTestTypes() {
  // The strings must match the "type" values in the controllers. An unregistered type is only
  // dropped with a warning, so without these lines kController would still load, but Hide would
  // not be reset, `calls` would stay empty and the wrong-field case would parse.
  engine::StateBehaviourRegistry::Register<ResetParamForTest>("ResetParamForTest");
  engine::StateBehaviourRegistry::Register<RecordStates>("RecordStates");
}
