#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/tween.hpp"
#include "engine/core/engine.hpp"

namespace engine::internal {

/// State of one tween. Value kinds override Capture/Apply/Increment.
struct TweenCore {
  virtual ~TweenCore() = default;
  virtual void Capture() {}          ///< reads the start value, works out the end value
  virtual void Apply(float) {}       ///< writes start + change * eased
  virtual void Increment(int) {}     ///< Incremental loops: moves the start on by whole changes
  virtual void ResetIncrements() {}  ///< back to the start value read by Capture

  bool TargetDead() const { return hasTarget && !target; }

  Ref<Object> target;
  const Object* owner = nullptr;  // game object of a component target (identity only)
  bool hasTarget = false;

  float duration = 0;
  float delay = 0;
  float delayElapsed = 0;
  float elapsed = 0;  // inside the current loop
  int loops = 1;      // -1: forever
  int completedLoops = 0;
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  bool independent = false;
  bool relative = false;
  bool from = false;
  bool autoKill = true;
  bool paused = false;
  bool delayDone = false;
  bool started = false;  // start value captured
  bool complete = false;
  bool killed = false;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
};

/// Runs every tween of one engine in the frame's tween step.
class TweenSystem final : public EngineSystem {
 public:
  explicit TweenSystem(Engine* engine) : engine_(engine) {}
  ~TweenSystem() override;

  static TweenSystem& Install(Engine& engine);  ///< once; later calls return the same one
  static TweenSystem& Of(Engine& engine);       ///< the installed one (a missing one is an error)

  Tween Add(std::shared_ptr<TweenCore> core);
  void OnAfterUpdate() override;
  void OnShutdown() override;

  /// Visits every live tween (not killed); the visitor may kill or complete tweens.
  void ForEach(const std::function<void(TweenCore&)>& fn);
  int ActiveCount() const;

  static void Advance(TweenCore& c, float dt);
  static void Complete(TweenCore& c, bool kill);
  static void Rewind(TweenCore& c);

 private:
  Engine* engine_;
  std::vector<std::shared_ptr<TweenCore>> active_;
  std::vector<std::shared_ptr<TweenCore>> incoming_;  // made during the tween step: join next frame
  bool updating_ = false;
  bool visiting_ = false;
};

}  // namespace engine::internal
