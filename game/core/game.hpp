#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace engine {
class Transform;
}

namespace game {

class AMenu;
class AssetDictionnary;
class BonusManager;
class LoadingScreen;
class Map;
class SceneLoader;

/// The game controller (GAME): the game state, the menu of each state and the level flow.
/// Transitions are requested with SetState; listeners of onStateChange run before the state's
/// own actions, and a listener subscribed with an owner is skipped once that owner is destroyed.
class Game : public BXBehaviour {
 public:
  enum class States : std::int32_t { None = 0, Home = 1, Playing = 2, Lose = 3, Win = 4, Ardoise = 5 };

  static inline States GameState = States::None;  ///< the last state assigned
  static const char* StateName(States s);

  Game();
  ~Game() override;

  /// Raised on every accepted transition, with the new state. Subscribe with an owner:
  /// `GAME->onStateChange.Add([this](Game::States s) { ... }, this);`
  engine::Event<States> onStateChange;

  engine::Ref<AMenu> menuHome;
  engine::Ref<AMenu> menuGame;
  engine::Ref<AMenu> menuLose;
  engine::Ref<AMenu> menuWin;
  engine::Ref<AMenu> menuArdoise;
  engine::Ref<engine::Transform> trash;  ///< objects the current level spawns; emptied before each load
  engine::Ref<BonusManager> bonusManager;
  engine::Ref<AssetDictionnary> mapScenes;  ///< catalogue of the map scenes
  engine::Ref<LoadingScreen> loadingScreen;
  engine::Ref<Map> map;  ///< the map of the loaded level (the map sets it when it starts)

  States state() const { return _state; }
  /// Assigning the current state does nothing; otherwise raises onStateChange then runs the actions.
  void SetState(States value);

  SceneLoader* sceneLoader() const { return _sceneLoader.get(); }

  /// Empties the level and reloads the current level's map (or the forced one) behind the loading screen.
  void Reset();
  /// Forces map `id` and reloads it behind the loading screen.
  void LoadMapFromIndex(int id);
  /// The map index for the current level (random past the last map, the saved one when resuming).
  int GetMapIndex();
  bool AbNoDistanceLimit() const { return false; }

  void Awake() override;
  void Start() override;

  static void Reflect(engine::TypeBuilder<Game>& t);

 private:
  void HideAllMenus();
  void EmptyTrash();
  void SetPlayerGravity(bool on);
  void LoadMapBehindScreen(int index);
  /// The scene name of map `index`, or of the level's own map when that one is not catalogued.
  std::string MapSceneName(int index);
  bool HasMapScene(int index) const;
  /// Two loads of one map failed: Home without a map, the cover lifted, the player told.
  void GiveUpLoading(const std::string& scene);

  States _state = States::None;
  std::unique_ptr<SceneLoader> _sceneLoader;
  bool _homeWithoutReset = false;
};

}  // namespace game
