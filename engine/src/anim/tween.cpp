/*
 * Builds tweens and carries out the calls made on their handles. A factory wraps a getter and a
 * setter in a ValueTween, and Make hands it to the engine's TweenSystem, which later calls Capture
 * and Apply. A handle refers to its tween weakly, so once the tween is dropped its settings do
 * nothing and its queries give false or 0. The start and end values are fixed at the first
 * capture, so From and SetRelative must come before it. The calls for many tweens at once go
 * through the current engine's system.
 */
#include "engine/anim/tween.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "tween_system.hpp"

namespace engine {
namespace internal {
namespace {

Vec4 ToVec(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}
Color ToColor(const Vec4& v) {
  return {v.x, v.y, v.z, v.w};
}

/// A value read through a getter and written through a setter, start + change * eased.
template <class T>
struct ValueTween final : TweenCore {
  std::function<T()> get;
  std::function<void(const T&)> set;
  T given{};  // the end value, or the start value for From tweens, or the offset when relative
  T start{};
  T change{};
  // The start as Capture found it. Increment moves start away from it and ResetIncrements brings
  // it back for a rewind.
  T captured{};
  bool fastEuler = false;  // rotations: the short way round on each axis

  void Capture() override {
    // Read when the tween first runs and not when it is made, so a value that changes during the
    // delay is the one the tween starts from.
    const T current = get();
    T end;
    // With a current value of 10 and given 4: a plain tween runs 10 to 4, a relative one 10 to 14,
    // a From tween 4 to 10, and a relative From tween 14 to 10.
    if (from) {
      start = relative ? current + given : given;
      end = current;
    } else {
      start = current;
      end = relative ? current + given : given;
    }
    if constexpr (std::is_same_v<T, Vec3>) {
      // From 350 to 10 degrees the short way is +20, so end becomes 370 and the turn does not run
      // 340 degrees back. Relative offsets are left alone, so an offset of 720 still makes two
      // full turns.
      if (fastEuler && !relative)
        for (int i = 0; i < 3; ++i) end[i] = start[i] + math::DeltaAngle(start[i], end[i]);
    }
    change = end - start;
    captured = start;
  }
  void Apply(float e) override { set(start + change * e); }
  // Only start moves and change stays the same: with start 0 and change 5, two increments make the
  // next loop run from 10 to 15.
  void Increment(int times) override { start = start + change * static_cast<float>(times); }
  void ResetIncrements() override { start = captured; }
};

template <class T>
Tween Make(Engine* engine, std::function<T()> get, std::function<void(const T&)> set, const T& to, float duration,
           Object* target, bool fastEuler = false) {
  // The empty handle returned here accepts the usual chain of settings and ignores it, so callers
  // need no check of their own.
  if (!engine) {
    Log::Warning("[Tween] no engine to run the tween");
    return {};
  }
  auto core = std::make_shared<ValueTween<T>>();
  core->get = std::move(get);
  core->set = std::move(set);
  core->given = to;
  // A negative duration counts as zero, which makes the tween finish on its first advance after
  // the delay.
  core->duration = std::max(0.0f, duration);
  core->fastEuler = fastEuler;
  // Nothing has been read from the getter yet. Capture waits for the first advance or a forced
  // completion, which leaves the caller time to chain settings onto the handle.
  Tween handle = TweenSystem::Of(*engine).Add(core);
  // The transform factories capture a raw pointer in their getter and setter. The target is what
  // lets TargetDead stop the tween once that transform is gone.
  if (target) handle.SetTarget(target);
  return handle;
}

// Kills a tween, or first runs it to its end when complete.
void Stop(TweenCore& c, bool complete) {
  // Killing only sets a flag, and the system drops the tween at the end of a later pass, so this
  // can be called in the middle of a visit.
  if (complete)
    TweenSystem::Complete(c, true);
  else
    c.killed = true;
}

// Has to come first in each transform factory, because they call t->engine() before Make can check
// anything.
bool CheckTransform(Transform* t, const char* what) {
  if (t) return true;
  Log::Warning(std::string("[Tween] ") + what + ": no transform given");
  return false;
}

}  // namespace
}  // namespace internal

using internal::Make;
using internal::TweenCore;
using internal::TweenSystem;

Tween Tween::Move(Transform* t, const Vec3& to, float duration) {
  if (!internal::CheckTransform(t, "Move")) return {};
  return Make<Vec3>(
      t->engine(), [t] { return t->position(); }, [t](const Vec3& v) { t->SetPosition(v); }, to, duration, t);
}

Tween Tween::MoveLocal(Transform* t, const Vec3& to, float duration) {
  if (!internal::CheckTransform(t, "MoveLocal")) return {};
  return Make<Vec3>(
      t->engine(), [t] { return t->localPosition(); }, [t](const Vec3& v) { t->SetLocalPosition(v); }, to, duration, t);
}

namespace {
// One component of a Vec3 the transform reads through Get and writes through Set.
template <auto Get, auto Set>
Tween AxisTween(Transform* t, const char* what, int axis, float to, float duration) {
  if (!internal::CheckTransform(t, what)) return {};
  return Make<float>(
      t->engine(), [t, axis] { return (t->*Get)()[axis]; },
      [t, axis](const float& v) {
        // Reads the whole vector again at each write, so the other two axes keep what anything
        // else gave them. MoveX and MoveY can therefore run on one transform together.
        Vec3 p = (t->*Get)();
        p[axis] = v;
        (t->*Set)(p);
      },
      to, duration, t);
}
Tween WorldAxis(Transform* t, const char* what, int axis, float to, float duration) {
  return AxisTween<&Transform::position, &Transform::SetPosition>(t, what, axis, to, duration);
}
Tween LocalAxis(Transform* t, const char* what, int axis, float to, float duration) {
  return AxisTween<&Transform::localPosition, &Transform::SetLocalPosition>(t, what, axis, to, duration);
}
Tween ScaleAxis(Transform* t, const char* what, int axis, float to, float duration) {
  return AxisTween<&Transform::localScale, &Transform::SetLocalScale>(t, what, axis, to, duration);
}
}  // namespace

Tween Tween::MoveX(Transform* t, float to, float d) {
  return WorldAxis(t, "MoveX", 0, to, d);
}
Tween Tween::MoveY(Transform* t, float to, float d) {
  return WorldAxis(t, "MoveY", 1, to, d);
}
Tween Tween::MoveZ(Transform* t, float to, float d) {
  return WorldAxis(t, "MoveZ", 2, to, d);
}
Tween Tween::MoveLocalX(Transform* t, float to, float d) {
  return LocalAxis(t, "MoveLocalX", 0, to, d);
}
Tween Tween::MoveLocalY(Transform* t, float to, float d) {
  return LocalAxis(t, "MoveLocalY", 1, to, d);
}
Tween Tween::MoveLocalZ(Transform* t, float to, float d) {
  return LocalAxis(t, "MoveLocalZ", 2, to, d);
}

Tween Tween::Rotate(Transform* t, const Vec3& eulerTo, float duration, RotateMode mode) {
  if (!internal::CheckTransform(t, "Rotate")) return {};
  // Fast picks the short way round on each axis. The other mode keeps the plain difference, so
  // going from 0 to 720 turns twice.
  return Make<Vec3>(
      t->engine(), [t] { return t->eulerAngles(); }, [t](const Vec3& v) { t->SetEulerAngles(v); }, eulerTo, duration, t,
      mode == RotateMode::Fast);
}

Tween Tween::RotateLocal(Transform* t, const Vec3& eulerTo, float duration, RotateMode mode) {
  if (!internal::CheckTransform(t, "RotateLocal")) return {};
  return Make<Vec3>(
      t->engine(), [t] { return t->localEulerAngles(); }, [t](const Vec3& v) { t->SetLocalEulerAngles(v); }, eulerTo,
      duration, t, mode == RotateMode::Fast);
}

Tween Tween::Scale(Transform* t, float to, float duration) {
  return Scale(t, Vec3(to), duration);
}

Tween Tween::Scale(Transform* t, const Vec3& to, float duration) {
  if (!internal::CheckTransform(t, "Scale")) return {};
  return Make<Vec3>(
      t->engine(), [t] { return t->localScale(); }, [t](const Vec3& v) { t->SetLocalScale(v); }, to, duration, t);
}

Tween Tween::ScaleX(Transform* t, float to, float d) {
  return ScaleAxis(t, "ScaleX", 0, to, d);
}
Tween Tween::ScaleY(Transform* t, float to, float d) {
  return ScaleAxis(t, "ScaleY", 1, to, d);
}
Tween Tween::ScaleZ(Transform* t, float to, float d) {
  return ScaleAxis(t, "ScaleZ", 2, to, d);
}

// No transform is given here, so the tween runs on the current engine and has no target. Whatever
// the getter and setter touch must outlive the tween, unless SetTarget ties it to an object or the
// caller kills it.
Tween Tween::Float(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
  return Make<float>(
      Engine::Current(), std::move(getter), [setter = std::move(setter)](const float& v) { setter(v); }, to, duration,
      nullptr);
}

Tween Tween::Vector2(std::function<Vec2()> getter, std::function<void(const Vec2&)> setter, const Vec2& to,
                     float duration) {
  return Make<Vec2>(Engine::Current(), std::move(getter), std::move(setter), to, duration, nullptr);
}

Tween Tween::Vector3(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter, const Vec3& to,
                     float duration) {
  return Make<Vec3>(Engine::Current(), std::move(getter), std::move(setter), to, duration, nullptr);
}

Tween Tween::Vector4(std::function<Vec4()> getter, std::function<void(const Vec4&)> setter, const Vec4& to,
                     float duration) {
  return Make<Vec4>(Engine::Current(), std::move(getter), std::move(setter), to, duration, nullptr);
}

Tween Tween::ColorTo(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& to,
                     float duration) {
  // The colour is tweened as a Vec4, so the sums in ValueTween work on plain components. The
  // conversions sit in the getter and setter, and the caller sees only colours.
  return Make<Vec4>(
      Engine::Current(), [getter = std::move(getter)] { return internal::ToVec(getter()); },
      [setter = std::move(setter)](const Vec4& v) { setter(internal::ToColor(v)); }, internal::ToVec(to), duration,
      nullptr);
}

Tween Tween::Fade(std::function<Color()> getter, std::function<void(const Color&)> setter, float alpha,
                  float duration) {
  // Shared because both the getter and the setter below need the one function that was passed in.
  auto get = std::make_shared<std::function<Color()>>(std::move(getter));
  return Make<float>(
      Engine::Current(), [get] { return (*get)().a; },
      [get, setter = std::move(setter)](const float& a) {
        // Takes the colour afresh at each write, so changes made elsewhere to red, green or blue
        // during the fade are kept.
        Color c = (*get)();
        c.a = a;
        setter(c);
      },
      alpha, duration, nullptr);
}

Tween Tween::Delay(float delaySeconds, std::function<void()> fn) {
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Warning("[Tween] no engine to run the delayed call");
    return {};
  }
  // A bare TweenCore captures and writes nothing, so only its clock and its completion callback
  // matter. The wait is stored as the duration: with SetLoops(3), a 2 second delay calls fn once,
  // after 6 seconds.
  auto core = std::make_shared<TweenCore>();
  core->duration = std::max(0.0f, delaySeconds);
  core->ease = Ease::Linear;
  core->onComplete = std::move(fn);
  return TweenSystem::Of(*engine).Add(core);
}

