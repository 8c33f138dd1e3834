/*
 * Keeps the list of animators and steps them once per OnAnimate call. Each animator stores its own
 * index in slot_, with -1 meaning unlisted, so removal needs no search. Removal only nulls the
 * entry while a pass is running, and Compact closes the gaps afterwards.
 */
#include "animator_system.hpp"

#include "engine/anim/animator.hpp"

namespace engine {

AnimatorSystem& AnimatorSystem::Install(Engine& engine) {
  return *engine.AddSystem<AnimatorSystem>(&engine);
}

AnimatorSystem& AnimatorSystem::Of(Engine& engine) {
  return engine.InstalledSystem<AnimatorSystem>("the animator system",
                                                "engine::InstallSystems(engine) or engine::InstallAnimSystems(engine)");
}

void AnimatorSystem::Add(Animator* a) {
  if (a->slot_ >= 0) return;
  a->slot_ = static_cast<int>(list_.size());
  list_.push_back(a);
}

void AnimatorSystem::Remove(Animator* a) {
  if (a->slot_ < 0) return;
  list_[a->slot_] = nullptr;
  a->slot_ = -1;
  dirty_ = true;
  if (!stepping_) Compact();
}

// Shifts live entries down in order and rewrites each slot_, which would otherwise point at the
// wrong entry.
void AnimatorSystem::Compact() {
  if (!dirty_) return;
  size_t out = 0;
  for (size_t i = 0; i < list_.size(); ++i)
    if (Animator* a = list_[i]) {
      a->slot_ = static_cast<int>(out);
      list_[out++] = a;
    }
  list_.resize(out);
  dirty_ = false;
}

void AnimatorSystem::OnAnimate() {
  const Clock& clock = engine_->clock();
  stepping_ = true;
  // By index: animators enabled during the pass are appended and stepped this frame too.
  for (size_t i = 0; i < list_.size(); ++i)
    if (Animator* a = list_[i]) a->StepInternal(a->unscaledTime ? clock.unscaledDeltaTime : clock.deltaTime);
  stepping_ = false;
  Compact();
}

int AnimatorSystem::count() const {
  int n = 0;
  for (Animator* a : list_) n += a ? 1 : 0;
  return n;
}

}  // namespace engine
