#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "game/content/template_root.hpp"
#include "game/core/bx_behaviour.hpp"

namespace game {

/// Base of the components that load packaged resources by path, synchronously. A resource of type
/// T is a template whose root object is the resource (T = engine::GameObject) or carries a T.
class AResourcesManager : public BXBehaviour {
 public:
  /// The resource at `path`, or nullptr when absent (or without a T).
  template <class T>
  T* Load(const std::string& path);
  /// path + startIndex, path + (startIndex + 1), ... up to the first index that yields nothing.
  template <class T>
  std::vector<T*> LoadIterator(const std::string& path, int startIndex);
  /// Every resource of the folder `path`, keyed by its object name.
  template <class T>
  std::map<std::string, T*> LoadDictionary(const std::string& path);
  /// The text asset `file` parsed as JSON into T (nlohmann from_json); logs "[JSON]: <file> not found !"
  /// when absent, and names the file when the text does not parse.
  template <class T>
  std::optional<T> LoadJson(const std::string& file);

  /// An unload of unused assets at the next frame (at most one per frame).
  void UnloadUnusedAssets() { _needUnload = true; }
  /// "[Sundrel - Ressource Loader] " + message, only when the hub's activeLogs has SDResourceLoad.
  void DebugLog(const std::string& message) const;
  void DebugCheckNbResources(const std::string& path, int nb) const {
    (void)path;
    (void)nb;
  }

  void Update() override;

 protected:
  template <class T>
  static std::string ShortTypeName();
  bool _needUnload = false;
};

// ---- templates ----

template <class T>
std::string AResourcesManager::ShortTypeName() {
  if constexpr (std::is_same_v<T, engine::GameObject>)
    return "GameObject";
  else
    return engine::ComponentRegistry::Find<T>()->name;
}

template <class T>
T* AResourcesManager::Load(const std::string& path) {
  engine::Resources& res = engine::Engine::Get().resources();
  if (!res.TemplateExists(path)) return nullptr;
  return TemplateRootAs<T>(res.LoadTemplate(path));
}

template <class T>
std::vector<T*> AResourcesManager::LoadIterator(const std::string& path, int startIndex) {
  std::vector<T*> out;
  for (int i = startIndex;; ++i) {
    T* r = Load<T>(path + std::to_string(i));
    if (!r) break;
    out.push_back(r);
  }
  DebugLog("[" + path + "] : " + std::to_string(out.size()) + " " + ShortTypeName<T>() + " load !");
  return out;
}

template <class T>
std::map<std::string, T*> AResourcesManager::LoadDictionary(const std::string& path) {
  std::map<std::string, T*> out;
  engine::Resources& res = engine::Engine::Get().resources();
  for (const std::string& file : res.ListFolder(path, {".json", ".prefab"})) {
    const std::string full = path + "/" + file;
    engine::GameObject* root = Load<engine::GameObject>(full);
    if (!root) continue;
    T* r;
    if constexpr (std::is_same_v<T, engine::GameObject>)
      r = root;
    else
      r = root->GetComponent<T>();
    if (r) out[root->name] = r;
  }
  DebugLog("[" + path + "] : " + std::to_string(out.size()) + " " + ShortTypeName<T>() + " load !");
  return out;
}

template <class T>
std::optional<T> AResourcesManager::LoadJson(const std::string& file) {
  auto text = engine::Engine::Get().resources().LoadText(file);
  if (!text) {
    engine::Log::Warning("[JSON]: " + file + " not found !");
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(*text).get<T>();
  } catch (const std::exception& e) {
    engine::Log::Error("[JSON]: " + file + ": " + e.what());
    return std::nullopt;
  }
}

}  // namespace game
