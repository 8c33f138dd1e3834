#pragma once
// Test components that record what the spine gave them.
#include "engine/core/handle.hpp"
#include "game/core/base_manager.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/game.hpp"
#include "game/seeker/cam.hpp"

namespace spine_test {

/// A publisher service: counts wake-ups and destructions outside shutdown.
class ProbeService : public game::BaseManager {
 public:
  static inline int awakes = 0;
  static inline int destroyedNotQuitting = 0;
  engine::Ref<game::BXManager> hubAtAwake;
  void Awake() override {
    ++awakes;
    hubAtAwake = BXMANAGER;
  }

 protected:
  void OnDestroyNotQuitting() override { ++destroyedNotQuitting; }
};

/// A game component: remembers the shared references right after its creation step.
class ProbeBehaviour : public game::BXBehaviour {
 public:
  static inline int destroyedNotQuitting = 0;
  engine::Ref<game::BXManager> hubAtAwake;
  engine::Ref<game::Game> gameAtAwake;
  engine::Ref<game::Cam> camAtAwake;
  void Awake() override {
    BXBehaviour::Awake();
    hubAtAwake = BXMANAGER;
    gameAtAwake = GAME;
    camAtAwake = CAM;
  }
  using BXBehaviour::InvokeCallback;

 protected:
  void OnDestroyNotQuitting() override { ++destroyedNotQuitting; }
};

}  // namespace spine_test
