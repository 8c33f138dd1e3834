#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "game/content/asset_dictionnary.hpp"

namespace engine {
class Scene;
}

namespace game {

/// Loads one map scene at a time additively by its catalogue name, remembers it and unloads it.
/// A plain object owned by the game controller. Continuations run on the main thread in later
/// frames and are dropped if the loader is gone by then.
class SceneLoader {
 public:
  explicit SceneLoader(const AssetDictionnary* dictionnary);
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  std::vector<std::string> GetSceneNames() const;  ///< catalogue order; its size is the number of maps
  engine::Scene* GetSceneInstance() const { return _currentScene.get(); }
  bool hasLoadedScene() const { return _hasLoadedScene; }

  /// Loads the entry `sceneName`; onComplete(succeeded). An unknown name is logged and reports false.
  void LoadScene(const std::string& sceneName, std::function<void(bool)> onComplete, bool activateOnLoad);
  /// Loads the scene at `reference` (a resource path such as "Maps/Map0").
  void LoadSceneRef(const std::string& reference, std::function<void(bool)> onComplete, bool activateOnLoad);
  /// Unloads the last loaded scene; with nothing loaded nothing happens (onComplete is not called).
  void UnLoadCurrentScene(std::function<void(bool)> onComplete = {});

 private:
  AssetTable _scenes;
  engine::Ref<engine::Scene> _currentScene;
  bool _hasLoadedScene = false;
  std::shared_ptr<char> _alive = std::make_shared<char>(1);
};

}  // namespace game
