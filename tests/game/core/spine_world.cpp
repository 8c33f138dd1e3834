/*
 * Sets up and steps a headless engine for tests. Building a World clears the game's statics, then
 * installs the systems and silent audio; Boot and LoadMain are separate calls, so a test picks how
 * much of the game runs.
 */
#include "game/core/spine_world.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/systems.hpp"
#include "game/boot.hpp"
#include "game/content/resources_manager.hpp"
#include "game/core/game.hpp"

namespace spine_test {

// These statics outlive an engine, so they are cleared both before one is built and after it is
// gone.
void ResetGameStatics() {
  game::Game::GameState = game::Game::States::None;
  game::ResourcesManager::_kidId = 0;
}

World::World(const std::string& resources, std::uint64_t seed, const std::string& dataDir) {
  ResetGameStatics();
  engine::EngineConfig cfg;
  cfg.resourcesDir = DataPath(resources);
  cfg.dataDir = dataDir;
  cfg.seed = seed;
  engine = std::make_unique<engine::Engine>(cfg);
  engine::InstallSystems(*engine);
  // the game plays sounds; recorded silently, as the headless front-end does
  engine::AudioSystem::Install(*engine, engine::AudioBackendKind::Null);
}

World::~World() {
  engine->Shutdown();
  engine.reset();
  ResetGameStatics();
}

void World::Boot() {
  game::Boot(*engine);
}

void World::LoadMain() {
  engine->LoadScene("Main");
}

void World::Frames(int n, float dt) {
  engine->RunFrames(n, dt);
}

// Tests the condition before each frame and once after the last, so maxFrames 0 still checks it.
bool World::Until(const std::function<bool()>& done, int maxFrames, float dt) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    engine->Frame(dt);
  }
  return done();
}

}  // namespace spine_test