// ---- settings ----

Tween& Tween::SetEase(Ease ease) {
  if (auto c = core_.lock()) c->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // A delay already waited out is left as it is. If there was none, the new value is stored, but
  // once delayDone is set it counts only after a rewind clears that flag.
  if (auto c = core_.lock())
    if (!c->delayDone || c->delayElapsed <= 0) c->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto c = core_.lock()) {
    // Any negative count means forever and is stored as -1, and 0 becomes 1, so a tween plays at
    // least once.
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = type;
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto c = core_.lock()) c->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (auto c = core_.lock()) c->onUpdate = std::move(fn);
  return *this;
}

Tween& Tween::SetUpdate(bool independentOfTimeScale) {
  if (auto c = core_.lock()) c->independent = independentOfTimeScale;
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  if (auto c = core_.lock()) {
    c->target = target;
    // Kept apart from the reference itself, so a tween that never had a target can be told from
    // one whose target has died.
    c->hasTarget = target != nullptr;
    c->owner = nullptr;
    // Lets KillAll and the other calls by target find this tween when they are given the game
    // object instead of the component.
    if (auto* comp = dynamic_cast<Component*>(target)) c->owner = comp->gameObject();
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  // Capture has already turned the given value into start and change, so a later switch would have
  // no effect on them. Rewind does not reopen this, since it leaves started set.
  if (auto c = core_.lock())
    if (!c->started) c->relative = relative;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  // With false, a finished tween stays in the system, so its handle can still rewind or restart
  // it.
  if (auto c = core_.lock()) c->autoKill = autoKill;
  return *this;
}

Tween& Tween::From() {
  if (auto c = core_.lock())
    if (!c->started) c->from = true;
  return *this;
}

// ---- control ----

Tween& Tween::Pause() {
  if (auto c = core_.lock()) c->paused = true;
  return *this;
}

Tween& Tween::Play() {
  if (auto c = core_.lock()) c->paused = false;
  return *this;
}

void Tween::Kill(bool complete) {
  auto c = core_.lock();
  if (!c || c->killed) return;
  internal::Stop(*c, complete);
}

void Tween::Complete() {
  if (auto c = core_.lock()) TweenSystem::Complete(*c, false);
}

void Tween::Rewind() {
  if (auto c = core_.lock()) TweenSystem::Rewind(*c);
}

void Tween::Restart() {
  if (auto c = core_.lock()) {
    // Rewind leaves the tween paused, so the flag is cleared after it and not before. The delay is
    // waited out again.
    TweenSystem::Rewind(*c);
    c->paused = false;
  }
}

// ---- queries ----

bool Tween::IsActive() const {
  auto c = core_.lock();
  return c && !c->killed;
}

// Also true while the delay is still running, before any value has been written.
bool Tween::IsPlaying() const {
  auto c = core_.lock();
  return c && !c->killed && !c->paused && !c->complete;
}

// An auto-killed tween answers true only until the system drops it. After that the lock fails and
// the answer is false.
bool Tween::IsComplete() const {
  auto c = core_.lock();
  return c && c->complete;
}

float Tween::Duration() const {
  auto c = core_.lock();
  return c ? c->duration : 0;
}

float Tween::Elapsed() const {
  auto c = core_.lock();
  return c ? c->elapsed : 0;
}

int Tween::CompletedLoops() const {
  auto c = core_.lock();
  return c ? c->completedLoops : 0;
}

// ---- every tween ----

namespace {
// With no engine there are no tweens; an engine without its tween system is a programmer error.
TweenSystem* CurrentSystem() {
  Engine* e = Engine::Current();
  return e ? &TweenSystem::Of(*e) : nullptr;
}
bool Matches(const TweenCore& c, const Object* target) {
  // A tween without a target, or with a dead one, matches nothing. The test comes before owner is
  // compared, because owner is a bare address that may have outlived its object.
  const Object* t = c.target.get();
  return t && (t == target || c.owner == target);
}
// Runs fn on every tween of target (or of its object); how many there were.
template <class F>
int EachOf(Object* target, F&& fn) {
  TweenSystem* s = CurrentSystem();
  if (!s || !target) return 0;
  int n = 0;
  s->ForEach([&](TweenCore& c) {
    if (!Matches(c, target)) return;
    ++n;
    fn(c);
  });
  return n;
}
}  // namespace

int Tween::KillAll(Object* target, bool complete) {
  return EachOf(target, [complete](TweenCore& c) { internal::Stop(c, complete); });
}

// Reaches tweens without a target too, delayed calls included. With complete set, callbacks run
// during the visit: a tween they start is not visited, and one they kill is no longer counted.
int Tween::KillAll(bool complete) {
  TweenSystem* s = CurrentSystem();
  if (!s) return 0;
  int n = 0;
  s->ForEach([&](TweenCore& c) {
    ++n;
    internal::Stop(c, complete);
  });
  return n;
}

// Paused tweens do not count, nor do finished ones kept alive by SetAutoKill(false).
bool Tween::IsTweening(Object* target) {
  TweenSystem* s = CurrentSystem();
  if (!s || !target) return false;
  bool found = false;
  s->ForEach([&](TweenCore& c) { found = found || (Matches(c, target) && !c.paused && !c.complete); });
  return found;
}

int Tween::PauseAll(Object* target) {
  return EachOf(target, [](TweenCore& c) { c.paused = true; });
}

int Tween::PlayAll(Object* target) {
  return EachOf(target, [](TweenCore& c) { c.paused = false; });
}

// Counts whatever has not been killed, so paused tweens and finished ones that were kept are
// included.
int Tween::ActiveCount() {
  TweenSystem* s = CurrentSystem();
  return s ? s->ActiveCount() : 0;
}

}  // namespace engine
