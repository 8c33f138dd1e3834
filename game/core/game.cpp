#include "game/core/game.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/content/asset_dictionnary.hpp"
#include "game/content/loading_screen.hpp"
#include "game/content/scene_loader.hpp"
#include "game/core/amenu.hpp"
#include "game/level/map.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(Game, "Game");

Game::Game() = default;
Game::~Game() = default;

void Game::Reflect(engine::TypeBuilder<Game>& t) {
  t.Field("menuHome", &Game::menuHome)
      .Field("menuGame", &Game::menuGame)
      .Field("menuLose", &Game::menuLose)
      .Field("menuWin", &Game::menuWin)
      .Field("menuArdoise", &Game::menuArdoise)
      .Field("trash", &Game::trash)
      .Field("mapScenes", &Game::mapScenes)
      .Field("loadingScreen", &Game::loadingScreen);
}

void Game::Awake() {
  BXBehaviour::Awake();
  if (loadingScreen) loadingScreen->AMenu::Display();
  _sceneLoader = std::make_unique<SceneLoader>(mapScenes.get());
  map = gameObject()->GetComponentInChildren<Map>(false);
}

void Game::Start() {
  SetState(States::Home);
}

void Game::SetState(States value) {
  if (value == _state) return;
  _state = value;
  GameState = value;
  onStateChange.Invoke(value);
}

void Game::Reset() {}
void Game::LoadMapFromIndex(int id) {
  (void)id;
}
int Game::GetMapIndex() {
  return 0;
}
void Game::HideAllMenus() {}
void Game::EmptyTrash() {}
void Game::SetPlayerGravity(bool on) {
  (void)on;
}
void Game::LoadMapBehindScreen(int index) {
  (void)index;
}

}  // namespace game
