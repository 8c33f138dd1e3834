#pragma once
// A headless engine over a small resource folder, stepped frame by frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace spine_test {

inline std::string DataPath(const std::string& sub) {
  return std::string(PEEKABOO_TEST_DATA) + "/game/" + sub;
}

/// Clears the game's static state left by an earlier engine.
void ResetGameStatics();

struct World {
  explicit World(const std::string& resources = "core/world", std::uint64_t seed = 1, const std::string& dataDir = "");
  ~World();

  void Boot();      ///< the publisher hub, as the front-end does before the first scene
  void LoadMain();  ///< Scenes/Main, single mode
  void Frames(int n, float dt = 1.0f / 60.0f);
  /// Steps until `done` holds; false when it never did within `maxFrames`.
  bool Until(const std::function<bool()>& done, int maxFrames = 600, float dt = 1.0f / 60.0f);

  engine::LogCapture log;
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace spine_test
