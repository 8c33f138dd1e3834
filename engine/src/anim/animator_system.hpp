#pragma once
#include <vector>

#include "engine/core/engine.hpp"

namespace engine {

class Animator;

/// Steps every enabled Animator of one engine in the frame's animation step.
class AnimatorSystem final : public EngineSystem {
 public:
  explicit AnimatorSystem(Engine* engine) : engine_(engine) {}
  static AnimatorSystem& Install(Engine& engine);  ///< once; later calls return the same one
  static AnimatorSystem& Of(Engine& engine);       ///< the installed one (a missing one is an error)

  void Add(Animator* a);
  void Remove(Animator* a);
  void OnAnimate() override;
  int count() const;

 private:
  void Compact();
  Engine* engine_;
  std::vector<Animator*> list_;  // removed entries are nulled during a pass, compacted after
  bool dirty_ = false;
  bool stepping_ = false;
};

}  // namespace engine
