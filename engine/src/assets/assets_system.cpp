/*
 * Owns the resource loader and the preference store of one engine, lends both to the engine and
 * reads scene files for it. Async loads are processed in OnLoad, and changed preferences are saved
 * at the end of a frame and once more after shutdown.
 */
#include "engine/assets/assets_system.hpp"

#include <fstream>
#include <sstream>

#include "engine/assets/scene_file.hpp"

namespace engine {

AssetsSystem::AssetsSystem(Engine* engine) : engine_(engine) {
  const EngineConfig& cfg = engine->config();
  resources_ = std::make_unique<Resources>(engine, cfg.resourcesDir);
  // Without a data folder the path is empty, and the store then keeps its values in memory only.
  prefs_ = std::make_unique<PrefStore>(cfg.dataDir.empty() ? std::string() : cfg.dataDir + "/prefs.json");
}

AssetsSystem::~AssetsSystem() {
  // The engine holds plain pointers to members that are about to be destroyed, so they are taken
  // back first.
  engine_->AttachAssetsInternal(nullptr, nullptr, nullptr);
}

AssetsSystem& AssetsSystem::Install(Engine& engine) {
  if (AssetsSystem* s = engine.GetSystem<AssetsSystem>()) return *s;
  AssetsSystem* s = engine.AddSystem<AssetsSystem>(&engine);
  engine.AttachAssetsInternal(s->resources_.get(), s->prefs_.get(), s);
  return *s;
}

AssetsSystem& AssetsSystem::Of(Engine& engine) {
  return engine.InstalledSystem<AssetsSystem>(
      "the assets module", "engine::InstallSystems(engine) or engine::AssetsSystem::Install(engine)");
}

bool AssetsSystem::ReadScene(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots,
                             std::string& error) {
  // The Scenes folder wins over a file of the same name elsewhere under the root.
  std::string file = resources_->ResolveFile("Scenes/" + name, {".json", ".scene"});
  if (file.empty()) file = resources_->ResolveFile(name, {".json", ".scene"});
  if (file.empty()) {
    error = "scene '" + name + "' not found under " + resources_->root();
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    // A LoadError leaves roots as the caller passed it.
    roots = SceneFileReader(engine_).Read(ss.str(), file);
  } catch (const LoadError& e) {
    error = e.what();
    return false;
  }
  return true;
}

void AssetsSystem::OnLoad() {
  resources_->ProcessAsyncInternal();
}

void AssetsSystem::OnEndFrame() {
  // A failed save leaves the store dirty, so it is tried again next frame.
  if (prefs_->dirty()) prefs_->Save();
}

void AssetsSystem::OnAfterShutdown() {
  // Templates go once no scene object can still point at them; the last changes to preferences
  // (made while the scenes were unloading) are kept.
  resources_->ClearInternal();
  if (prefs_->dirty()) prefs_->Save();
}

}  // namespace engine
