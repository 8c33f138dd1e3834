/*
 * Checks the easing curves and the Tween handle by stepping an engine through fixed frames and
 * comparing transforms and plain variables with worked figures. Eight steps make one second, so
 * most fractions of a duration are exact and Linear gives simple numbers. A factory starts a tween
 * and returns a handle; the calls chained on it set ease, delay, loops and callbacks before the
 * next frame advances it. Dropping the handle leaves the tween running, and the static calls then
 * find it through its target. ActiveCount covers every tween, so a zero at the end of a test shows
 * that nothing was left behind.
 */
#include "engine/anim/tween.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "anim_fixture.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

using namespace engine;
using anim_test::ExpectAngles;
using anim_test::ExpectVec;

namespace {

struct EaseCase {
  Ease ease;
  float mid;  // value at t = 0.5
};

// The middle figures follow from the curves: InCubic gives 0.5 cubed = 0.125, and InCirc gives 1 -
// sqrt(1 - 0.25) = 0.1339746. An In curve is its Out curve mirrored, so the two middles add up to
// 1, as 1.0876975 and -0.0876975 do for Back. Back leaves the 0 to 1 range on purpose.
TEST(Ease, StartMiddleAndEndMatchKnownFigures) {
  const EaseCase cases[] = {
      {Ease::Linear, 0.5f},        {Ease::InQuad, 0.25f},       {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},     {Ease::InCubic, 0.125f},     {Ease::OutCubic, 0.875f},
      {Ease::InCirc, 0.1339746f},  {Ease::OutCirc, 0.8660254f}, {Ease::OutBounce, 0.765625f},
      {Ease::InBounce, 0.234375f}, {Ease::OutBack, 1.0876975f}, {Ease::InBack, -0.0876975f},
      {Ease::OutSine, 0.7071068f}, {Ease::InOutSine, 0.5f},     {Ease::InOutCubic, 0.5f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(EvaluateEase(c.ease, 0), 0, 1e-6f) << EaseName(c.ease) << " at 0";
    EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.mid, 1e-5f) << EaseName(c.ease) << " at 0.5";
    EXPECT_NEAR(EvaluateEase(c.ease, 1), 1, 1e-6f) << EaseName(c.ease) << " at 1";
  }
}

TEST(Ease, EveryEaseEndsAtZeroAndOneAndParsesBackFromItsName) {
  // Walks the enum by number, so its values must run without gaps from 0 and InOutBounce must stay
  // last. An ease added after it would not be visited.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const Ease e = static_cast<Ease>(i);
    EXPECT_NEAR(EvaluateEase(e, 0), 0, 1e-5f) << EaseName(e);
    EXPECT_NEAR(EvaluateEase(e, 1), 1, 1e-5f) << EaseName(e);
    Ease parsed = Ease::Linear;
    EXPECT_TRUE(ParseEase(EaseName(e), &parsed)) << EaseName(e);
    EXPECT_EQ(parsed, e) << EaseName(e);
  }
  Ease parsed;
  // Names are matched without regard to case, which is why scene files may write "linear" as well
  // as "Linear".
  EXPECT_TRUE(ParseEase("outbounce", &parsed));
  EXPECT_EQ(parsed, Ease::OutBounce);
  EXPECT_FALSE(ParseEase("Wobbly", &parsed));
}

