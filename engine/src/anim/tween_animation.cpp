/*
 * Lets a scene object carry one tween described by its fields. The readers turn JSON names into
 * enum values, and EnsureTween builds the tween, paused, the first time a call needs it. Auto-kill
 * is off, so that same tween serves later plays, rewinds and restarts until Kill drops it.
 * Disabling the component pauses the tween, and enabling it resumes only what was playing.
 */
#include "engine/anim/tween_animation.hpp"

#include <cctype>

#include "engine/core/log.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"

namespace engine {

namespace {
std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for negative values, which a plain char can hold for
  // bytes beyond ASCII.
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}
}  // namespace

void FieldTraits<Ease>::Read(Ease& v, const Json& j, LoadContext&) {
  if (j.is_number_integer()) {
    v = static_cast<Ease>(j.get<int>());
    return;
  }
  if (!j.is_string() || !ParseEase(j.get<std::string>(), &v))
    throw LoadError("expected an ease name such as \"OutQuad\", got " + j.dump());
}

void FieldTraits<LoopType>::Read(LoopType& v, const Json& j, LoadContext&) {
  // Names match in any letter case. JSON that is not text ends in the LoadError below.
  const std::string s = j.is_string() ? Lower(j.get<std::string>()) : "";
  if (s == "restart")
    v = LoopType::Restart;
  else if (s == "yoyo")
    v = LoopType::Yoyo;
  else if (s == "incremental")
    v = LoopType::Incremental;
  else
    throw LoadError("expected \"Restart\", \"Yoyo\" or \"Incremental\", got " + j.dump());
}

void FieldTraits<RotateMode>::Read(RotateMode& v, const Json& j, LoadContext&) {
  const std::string s = j.is_string() ? Lower(j.get<std::string>()) : "";
  if (s == "fast")
    v = RotateMode::Fast;
  else if (s == "fastbeyond360")
    v = RotateMode::FastBeyond360;
  else
    throw LoadError("expected \"Fast\" or \"FastBeyond360\", got " + j.dump());
}

void TweenAnimation::Reflect(TypeBuilder<TweenAnimation>& t) {
  // These names are the keys scene files use, so renaming one breaks the scenes that hold it.
  t.Field("kind", &TweenAnimation::kind)
      .Field("target", &TweenAnimation::target)
      .Field("endValue", &TweenAnimation::endValue)
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("ease", &TweenAnimation::ease)
      .Field("loops", &TweenAnimation::loops)
      .Field("loopType", &TweenAnimation::loopType)
      .Field("relative", &TweenAnimation::relative)
      .Field("autoPlay", &TweenAnimation::autoPlay)
      .Field("independent", &TweenAnimation::independent)
      .Field("rotateMode", &TweenAnimation::rotateMode);
}

Tween& TweenAnimation::EnsureTween() {
  // A finished tween is still active here, so changed fields take effect only after Kill has
  // dropped the tween and a later call builds a new one.
  if (tween_.IsActive()) return tween_;
  Transform* t = target ? target.get() : transform();
  const std::string k = Lower(kind);
  if (k == "move")
    tween_ = Tween::Move(t, endValue, duration);
  else if (k == "localmove")
    tween_ = Tween::MoveLocal(t, endValue, duration);
  else if (k == "rotate")
    tween_ = Tween::Rotate(t, endValue, duration, rotateMode);
  else if (k == "localrotate")
    tween_ = Tween::RotateLocal(t, endValue, duration, rotateMode);
  else if (k == "scale")
    tween_ = Tween::Scale(t, endValue, duration);
  else {
    Log::Warning("[TweenAnimation] '" + name() + "': unknown kind \"" + kind +
                 "\" (Move, LocalMove, Rotate, LocalRotate or Scale)");
    // An empty handle ignores whatever the caller chains onto it. The warning comes again with
    // each call that needs the tween.
    tween_ = Tween();
    return tween_;
  }
  // Paused until asked: Start decides whether it plays.
  tween_.SetEase(ease)
      .SetDelay(delay)
      .SetLoops(loops, loopType)
      .SetRelative(relative)
      .SetUpdate(independent)
      .SetAutoKill(false)
      .Pause();
  return tween_;
}

void TweenAnimation::Start() {
  if (autoPlay && !rewoundEarly_ && isActiveAndEnabled()) EnsureTween().Play();
}

void TweenAnimation::Play() {
  EnsureTween().Play();
}

void TweenAnimation::Pause() {
  tween_.Pause();
}

void TweenAnimation::Rewind() {
  // A rewind asked for before Start has to leave the tween at rest, so automatic play is called
  // off.
  if (!started()) rewoundEarly_ = true;
  EnsureTween().Rewind();
  // Without this, a tween rewound while the component is disabled would start playing at the next
  // enable.
  resumeOnEnable_ = false;
}

void TweenAnimation::Restart() {
  EnsureTween().Restart();
}

void TweenAnimation::Complete() {
  tween_.Complete();
}

void TweenAnimation::Kill() {
  tween_.Kill();
  // The next Play builds a new tween from the current fields and captures a new start value.
  tween_ = Tween();
}

void TweenAnimation::OnEnable() {
  if (resumeOnEnable_) tween_.Play();
  resumeOnEnable_ = false;
}

void TweenAnimation::OnDisable() {
  // Must be read before Pause, which makes IsPlaying false.
  resumeOnEnable_ = tween_.IsPlaying();
  tween_.Pause();
}

void TweenAnimation::OnDestroy() {
  // The target may be another object's transform, which can outlive this component, so a dead
  // target alone would not end the tween.
  tween_.Kill();
}

}  // namespace engine
