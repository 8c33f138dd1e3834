#pragma once
#include <string>

namespace engine {

/// Easing curves: map progress t in [0, 1] to eased progress (0 -> 0, 1 -> 1; Back and Elastic overshoot).
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,  ///< the default of every tween
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress for t (clamped to [0, 1]).
float EvaluateEase(Ease ease, float t);
/// The enumerator's name ("OutQuad").
const char* EaseName(Ease ease);
/// Reads a name as written by EaseName (case-insensitive); false when unknown.
bool ParseEase(const std::string& name, Ease* out);

}  // namespace engine
