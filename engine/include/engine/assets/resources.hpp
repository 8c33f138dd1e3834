#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/scene.hpp"

namespace engine {

class Engine;
class GameObject;

/// Packaged resources, addressed by path without extension ("Kids/Kid0", "Sounds/Effects").
/// Templates are JSON object files; text assets are .json or .txt; other modules load their own
/// kinds (clips, pictures) through ResolveFile and cache them with Cache().
class Resources {
 public:
  Resources(Engine* engine, std::string root);
  ~Resources();
  const std::string& root() const { return root_; }

  /// The template's root object (never active in a scene), or nullptr (logged) when missing or
  /// malformed. Cached: every caller shares one template.
  GameObject* LoadTemplate(const std::string& path);
  /// As LoadTemplate, but the error text is returned instead of logged.
  GameObject* LoadTemplate(const std::string& path, std::string* error);
  bool TemplateExists(const std::string& path) const;
  /// Whether the template has been loaded (and is held in the cache).
  bool TemplateLoaded(const std::string& path) const { return templates_.count(path) > 0; }
  /// Templates Prefix0, Prefix1, ... up to the first missing index.
  std::vector<GameObject*> LoadSeries(const std::string& prefix);

  std::optional<std::string> LoadText(const std::string& path) const;
  /// Names (without extension) of the files in a folder, sorted, optionally filtered by extension.
  std::vector<std::string> ListFolder(const std::string& folder, const std::vector<std::string>& exts = {}) const;
  /// Full path of "path" with the first existing extension of `exts`, or empty.
  std::string ResolveFile(const std::string& path, const std::vector<std::string>& exts) const;

  /// Type-keyed cache for other modules' assets (clips, textures, controllers).
  template <class T>
  std::shared_ptr<T> Cached(const std::string& path, const std::function<std::shared_ptr<T>()>& load) {
    auto& slot = assets_[std::type_index(typeid(T))][path];
    if (!slot) slot = load();
    return std::static_pointer_cast<T>(slot);
  }
  void UnloadUnusedAssets();  ///< drops cached assets nobody else holds

  /// Asynchronous template load: done in a later frame; the result is the template root.
  struct AsyncLoad {
    bool done = false;
    bool ok = false;
    GameObject* result = nullptr;
    std::string error;
    int framesLeft = 1;
    std::vector<std::function<void(AsyncLoad&)>> callbacks;
    void OnCompleted(std::function<void(AsyncLoad&)> fn);
  };
  std::shared_ptr<AsyncLoad> LoadTemplateAsync(const std::string& path);
  void ProcessAsyncInternal();  ///< called once per frame by the engine
  void ClearInternal();         ///< destroys cached templates (engine shutdown)

 private:
  Engine* engine_;
  std::string root_;
  std::map<std::string, std::unique_ptr<GameObject>> templates_;
  std::unordered_map<std::type_index, std::unordered_map<std::string, std::shared_ptr<void>>> assets_;
  std::vector<std::pair<std::string, std::shared_ptr<AsyncLoad>>> pending_;
};

}  // namespace engine
