/*
 * Keeps two lists of pending callbacks: one-shot waits tied to their owner's activation epoch, and
 * named calls that may repeat. Cancelling or finishing an entry only sets its dead flag, and the
 * erase comes at the end of a pass, so indices stay valid while callbacks add or cancel work.
 * Frame waits and end-of-frame waits share one list but are run by separate passes.
 */
#include "timer_queue.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace engine {

TimerHandle TimerQueue::Start(Component* owner, Wait wait, std::function<void()> fn) {
  Entry e;
  e.id = ++nextId_;
  e.owner = owner;
  // The raw address is only compared, so Stop and StopAll can match entries without resolving the
  // Ref.
  e.ownerKey = owner;
  e.epoch = owner->waitEpochInternal();
  // The start must come from the same clock that Ready later subtracts it from: unscaled for
  // RealSeconds, scaled for GameSeconds.
  e.start = wait.kind == Wait::Kind::RealSeconds ? clock_.unscaledTime : clock_.time;
  e.startFrame = clock_.frameCount;
  e.wait = std::move(wait);
  e.fn = std::move(fn);
  waits_.push_back(std::move(e));
  return TimerHandle{nextId_};
}

bool TimerQueue::Stop(Component* owner, TimerHandle h) {
  for (auto& e : waits_)
    if (e.id == h.id && e.ownerKey == owner && !e.dead) {
      e.dead = true;
      return true;
    }
  return false;
}

void TimerQueue::StopAll(Component* owner) {
  for (auto& e : waits_)
    if (e.ownerKey == owner) e.dead = true;
}

void TimerQueue::AddNamed(Component* owner, const std::string& name, double delay, double rate,
                          std::function<void()> fn) {
  named_.push_back({owner, owner, name, clock_.time + std::max(0.0, delay), rate, clock_.frameCount, std::move(fn)});
}

void TimerQueue::CancelNamed(Component* owner, const std::string* name) {
  for (auto& n : named_)
    if (n.ownerKey == owner && (!name || n.name == *name)) n.dead = true;
}

bool TimerQueue::IsNamedRunning(const Component* owner, const std::string& name) const {
  for (auto& n : named_)
    if (!n.dead && n.ownerKey == owner && n.name == name && n.owner) return true;
  return false;
}

bool TimerQueue::Ready(const Entry& e) const {
  // Nothing resumes in the frame it was started in: a zero delay still waits for the next frame.
  if (e.startFrame >= clock_.frameCount) return false;
  switch (e.wait.kind) {
    case Wait::Kind::GameSeconds: return clock_.time - e.start >= e.wait.seconds - Clock::kDueSlack;
    case Wait::Kind::RealSeconds: return clock_.unscaledTime - e.start >= e.wait.seconds - Clock::kDueSlack;
    case Wait::Kind::NextFrame: return true;
    case Wait::Kind::Until: return e.wait.until && e.wait.until();
    case Wait::Kind::EndOfFrame: return false;
  }
  return false;
}

void TimerQueue::Run(bool endOfFrame) {
  // Entries added while running wait for a later pass, so iterate over the current count only.
  const size_t n = waits_.size();
  for (size_t i = 0; i < n; ++i) {
    if (waits_[i].dead) continue;
    Component* owner = waits_[i].owner.get();
    if (!owner || owner->waitEpochInternal() != waits_[i].epoch) {
      waits_[i].dead = true;
      continue;
    }
    bool ready;
    if (endOfFrame)
      ready = waits_[i].wait.kind == Wait::Kind::EndOfFrame;
    else
      ready = waits_[i].wait.kind != Wait::Kind::EndOfFrame && Ready(waits_[i]);
    if (!ready) continue;
    waits_[i].dead = true;
    // The callback is moved out first because it may call Start, and a growing vector would
    // relocate the entry while its function runs.
    auto fn = std::move(waits_[i].fn);
    if (fn) fn();
  }
  std::erase_if(waits_, [](const Entry& e) { return e.dead; });
}

void TimerQueue::RunFrameWaits() {
  Run(false);
  const size_t n = named_.size();
  for (size_t i = 0; i < n; ++i) {
    if (named_[i].dead) continue;
    if (!named_[i].owner) {
      named_[i].dead = true;
      continue;
    }
    if (named_[i].startFrame >= clock_.frameCount || clock_.time + Clock::kDueSlack < named_[i].due) continue;
    // Copied, not moved, because a repeating call needs its function again.
    auto fn = named_[i].fn;
    if (named_[i].rate < 0)
      named_[i].dead = true;
    else
      named_[i].due += std::max(named_[i].rate, 1e-4);
    if (fn) fn();
  }
  std::erase_if(named_, [](const Named& e) { return e.dead; });
}

void TimerQueue::RunEndOfFrameWaits() {
  Run(true);
}

}  // namespace engine
