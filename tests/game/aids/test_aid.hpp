// A stand-in search aid for the bonus tests: it counts its uses and the frame of the last one.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "game/aids/i_bonus.hpp"

namespace game_test {

class TestAid : public engine::Component, public game::IBonus {
 public:
  static inline int uses = 0;
  static inline long lastFrame = -1;
  static void Clear() {
    uses = 0;
    lastFrame = -1;
  }
  void Use() override {
    ++uses;
    lastFrame = engine::Time::frameCount();
  }
  static void Reflect(engine::TypeBuilder<TestAid>&) {}
};

}  // namespace game_test
