#pragma once
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/anim/ease.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/transform.hpp"

namespace engine {

class Engine;
class Transform;

/// What happens at the end of each loop but the last.
enum class LoopType {
  Restart,      ///< jump back to the start value
  Yoyo,         ///< play backwards, then forwards again
  Incremental,  ///< start again from the end value: each loop adds the whole change once more
};

/// How rotation tweens reach their target Euler angles.
enum class RotateMode {
  Fast,           ///< the short way on each Euler axis (never more than 180 degrees per axis)
  FastBeyond360,  ///< exactly from the current angles to the given ones (720 on y spins twice)
};

namespace internal {
struct TweenCore;
class TweenSystem;
}  // namespace internal

/// Weak handle to one running tween. Tweens belong to the engine's tween system: they play at once
/// (after their delay), run in game time (frozen at time scale 0) unless SetUpdate(true), and are
/// removed when complete or killed. A handle to a removed tween is harmless: every call on it does
/// nothing and queries read as "not active".
///
/// Callback contract:
///  - values are written in the frame's tween step (after Update and timed work, before animation);
///  - the start value is read when the delay is over (so a tween started on a value that is changed
///    later in the same frame starts from the changed value);
///  - OnComplete runs once, after the end value is written, when the last loop ends, or from
///    Kill(true) / Complete(); never after Kill(false) and never when the target died;
///  - a tween whose target (a transform, or the object given to SetTarget) is destroyed stops
///    silently at the next tween step.
/// Getter/setter tweens capture what their lambdas capture: give them SetTarget(owner) so they die
/// with it instead of writing into a destroyed object.
///
///   Tween::Move(door, {0, 2, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(1).OnComplete([] { ... });
class Tween {
 public:
  Tween() = default;  ///< empty handle

  // ---- transforms (target: the transform) ----
  static Tween Move(Transform* t, const Vec3& to, float duration);       ///< world position
  static Tween MoveLocal(Transform* t, const Vec3& to, float duration);  ///< local position
  static Tween MoveX(Transform* t, float to, float duration);            ///< one world axis
  static Tween MoveY(Transform* t, float to, float duration);
  static Tween MoveZ(Transform* t, float to, float duration);
  static Tween MoveLocalX(Transform* t, float to, float duration);  ///< one local axis
  static Tween MoveLocalY(Transform* t, float to, float duration);
  static Tween MoveLocalZ(Transform* t, float to, float duration);
  /// World rotation to Euler degrees.
  static Tween Rotate(Transform* t, const Vec3& eulerTo, float duration, RotateMode mode = RotateMode::Fast);
  /// Local rotation to Euler degrees.
  static Tween RotateLocal(Transform* t, const Vec3& eulerTo, float duration, RotateMode mode = RotateMode::Fast);
  static Tween Scale(Transform* t, float to, float duration);        ///< uniform local scale
  static Tween Scale(Transform* t, const Vec3& to, float duration);  ///< per-axis local scale
  static Tween ScaleX(Transform* t, float to, float duration);
  static Tween ScaleY(Transform* t, float to, float duration);
  static Tween ScaleZ(Transform* t, float to, float duration);

  // ---- anything through a getter and a setter (no target unless SetTarget) ----
  static Tween Float(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
  static Tween Vector2(std::function<Vec2()> getter, std::function<void(const Vec2&)> setter, const Vec2& to,
                       float duration);
  static Tween Vector3(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter, const Vec3& to,
                       float duration);
  static Tween Vector4(std::function<Vec4()> getter, std::function<void(const Vec4&)> setter, const Vec4& to,
                       float duration);
  /// All four colour components.
  static Tween ColorTo(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& to,
                       float duration);
  /// Alpha only; the other components are read back at every step, so they may change meanwhile.
  static Tween Fade(std::function<Color()> getter, std::function<void(const Color&)> setter, float alpha,
                    float duration);
  /// Calls `fn` after `delaySeconds` (a tween with no value).
  static Tween Delay(float delaySeconds, std::function<void()> fn);

  /// Components with anchoredPosition()/SetAnchoredPosition(Vec2) (UI rect transforms); target: their
  /// object's Transform, so KillAll(transform) stops them like any move.
  template <class R>
  static Tween AnchorPos(R* rect, const Vec2& to, float duration);
  template <class R>
  static Tween AnchorPosX(R* rect, float to, float duration);
  /// Objects with color()/SetColor(Color) or a `color` field (UI images and texts, materials); target: the
  /// owner when it is an engine object (a material is not: add SetTarget(renderer)).
  template <class C>
  static Tween ColorOf(C* owner, const Color& to, float duration);
  template <class C>
  static Tween FadeOf(C* owner, float alpha, float duration);

  /// Renderers with a `material` member holding a colour; target: the renderer.
  template <class R>
  static Tween MaterialColor(R* renderer, const Color& to, float duration) {
    return ColorOf(&renderer->material, to, duration).SetTarget(renderer);
  }
  template <class R>
  static Tween MaterialFade(R* renderer, float alpha, float duration) {
    return FadeOf(&renderer->material, alpha, duration).SetTarget(renderer);
  }

  // ---- settings (chainable; no-ops on an empty handle) ----
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  ///< -1: forever
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);      ///< after each written value
  Tween& SetUpdate(bool independentOfTimeScale);  ///< true: real time, runs at time scale 0
  Tween& SetTarget(Object* target);               ///< the tween dies with it; KillAll finds it by it
  Tween& SetRelative(bool relative = true);       ///< the end value is an offset from the start value
  Tween& SetAutoKill(bool autoKill);  ///< false: stays (paused at its end) after completing, to rewind or restart
  Tween& From();                      ///< play from the given value to the current one

