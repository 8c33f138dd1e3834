#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/prefs.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_source.hpp"

namespace engine {

/// The engine's packaged resources and preference store: reads scene files for the engine,
/// finishes asynchronous loads after the frame's scene operations, and saves changed preferences
/// at the end of every frame and once more after the last scene is unloaded at shutdown.
/// Resources come from EngineConfig::resourcesDir (empty: none), preferences from
/// EngineConfig::dataDir (empty: memory only).
class AssetsSystem final : public EngineSystem, public SceneSource {
 public:
  explicit AssetsSystem(Engine* engine);
  ~AssetsSystem() override;

  /// Installs it once (later calls return the same one); done by engine::InstallSystems.
  static AssetsSystem& Install(Engine& engine);
  static AssetsSystem& Of(Engine& engine);  ///< the installed one (a missing one is an error)

  Resources& resources() { return *resources_; }
  PrefStore& prefs() { return *prefs_; }

  bool ReadScene(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots, std::string& error) override;
  void OnLoad() override;
  void OnEndFrame() override;
  void OnAfterShutdown() override;

 private:
  Engine* engine_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<PrefStore> prefs_;
};

}  // namespace engine
