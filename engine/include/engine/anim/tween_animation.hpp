#pragma once
#include <string>

#include "engine/anim/tween.hpp"
#include "engine/core/registry.hpp"

namespace engine {

/// Eases, loop types and rotate modes are written by name in scene files ("OutQuad", "Yoyo", "Fast").
template <>
struct FieldTraits<Ease> {
  static void Read(Ease& v, const Json& j, LoadContext&);
  static void Clone(Ease& d, const Ease& s, const CloneContext&) { d = s; }
};
template <>
struct FieldTraits<LoopType> {
  static void Read(LoopType& v, const Json& j, LoadContext&);
  static void Clone(LoopType& d, const LoopType& s, const CloneContext&) { d = s; }
};
template <>
struct FieldTraits<RotateMode> {
  static void Read(RotateMode& v, const Json& j, LoadContext&);
  static void Clone(RotateMode& d, const RotateMode& s, const CloneContext&) { d = s; }
};

/// A tween set up in a scene file ("TweenAnimation"): plays when the component starts (autoPlay),
/// can be paused, rewound and restarted, and is kept after it completes so it can be replayed.
/// Pauses while the component is disabled. Fields:
///   "kind": "Move" | "LocalMove" | "Rotate" | "LocalRotate" | "Scale"   (default "LocalMove")
///   "target": {"ref": id} of a transform (default: this object's), "endValue": [x, y, z],
///   "duration" (1), "delay" (0), "ease" ("OutQuad"), "loops" (1, -1 forever), "loopType" ("Restart"),
///   "relative" (false: endValue is absolute), "autoPlay" (true), "independent" (false: game time),
///   "rotateMode" ("Fast").
///
///   {"type": "TweenAnimation", "fields": {"kind": "LocalMove", "endValue": [0, 0.1, 0], "relative": true,
///    "duration": 0.6, "ease": "InOutSine", "loops": -1, "loopType": "Yoyo"}}
class TweenAnimation : public Component {
 public:
  static void Reflect(TypeBuilder<TweenAnimation>& t);

  std::string kind = "LocalMove";
  Ref<Transform> target;
  Vec3 endValue{0, 0, 0};
  float duration = 1;
  float delay = 0;
  Ease ease = kDefaultEase;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool relative = false;
  bool autoPlay = true;
  bool independent = false;
  RotateMode rotateMode = RotateMode::Fast;

  void Play();  ///< makes the tween if needed and plays it
  void Pause();
  void Rewind();   ///< back to the start, paused (also before the component started: it will not auto-play)
  void Restart();  ///< from the start, playing
  void Complete();
  void Kill();  ///< drops the tween; Play makes a fresh one from the current values
  bool IsPlaying() const { return tween_.IsPlaying(); }
  Tween tween() const { return tween_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Tween& EnsureTween();
  Tween tween_;
  bool rewoundEarly_ = false;
  bool resumeOnEnable_ = false;
};

}  // namespace engine