class TweenTest : public anim_test::EngineFixture {};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCompletionLandsOnTheTarget) {
  auto* go = Make("Box");
  int completed = 0;
  Tween t = Tween::Move(go->transform(), {4, 0, 0}, 1).OnComplete([&] { ++completed; });
  Step(4);  // half way: OutQuad(0.5) = 0.75
  EXPECT_NEAR(go->transform()->position().x, 3, 1e-4f);
  EXPECT_TRUE(t.IsPlaying());
  Step(4);
  EXPECT_NEAR(go->transform()->position().x, 4, 1e-5f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive()) << "completed tweens are removed";
  Step(8);
  EXPECT_EQ(completed, 1) << "the callback runs once";
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayHoldsTheValueAndTheStartIsReadWhenTheDelayEnds) {
  auto* go = Make("Box");
  Tween::MoveLocalX(go->transform(), 2, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Step(2);
  EXPECT_EQ(go->transform()->localPosition().x, 0) << "nothing moves during the delay";
  // Had the start been read when the tween was created, the half-way value below would be 0 + 2 *
  // 0.5 = 1 instead of 1.5.
  go->transform()->SetLocalPosition({1, 0, 0});  // moved before the tween starts: it starts from here
  Step(2);                                       // delay over at 0.5 s
  EXPECT_NEAR(go->transform()->localPosition().x, 1, 1e-5f);
  Step(4);  // 0.5 s into the tween: 1 + (2 - 1) * 0.5
  EXPECT_NEAR(go->transform()->localPosition().x, 1.5f, 1e-5f);
  Step(4);
  EXPECT_NEAR(go->transform()->localPosition().x, 2, 1e-5f);
}

TEST_F(TweenTest, RestartLoopsJumpBackAndCompleteOnceAfterTheLastLoop) {
  auto* go = Make("Box");
  int completed = 0;
  Tween t =
      Tween::MoveLocalX(go->transform(), 1, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart).OnComplete([&] {
        ++completed;
      });
  Step(10);  // 1.25 s: second loop, a quarter in
  EXPECT_NEAR(go->transform()->localPosition().x, 0.25f, 1e-5f);
  EXPECT_EQ(t.CompletedLoops(), 1);
  EXPECT_EQ(completed, 0);
  Step(14);  // 3.0 s
  // The jump back happens only between loops: after the last one the value stays at the end, 1,
  // and does not return to 0.
  EXPECT_NEAR(go->transform()->localPosition().x, 1, 1e-5f);
  EXPECT_EQ(completed, 1);
  Step(8);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, IncrementalLoopsAddTheChangeEachLoop) {
  // A screw turned four incremental quarter-length loops ends at four times its turn.
  auto* screw = Make("Screw");
  screw->transform()->SetLocalEulerAngles({0, 0, 10});
  // SetRelative turns the 30 degrees into an offset from the current 10. Each incremental loop
  // then starts where the last one ended, so one and a half loops add 45 and four add 120.
  Tween::RotateLocal(screw->transform(), {0, 0, 30}, 0.25f)
      .SetEase(Ease::Linear)
      .SetRelative()
      .SetLoops(4, LoopType::Incremental);
  Step(3);  // 0.375 s: one loop and a half
  ExpectAngles(screw->transform()->localEulerAngles(), {0, 0, 10 + 45}, 1e-2f, "mid");
  Step(5);  // 1.0 s
  ExpectAngles(screw->transform()->localEulerAngles(), {0, 0, 10 + 120}, 1e-2f, "end");

  auto* slider = Make("Slider");
  // Not relative here: the target 1 is absolute, but the start is 0, so the change carried from
  // loop to loop is also 1. The default ease does not matter, because the check falls on the end
  // of a loop.
  Tween::MoveLocal(slider->transform(), {1, 0, 0}, 0.5f).SetLoops(4, LoopType::Incremental);
  Step(16);
  ExpectVec(slider->transform()->localPosition(), {4, 0, 0}, 1e-4f, "four moves of one");
}

TEST_F(TweenTest, YoyoPlaysBackAndAFrameSpanningSeveralLoopsStaysExact) {
  auto* go = Make("Box");
  Tween::MoveLocalX(go->transform(), 1, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  Step(6);  // 0.75 s: a half into the way back
  EXPECT_NEAR(go->transform()->localPosition().x, 0.5f, 1e-5f);
  Step(2);
  EXPECT_NEAR(go->transform()->localPosition().x, 0, 1e-5f) << "an even yoyo ends where it began";

  auto* fast = Make("Fast");
  int completed = 0;
  // Seven loops of 0.01 s need 0.07 s, less than the 0.125 s of one frame. The update has to count
  // every loop it passes, 7 * 1 = 7, and still run the callback once.
  Tween::MoveLocalX(fast->transform(), 1, 0.01f).SetLoops(7, LoopType::Incremental).OnComplete([&] { ++completed; });
  Step(1);  // one frame covers all seven loops
  EXPECT_NEAR(fast->transform()->localPosition().x, 7, 1e-4f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
  auto* a = Make("A");
  auto* b = Make("B");
  int doneA = 0, doneB = 0;
  Tween ta = Tween::MoveLocalX(a->transform(), 8, 1).SetEase(Ease::Linear).OnComplete([&] { ++doneA; });
  Tween tb = Tween::MoveLocalX(b->transform(), 8, 1).SetEase(Ease::Linear).OnComplete([&] { ++doneB; });
  // A quarter of the second has passed, so both values stand at 8 * 0.25 = 2 when the kills come.
  Step(2);
  ta.Kill();
  tb.Kill(true);
  EXPECT_NEAR(a->transform()->localPosition().x, 2, 1e-5f) << "a plain kill leaves the value where it was";
  EXPECT_EQ(doneA, 0);
  EXPECT_NEAR(b->transform()->localPosition().x, 8, 1e-5f) << "kill with completion jumps to the end";
  EXPECT_EQ(doneB, 1);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tb.IsActive());
  Step(8);
  EXPECT_NEAR(a->transform()->localPosition().x, 2, 1e-5f);
  EXPECT_EQ(doneB, 1);
  // Dead handles are harmless.
  tb.Kill(true);
  // Setters on a dead handle still return a handle, so a chain can go on without a check in
  // between. The count staying at 1 shows that the second Kill(true) did not run the callback
  // again.
  tb.SetEase(Ease::OutBounce).SetLoops(3).Play().Rewind();
  EXPECT_EQ(doneB, 1);
  // A default-constructed handle refers to no tween and converts to false.
  Tween empty;
  empty.Complete();
  EXPECT_FALSE(empty);
}

TEST_F(TweenTest, KillAllFindsTweensByTransformOrByObject) {
  auto* a = Make("A");
  auto* b = Make("B");
  int completed = 0;
  Tween::Move(a->transform(), {1, 0, 0}, 1).OnComplete([&] { ++completed; });
  Tween::Scale(a->transform(), 2, 1).OnComplete([&] { ++completed; });
  float value = 0;
  // A getter and setter pair names no object, so SetTarget is what lets KillAll find this tween.
  // It has no callback, which is why three tweens are killed but only two completions are counted.
  Tween::Float([&] { return value; }, [&](float v) { value = v; }, 1, 1).SetTarget(a->transform());
  Tween keep = Tween::Move(b->transform(), {1, 0, 0}, 1);
  EXPECT_TRUE(Tween::IsTweening(a));
  EXPECT_EQ(Tween::KillAll(a, true), 3) << "a game object stands for the tweens of its components";
  EXPECT_EQ(completed, 2);
  ExpectVec(a->transform()->localScale(), {2, 2, 2});
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(Tween::IsTweening(a));
  EXPECT_TRUE(keep.IsActive());
  // The tween is found through the transform it was started on, just as it would be through the
  // game object.
  EXPECT_EQ(Tween::KillAll(b->transform()), 1);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, PauseAllAndPlayAllTouchOnlyTheTargetsTweens) {
  auto* a = Make("A");
  auto* b = Make("B");
  Tween::MoveLocalX(a->transform(), 1, 1).SetEase(Ease::Linear);
  Tween::ScaleX(a->transform(), 2, 1).SetEase(Ease::Linear);
  Tween::MoveLocalX(b->transform(), 1, 1).SetEase(Ease::Linear);
  EXPECT_EQ(Tween::PauseAll(a), 2);
  // IsTweening asks for running tweens, so it is false although both tweens still exist, as
  // PlayAll shows below by finding two.
  EXPECT_FALSE(Tween::IsTweening(a));
  EXPECT_TRUE(Tween::IsTweening(b));
  // 3.75 s is well past the 1 s duration, so a tween that ignored the pause would have finished by
  // now.
  Step(30);
  EXPECT_EQ(a->transform()->localPosition().x, 0) << "paused tweens stand still";
  EXPECT_GT(b->transform()->localPosition().x, 0);
  EXPECT_EQ(Tween::PlayAll(a->transform()), 2);
  EXPECT_TRUE(Tween::IsTweening(a));
  Step(30);
  EXPECT_GT(a->transform()->localPosition().x, 0);
  // A null target matches nothing; it does not stand for all tweens.
  EXPECT_EQ(Tween::PauseAll(nullptr), 0);
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeTweensButNotIndependentOnes) {
  auto* game = Make("Game");
  auto* real = Make("Real");
  Tween::MoveLocalX(game->transform(), 1, 1).SetEase(Ease::Linear);
  // SetUpdate(true) makes this tween follow real time instead of the scaled game time.
  Tween::MoveLocalX(real->transform(), 1, 1).SetEase(Ease::Linear).SetUpdate(true);
  Step(2);
  Time::SetTimeScale(0);
  // Both stand at 0.25 when the scale drops to 0. These four frames add 0.5 s to the independent
  // tween alone, giving 0.75 against 0.25.
  Step(4);
  EXPECT_NEAR(game->transform()->localPosition().x, 0.25f, 1e-5f);
  EXPECT_NEAR(real->transform()->localPosition().x, 0.75f, 1e-5f);
  Time::SetTimeScale(1);
  Step(2);
  EXPECT_NEAR(game->transform()->localPosition().x, 0.5f, 1e-5f);
  EXPECT_NEAR(real->transform()->localPosition().x, 1, 1e-5f);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsSilently) {
  auto* go = Make("Doomed");
  auto* child = Make("Child", go->transform());
  int completed = 0;
  Tween move = Tween::Move(go->transform(), {5, 0, 0}, 1).OnComplete([&] { ++completed; });
  Tween childScale = Tween::Scale(child->transform(), 3, 1).OnComplete([&] { ++completed; });
  // A getter/setter tween on a component's data, tied to the component.
  struct Holder {
    float v = 0;
  };
  // Both lambdas hold a share of the data, so it lives as long as the tween's functions do,
  // whatever happens to the scene objects.
  auto holder = std::make_shared<Holder>();
  Tween fl = Tween::Float([holder] { return holder->v; }, [holder](float v) { holder->v = v; }, 1, 1)
                 .SetTarget(child->transform())
                 .OnComplete([&] { ++completed; });
  Step(2);
  LogCapture log;
  // Destroying the parent takes the child with it, so the tweens on the child's transform must end
  // too, including the getter and setter one tied to it by SetTarget.
  engine->Destroy(go);
  Step(1);  // destroyed at the end of this frame
  Step(10);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(childScale.IsActive());
  EXPECT_FALSE(fl.IsActive());
  // Asking a dead tween to complete must not run its callback late, when the target is already
  // gone.
  move.Kill(true);
  fl.Complete();
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(Tween::ActiveCount(), 0);
  // The log was captured before the destruction, so a warning about a lost target would show up
  // here.
  for (auto& l : log.lines()) EXPECT_LT(l.level, LogLevel::Warning) << l.text;
}

TEST_F(TweenTest, DestroyingTheTargetFromAnotherTweensCallbackIsSafe) {
  auto* a = Make("A");
  auto* b = Make("B");
  // The first frame completes this tween, and its callback removes b at once instead of at the end
  // of the frame. The other tween therefore loses its target while tweens are being processed, and
  // the following frames must not touch the dead transform.
  Tween::MoveLocalX(a->transform(), 1, 0.125f).OnComplete([&] { engine->DestroyImmediate(b); });
  Tween tb = Tween::MoveLocalX(b->transform(), 1, 1);
  Step(3);
  EXPECT_FALSE(tb.IsActive());
}

TEST_F(TweenTest, RewindGoesBackToTheStartAndStaysPaused) {
  auto* go = Make("Dog");
  go->transform()->SetLocalPosition({0, 1, 0});
  Tween t = Tween::MoveLocal(go->transform(), {0, 0.5f, 0}, 0.5f)
                .SetRelative()
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Incremental)
                .SetAutoKill(false);
  Step(6);  // 0.75 s: second loop, half way -> 1 + 0.5 + 0.25
  EXPECT_NEAR(go->transform()->localPosition().y, 1.75f, 1e-5f);
  // The second loop started at 1.5, so a rewind that only went back to the start of the current
  // loop would give that value instead of 1.
  t.Rewind();
  EXPECT_NEAR(go->transform()->localPosition().y, 1, 1e-5f) << "back to the very first start";
  EXPECT_FALSE(t.IsPlaying());
  Step(4);
  EXPECT_NEAR(go->transform()->localPosition().y, 1, 1e-5f) << "paused after a rewind";
  t.Play();
  Step(2);
  // Half of the 0.5 s loop covers half of the relative 0.5, again counted from the first start.
  EXPECT_NEAR(go->transform()->localPosition().y, 1.25f, 1e-5f);

  // A finished tween kept alive (auto-kill off) can be rewound and restarted.
  auto* box = Make("Box");
  int completed = 0;
  Tween once = Tween::MoveLocalX(box->transform(), 1, 0.25f).SetAutoKill(false).OnComplete([&] { ++completed; });
  Step(4);
  EXPECT_TRUE(once.IsComplete());
  EXPECT_TRUE(once.IsActive());
  once.Restart();
  // Restart writes the start value straight away, without waiting for a frame.
  EXPECT_EQ(box->transform()->localPosition().x, 0);
  Step(2);
  EXPECT_NEAR(box->transform()->localPosition().x, 1, 1e-5f);
}

TEST_F(TweenTest, PauseAndPlay) {
  auto* go = Make("Box");
  Tween t = Tween::MoveLocalX(go->transform(), 1, 1).SetEase(Ease::Linear);
  Step(2);
  t.Pause();
  // Time spent paused is not caught up later: 0.25 s before and 0.25 s after these frames give 0.5
  // in total.
  Step(4);
  EXPECT_NEAR(go->transform()->localPosition().x, 0.25f, 1e-5f);
  t.Play();
  Step(2);
  EXPECT_NEAR(go->transform()->localPosition().x, 0.5f, 1e-5f);
}

// Angles are in degrees. The text in what is both the object's name and the message of a failed
// check.
struct RotateCase {
  const char* what;
  Vec3 from;
  Vec3 to;
  RotateMode mode;
  Vec3 half;  // value half way (Linear)
};

// Fast reduces the turn on each axis to the shorter way: 0 to 270 becomes -90, so half way is -45,
// which reads as 315. FastBeyond360 takes the difference as given: 270 passes 135, and 720 makes
// two full turns and passes 360, which reads as 0.
TEST_F(TweenTest, FastRotationTakesTheShortWayOnEachAxis) {
  const RotateCase cases[] = {
      {"350 -> 10 crosses 0", {0, 350, 0}, {0, 10, 0}, RotateMode::Fast, {0, 0, 0}},
      {"10 -> 350 crosses 0 backwards", {0, 10, 0}, {0, 350, 0}, RotateMode::Fast, {0, 0, 0}},
      {"0 -> 270 goes -90", {0, 0, 0}, {0, 270, 0}, RotateMode::Fast, {0, 315, 0}},
      {"0 -> -90 on z", {0, 0, 0}, {0, 0, -90}, RotateMode::Fast, {0, 0, 315}},
      {"beyond 360 spins twice", {0, 0, 0}, {0, 720, 0}, RotateMode::FastBeyond360, {0, 0, 0}},
      {"beyond 360 to 270 goes the long way", {0, 0, 0}, {0, 270, 0}, RotateMode::FastBeyond360, {0, 135, 0}},
  };
  for (const auto& c : cases) {
    auto* go = Make(c.what);
    go->transform()->SetLocalEulerAngles(c.from);
    Tween::RotateLocal(go->transform(), c.to, 1, c.mode).SetEase(Ease::Linear);
    Step(4);
    ExpectAngles(go->transform()->localEulerAngles(), c.half, 0.05f, c.what);
    Step(4);
    ExpectAngles(go->transform()->localEulerAngles(), c.to, 0.05f, c.what);
  }
  // World rotation under a rotated parent.
  auto* parent = Make("Parent");
  parent->transform()->SetLocalEulerAngles({0, 90, 0});
  auto* door = Make("Door", parent->transform());
  // Rotate aims at a world angle. The parent already gives 90 degrees about y, so a world angle of
  // 180 leaves 90 for the door's local rotation.
  Tween::Rotate(door->transform(), {0, 180, 0}, 0.5f);
  Step(4);
  ExpectAngles(door->transform()->eulerAngles(), {0, 180, 0}, 0.05f, "world");
  ExpectAngles(door->transform()->localEulerAngles(), {0, 90, 0}, 0.05f, "world -> local");
}

TEST_F(TweenTest, ScaleAxesGettersSettersColoursAndFades) {
  auto* go = Make("Box");
  Tween::ScaleY(go->transform(), 3, 0.25f);
  // The delay lets the y tween finish first, and the start is read only then. This one therefore
  // runs from {1, 3, 1} and brings all three axes to 0.5.
  Tween::Scale(go->transform(), 0.5f, 0.25f).SetDelay(0.25f);
  Step(2);
  ExpectVec(go->transform()->localScale(), {1, 3, 1});
  Step(2);
  ExpectVec(go->transform()->localScale(), {0.5f, 0.5f, 0.5f});

  Color c(1, 0, 0, 0);
  Tween::ColorTo([&] { return c; }, [&](const Color& v) { c = v; }, Color(0, 1, 0, 1), 1).SetEase(Ease::Linear);
  // Half of the second: red falls from 1 to 0.5 while green and alpha rise from 0 to 0.5.
  Step(4);
  EXPECT_NEAR(c.r, 0.5f, 1e-5f);
  EXPECT_NEAR(c.g, 0.5f, 1e-5f);
  EXPECT_NEAR(c.a, 0.5f, 1e-5f);

  // Fade touches the alpha alone, even while the colour changes under it.
  Color img(0.2f, 0.3f, 0.4f, 0);
  Tween::Fade([&] { return img; }, [&](const Color& v) { img = v; }, 1, 0.5f).SetEase(Ease::OutCirc);
  Step(1);
  // Fade has to read the colour again on each update and change the alpha only. Writing back a
  // colour remembered from the start would return r to 0.2.
  img.r = 0.9f;
  Step(3);
  EXPECT_EQ(img.r, 0.9f);
  EXPECT_EQ(img.g, 0.3f);
  EXPECT_NEAR(img.a, 1, 1e-5f);

  Vec2 v2(0, 0);
  // From swaps the ends: the tween runs from (2, 4) to the value the variable had, (0, 0).
  Tween::Vector2([&] { return v2; }, [&](const Vec2& v) { v2 = v; }, Vec2(2, 4), 0.5f).From();
  Step(1);
  EXPECT_GT(v2.x, 0) << "From starts at the given value";
  Step(3);
  EXPECT_NEAR(v2.x, 0, 1e-5f);
  EXPECT_NEAR(v2.y, 0, 1e-5f);
}

// AnchorPosX needs only this getter and setter pair, so no real UI type has to be linked in.
struct FakeRect : Component {
  Vec2 pos{0, 0};
  Vec2 anchoredPosition() const { return pos; }
  void SetAnchoredPosition(Vec2 p) { pos = p; }
};
struct FakeImage : Component {
  Color color = Color::White();
};
// Holds its colour as a plain field, whereas FakeMaterial below hides it behind color() and
// SetColor(). The helpers must accept both forms.
struct FieldMaterial {
  Color color = Color::White();
};
struct FakeRenderer : Component {
  FieldMaterial material;
};
// Not a component, so ColorOf takes a bare pointer here. The test keeps the object alive until the
// 0.5 s tween has ended.
struct FakeMaterial {
  Color c = Color::White();
  Color color() const { return c; }
  void SetColor(const Color& v) { c = v; }
};

TEST_F(TweenTest, UiAndMaterialHelpersWorkOnAnythingWithTheRightMembers) {
  auto* go = Make("Board");
  auto* rect = go->AddComponent<FakeRect>();
  auto* image = go->AddComponent<FakeImage>();
  FakeMaterial material;
  Tween::AnchorPosX(rect, 100, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
  Tween::FadeOf(image, 0, 0.5f).SetEase(Ease::Linear);
  Tween::ColorOf(&material, Color(0, 0, 0, 1), 0.5f).SetEase(Ease::Linear);
  // 0.75 s is three quarters of the endless loop, x = 75, and past the end of both 0.5 s tweens.
  // Four more frames reach 1.25 s, a quarter into the second loop, x = 25.
  Step(6);
  EXPECT_NEAR(rect->pos.x, 75, 1e-3f);
  EXPECT_NEAR(image->color.a, 0, 1e-5f);
  EXPECT_NEAR(material.c.r, 0, 1e-5f);
  Step(4);
  EXPECT_NEAR(rect->pos.x, 25, 1e-3f) << "restart loops forever";
  EXPECT_EQ(Tween::KillAll(go->transform()), 1) << "anchored-position tweens belong to the transform";
  EXPECT_EQ(Tween::ActiveCount(), 0);

  // Renderer materials: the tween dies with the renderer.
  auto* foot = Make("Footprint");
  auto* renderer = foot->AddComponent<FakeRenderer>();
  Tween fade = Tween::MaterialFade(renderer, 0, 1).SetEase(Ease::Linear);
  Step(4);
  EXPECT_NEAR(renderer->material.color.a, 0.5f, 1e-5f);
  // Only the component is destroyed and its game object lives on, so the tween must be tied to the
  // renderer itself.
  engine->DestroyImmediate(renderer);
  Step(1);
  EXPECT_FALSE(fade.IsActive());
}

TEST_F(TweenTest, TweensStartedFromCallbacksRunAndDelayedCallsFire) {
  auto* go = Make("Chain");
  std::vector<std::string> order;
  Tween::MoveLocalX(go->transform(), 1, 0.25f).OnComplete([&] {
    order.push_back("first");
    Tween::MoveLocalX(go->transform(), 2, 0.25f).OnComplete([&] { order.push_back("second"); });
  });
  // On the time line the first move ends at 0.25 s, this call comes at 0.375 s, and the move
  // started inside the callback ends about 0.5 s. The last check is made at 0.625 s, which leaves
  // that move one frame to spare.
  Tween::Delay(0.375f, [&] { order.push_back("call"); });
  Step(2);
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  Step(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "call"}));
  Step(2);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "call", "second"}));
  EXPECT_NEAR(go->transform()->localPosition().x, 2, 1e-5f);
}

TEST_F(TweenTest, ZeroDurationAndMissingTargetsAreHandled) {
  auto* go = Make("Box");
  int completed = 0;
  // With no duration to divide by, the tween must go straight to its end value and complete in the
  // first frame.
  Tween::Scale(go->transform(), 15, 0).OnComplete([&] { ++completed; });
  Step(1);
  ExpectVec(go->transform()->localScale(), {15, 15, 15});
  EXPECT_EQ(completed, 1);
  LogCapture log;
  // A missing transform is logged and gives an empty handle. The chain still runs on it, but the
  // callback is dropped, so completed stays at 1.
  Tween none = Tween::Move(nullptr, {1, 1, 1}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  EXPECT_FALSE(none.IsActive());
  EXPECT_TRUE(log.Contains("[Tween] Move: no transform"));
  Step(10);
  EXPECT_EQ(completed, 1);
}

}  // namespace
