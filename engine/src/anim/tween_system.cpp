/*
 * Moves each live tween on once per frame, after the update step. Advance takes a tween through
 * its delay, the capture of its start value and its loops, and Finish writes the last value and
 * runs the completion callback. Killing only sets a flag, and the tween is erased when a pass
 * ends. Tweens added during a pass or a visit wait in incoming_, so active_ is not changed while
 * it is being walked.
 */
#include "tween_system.hpp"

#include <algorithm>
#include <cmath>

namespace engine::internal {
namespace {

// Eased progress of the current loop (Yoyo plays odd loops backwards in time).
float LoopValue(const TweenCore& c) {
  // A zero duration counts as fully done, which also avoids dividing by it.
  float p = c.duration > 0 ? c.elapsed / c.duration : 1.0f;
  // A quarter of the way into the second loop, p turns from 0.25 into 0.75.
  if (c.loopType == LoopType::Yoyo && c.completedLoops % 2 == 1) p = 1 - p;
  return EvaluateEase(c.ease, p);
}

void Written(TweenCore& c) {
  if (c.onUpdate) c.onUpdate();
}

// Writes the final value and runs the completion callback once.
void Finish(TweenCore& c) {
  // Also reached early through Complete, so the skipped loops are made up for: an Incremental
  // tween of 3 loops stopped in its first moves start on by 2 changes and ends at 3.
  if (c.loops > 0) {
    if (c.loopType == LoopType::Incremental && c.completedLoops < c.loops - 1)
      c.Increment(c.loops - 1 - c.completedLoops);
    // The index of the last loop, which LoopValue needs for its direction: a Yoyo tween of 2 loops
    // ends on index 1, back at its start value.
    c.completedLoops = c.loops - 1;
  }
  c.elapsed = c.duration;
  c.Apply(LoopValue(c));
  // Only after Apply, since the full count would flip the direction of a Yoyo tween.
  c.completedLoops = c.loops > 0 ? c.loops : c.completedLoops + 1;
  c.complete = true;
  // Set before the callbacks, so they already see the tween as inactive and cannot rewind it.
  if (c.autoKill) c.killed = true;
  Written(c);
  // Moved out first: the callback may start a tween that replaces this one's callback slot.
  if (auto fn = std::move(c.onComplete)) {
    c.onComplete = nullptr;
    fn();
  }
}

}  // namespace

TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Install(Engine& engine) {
  return *engine.AddSystem<TweenSystem>(&engine);
}

TweenSystem& TweenSystem::Of(Engine& engine) {
  return engine.InstalledSystem<TweenSystem>("the tween system",
                                             "engine::InstallSystems(engine) or engine::InstallAnimSystems(engine)");
}

Tween TweenSystem::Add(std::shared_ptr<TweenCore> core) {
  Tween handle(core);
  if (updating_ || visiting_)
    incoming_.push_back(std::move(core));
  else
    active_.push_back(std::move(core));
  return handle;
}

void TweenSystem::Advance(TweenCore& c, float dt) {
  if (c.killed || c.complete || c.paused) return;
  if (!c.delayDone) {
    c.delayElapsed += dt;
    if (c.delayElapsed < c.delay) return;
    // Time beyond the delay goes into the tween: with a delay of 0.5 and 0.52 waited, it starts
    // 0.02 in.
    dt = c.delayElapsed - c.delay;
    c.delayElapsed = c.delay;
    c.delayDone = true;
  }
  if (!c.started) {
    c.Capture();
    c.started = true;
  }
  // Must come before the division below. Such a tween finishes at once, even when set to loop
  // forever.
  if (c.duration <= 0) {
    Finish(c);
    return;
  }
  c.elapsed += dt;
  if (c.elapsed >= c.duration) {
    // Whole loops passed this step (more than one when the loops are short next to the frame).
    const double wraps = std::floor(static_cast<double>(c.elapsed) / c.duration);
    // With a duration of 0.1 and 0.25 elapsed, wraps is 2. If 2 loops are left the tween finishes;
    // if 5 are left, it goes on 0.05 into the third.
    if (c.loops > 0 && wraps >= c.loops - c.completedLoops) {
      Finish(c);
      return;
    }
    // The cap keeps the conversion to int in range when the duration is tiny.
    const int n = static_cast<int>(std::min(wraps, 1e6));
    c.completedLoops += n;
    c.elapsed = std::max(0.0f, static_cast<float>(c.elapsed - n * static_cast<double>(c.duration)));
    if (c.loopType == LoopType::Incremental) c.Increment(n);
  }
  c.Apply(LoopValue(c));
  Written(c);
}

void TweenSystem::Complete(TweenCore& c, bool kill) {
  if (c.killed) return;
  // Ends the tween without calling its getter, setter or callbacks, which may rely on the dead
  // object.
  if (c.TargetDead()) {
    c.killed = true;
    return;
  }
  if (!c.complete) {
    c.delayDone = true;
    if (!c.started) {
      c.Capture();
      c.started = true;
    }
    if (kill) c.autoKill = true;
    Finish(c);
  }
  if (kill) c.killed = true;
}

void TweenSystem::Rewind(TweenCore& c) {
  if (c.killed) return;
  c.elapsed = 0;
  c.completedLoops = 0;
  c.delayElapsed = 0;
  c.delayDone = false;
  c.complete = false;
  c.paused = true;
  // A tween that has not started has written nothing, so there is nothing to put back.
  if (c.started && !c.TargetDead()) {
    c.ResetIncrements();
    c.Apply(LoopValue(c));
    Written(c);
  }
}

void TweenSystem::OnAfterUpdate() {
  if (!incoming_.empty()) {
    for (auto& c : incoming_) active_.push_back(std::move(c));
    incoming_.clear();
  }
  const Clock& clock = engine_->clock();
  const float gameDt = clock.deltaTime;
  const float realDt = clock.unscaledDeltaTime;
  updating_ = true;
  // New tweens go to incoming_, so active_ keeps its size and order during the pass.
  for (size_t i = 0; i < active_.size(); ++i) {
    TweenCore& c = *active_[i];
    if (c.killed) continue;
    if (c.TargetDead()) {
      c.killed = true;
      continue;
    }
    Advance(c, c.independent ? realDt : gameDt);
  }
  updating_ = false;
  std::erase_if(active_, [](const std::shared_ptr<TweenCore>& c) { return c->killed; });
}

void TweenSystem::OnShutdown() {
  active_.clear();
  incoming_.clear();
}

void TweenSystem::ForEach(const std::function<void(TweenCore&)>& fn) {
  // Visits can nest, and only the outermost one may merge incoming_ at the end.
  const bool outer = !visiting_;
  visiting_ = true;
  // Only tweens that existed when the visit began; callbacks may add more.
  std::vector<std::shared_ptr<TweenCore>> all;
  // The copied pointers keep the tweens alive for the whole visit, whatever fn does.
  all.reserve(active_.size() + incoming_.size());
  for (auto& c : active_)
    if (!c->killed) all.push_back(c);
  for (auto& c : incoming_)
    if (!c->killed) all.push_back(c);
  // Checked again because an earlier fn may have killed this one.
  for (auto& c : all)
    if (!c->killed) fn(*c);
  if (outer) {
    visiting_ = false;
    if (!updating_) {
      for (auto& c : incoming_) active_.push_back(std::move(c));
      incoming_.clear();
    }
  }
}

int TweenSystem::ActiveCount() const {
  int n = 0;
  for (auto& c : active_) n += c->killed ? 0 : 1;
  for (auto& c : incoming_) n += c->killed ? 0 : 1;
  return n;
}

}  // namespace engine::internal
