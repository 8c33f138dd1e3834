/*
 * Loads map scenes on top of what is already running and remembers the latest one for unloading.
 * LoadScene turns a name into a path and LoadSceneRef does the load; its completion sets
 * _currentScene and _hasLoadedScene. Only one scene is tracked, so the current one has to be
 * unloaded before the next load, or the loader loses hold of it.
 */
#include "game/content/scene_loader.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

namespace game {

SceneLoader::SceneLoader(const AssetDictionnary* dictionnary) {
  // Without a catalogue, names cannot be resolved, but LoadSceneRef still takes a path.
  if (dictionnary)
    _scenes = dictionnary->get();
  else
    engine::Log::Error("[SceneLoader] no scene catalogue: no map can be loaded");
}

SceneLoader::~SceneLoader() = default;

std::vector<std::string> SceneLoader::GetSceneNames() const {
  std::vector<std::string> names;
  names.reserve(_scenes.size());
  for (const auto& e : _scenes.entries()) names.push_back(e.first);
  return names;
}

void SceneLoader::LoadScene(const std::string& sceneName, std::function<void(bool)> onComplete, bool activateOnLoad) {
  const std::string* ref = _scenes.Find(sceneName);
  if (!ref) {
    engine::Log::Error("[SceneLoader] the scene '" + sceneName + "' is not in the catalogue");
    if (onComplete) onComplete(false);
    return;
  }
  LoadSceneRef(*ref, std::move(onComplete), activateOnLoad);
}

void SceneLoader::LoadSceneRef(const std::string& reference, std::function<void(bool)> onComplete,
                               bool activateOnLoad) {
  // Scenes of this engine are active as soon as they are loaded.
  (void)activateOnLoad;
  engine::Log::Info("[SceneLoader] loading " + reference);
  auto op = engine::Engine::Get().LoadSceneAsync(reference, engine::LoadSceneMode::Additive);
  std::weak_ptr<char> alive = _alive;
  op->OnCompleted([this, alive, onComplete = std::move(onComplete)](engine::AsyncOperation& done) {
    // Must come first: this may already be destroyed.
    if (alive.expired()) return;
    _currentScene = done.scene();
    _hasLoadedScene = done.succeeded();
    if (done.succeeded()) engine::Log::Info("[SceneLoader] loaded " + done.scene()->name());
    if (onComplete) onComplete(done.succeeded());
  });
}

void SceneLoader::UnLoadCurrentScene(std::function<void(bool)> onComplete) {
  if (!_hasLoadedScene) return;
  // Cleared before the unload starts, so a second call in the meantime returns at once.
  // _currentScene is not reset here, so hasLoadedScene is the one to ask.
  _hasLoadedScene = false;
  engine::Log::Info("[SceneLoader] unloading " + (_currentScene ? _currentScene->name() : std::string("?")));
  auto op = engine::Engine::Get().UnloadSceneAsync(_currentScene.get());
  std::weak_ptr<char> alive = _alive;
  op->OnCompleted([alive, onComplete = std::move(onComplete)](engine::AsyncOperation& done) {
    if (alive.expired()) return;
    if (onComplete) onComplete(done.succeeded());
  });
}

}  // namespace game
