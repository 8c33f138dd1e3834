/*
 * Static accessors over the current engine's clock, so every call needs an engine to exist. Time
 * is kept in double and narrowed to float for the plain getters.
 */
#include "engine/core/time.hpp"

#include <algorithm>

#include "engine/core/check.hpp"
#include "engine/core/engine.hpp"

namespace engine {
namespace {
// Time is an engine's clock; there is none to read before an engine exists.
Clock& C() {
  Engine* e = Engine::Current();
  ENGINE_ASSERT(e, "no engine: Time reads an engine's clock; create an engine::Engine first (or read engine.clock())");
  return e->clock();
}
}  // namespace

float Time::time() {
  // Inside a fixed step this reports the fixed clock, and deltaTime switches likewise, so the same
  // update code works in both kinds of step.
  return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time);
}
double Time::timeAsDouble() {
  return C().time;
}
float Time::deltaTime() {
  return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime;
}
float Time::unscaledTime() {
  return static_cast<float>(C().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
  return C().unscaledTime;
}
float Time::unscaledDeltaTime() {
  return C().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
  return C().fixedDeltaTime;
}
float Time::timeScale() {
  return C().timeScale;
}
void Time::SetTimeScale(float s) {
  // Negative scales become 0, so scaled time can stop but not be set to run backwards.
  C().timeScale = std::max(0.0f, s);
}
long Time::frameCount() {
  return C().frameCount;
}

}  // namespace engine