  // ---- control ----
  Tween& Pause();
  Tween& Play();
  void Kill(bool complete = false);  ///< complete: jump to the end value and run OnComplete first
  void Complete();                   ///< end value and OnComplete; killed unless auto-kill is off
  void Rewind();                     ///< back to the start value (before the delay), paused
  void Restart();                    ///< Rewind, then Play

  // ---- queries ----
  bool IsActive() const;    ///< alive: not killed, not removed
  bool IsPlaying() const;   ///< active and not paused and not complete
  bool IsComplete() const;  ///< ran all its loops and is still held (auto-kill off)
  float Duration() const;   ///< of one loop
  float Elapsed() const;    ///< seconds into the current loop
  int CompletedLoops() const;
  explicit operator bool() const { return IsActive(); }

  // ---- every tween of the current engine ----
  /// Tweens whose target is `target`; for a game object also those on its components (transform).
  static int KillAll(Object* target, bool complete = false);
  static int KillAll(bool complete = false);  ///< every tween
  static bool IsTweening(Object* target);
  static int PauseAll(Object* target);
  static int PlayAll(Object* target);
  static int ActiveCount();

  // --- engine internals ---
  explicit Tween(const std::shared_ptr<internal::TweenCore>& core) : core_(core) {}
  std::shared_ptr<internal::TweenCore> coreInternal() const { return core_.lock(); }

 private:
  std::weak_ptr<internal::TweenCore> core_;
};

// ---- templates ----

template <class R>
Tween Tween::AnchorPos(R* rect, const Vec2& to, float duration) {
  return Vector2([rect] { return Vec2(rect->anchoredPosition()); },
                 [rect](const Vec2& v) { rect->SetAnchoredPosition(v); }, to, duration)
      .SetTarget(rect->transform());
}

template <class R>
Tween Tween::AnchorPosX(R* rect, float to, float duration) {
  return Float([rect] { return rect->anchoredPosition().x; },
               [rect](float x) {
                 Vec2 p = rect->anchoredPosition();
                 p.x = x;
                 rect->SetAnchoredPosition(p);
               },
               to, duration)
      .SetTarget(rect->transform());
}

namespace internal {
// Colour owners either have color()/SetColor() or a public `color` field (UI graphics, materials).
template <class C>
Color ReadColor(C* o) {
  if constexpr (requires { o->color(); })
    return Color(o->color());
  else
    return o->color;
}
template <class C>
void WriteColor(C* o, const Color& c) {
  if constexpr (requires { o->SetColor(c); })
    o->SetColor(c);
  else
    o->color = c;
}
}  // namespace internal

template <class C>
Tween Tween::ColorOf(C* owner, const Color& to, float duration) {
  Tween t = ColorTo([owner] { return internal::ReadColor(owner); },
                    [owner](const Color& c) { internal::WriteColor(owner, c); }, to, duration);
  if constexpr (std::is_base_of_v<Object, C>) t.SetTarget(owner);
  return t;
}

template <class C>
Tween Tween::FadeOf(C* owner, float alpha, float duration) {
  Tween t = Fade([owner] { return internal::ReadColor(owner); },
                 [owner](const Color& c) { internal::WriteColor(owner, c); }, alpha, duration);
  if constexpr (std::is_base_of_v<Object, C>) t.SetTarget(owner);
  return t;
}

}  // namespace engine
