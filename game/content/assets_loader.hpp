#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "game/content/asset_dictionnary.hpp"
#include "game/content/template_root.hpp"

namespace game {

/// Status of an asynchronous load, as the platform reports it.
enum class AsyncOperationStatus { None = 0, Succeeded = 1, Failed = 2 };

/// One load or instantiation. A loaded asset is a packaged template (its root object).
struct AssetHandle {
  std::vector<std::string> references;  ///< what was loaded (one entry, or the group's)
  AsyncOperationStatus status = AsyncOperationStatus::None;
  std::vector<engine::GameObject*> results;  ///< template roots, in request order
  engine::Ref<engine::GameObject> instance;  ///< Instantiate: the copy
  bool released = false;
};
using AssetOp = std::shared_ptr<AssetHandle>;

/// Loads catalogued assets by name asynchronously and keeps each successful load under a key, so a
/// repeated request is answered at once from memory. Continuations run on the main thread in later
/// frames (a cached answer runs synchronously) and are dropped when the loader is gone.
class AssetsLoader {
 public:
  AssetsLoader();  ///< without a catalogue: only LoadRef works
  explicit AssetsLoader(const AssetDictionnary& dictionnary);
  ~AssetsLoader();  ///< ReleaseAll
  AssetsLoader(const AssetsLoader&) = delete;
  AssetsLoader& operator=(const AssetsLoader&) = delete;

  /// T is engine::GameObject (the template root) or a component type found on it.
  template <class T>
  void Load(const std::string& key, std::function<void(T*, AsyncOperationStatus)> onComplete);
  template <class T>
  void LoadRef(const std::string& key, const std::string& reference,
               std::function<void(T*, AsyncOperationStatus)> onComplete);
  /// The entries named in `keys` as one group, cached under `key`.
  template <class T>
  void Load(const std::string& key, const std::vector<std::string>& keys,
            std::function<void(std::vector<T*>, AsyncOperationStatus)> onComplete);

  /// A copy of the catalogued object at a world pose under `parent` (not cached; Release(op) it).
  void Instantiate(const std::string& key, const engine::Vec3& position, const engine::Quat& rotation,
                   engine::Transform* parent, std::function<void(AssetOp)> onComplete);
  void Instantiate(const std::string& key, const engine::Vec3& position, const engine::Quat& rotation,
                   std::function<void(AssetOp)> onComplete);
  /// At the parent's world position and rotation, under the parent.
  void Instantiate(const std::string& key, engine::Transform* parent, std::function<void(AssetOp)> onComplete);

  void Release(const std::string& key);                 ///< the cached handle of `key`; nothing when not cached
  void Release(const AssetOp& op);                      ///< one handle; an instance is destroyed
  void ReleaseReference(const std::string& reference);  ///< the cached load of that reference
  void ReleaseAll();                                    ///< last cached key first

  bool IsCached(const std::string& key) const { return _opHandles.count(key) != 0; }
  const std::vector<std::string>& keys() const { return _keys; }
  AssetOp GetHandle(const std::string& key) const;
  int platformRequests() const { return _requests; }  ///< loads started on the platform
  /// Raised with the key of each cached handle as it is released.
  engine::Event<const std::string&> onReleased;

 private:
  /// Starts one platform load of every reference; `done` gets the handle.
  void StartLoad(std::vector<std::string> references, std::function<void(AssetOp)> done);
  void Store(const std::string& key, const AssetOp& op);
  const std::string* Lookup(const std::string& name) const;
  std::optional<AssetTable> _references;
  std::unordered_map<std::string, AssetOp> _opHandles;
  std::vector<std::string> _keys;
  int _requests = 0;
  std::shared_ptr<char> _alive = std::make_shared<char>(1);
};

// ---- templates ----

template <class T>
void AssetsLoader::LoadRef(const std::string& key, const std::string& reference,
                           std::function<void(T*, AsyncOperationStatus)> onComplete) {
  if (auto it = _opHandles.find(key); it != _opHandles.end()) {
    if (onComplete)
      onComplete(TemplateRootAs<T>(it->second->results.empty() ? nullptr : it->second->results.front()),
                 AsyncOperationStatus::Succeeded);
    return;
  }
  StartLoad({reference}, [this, key, onComplete](AssetOp op) {
    if (op->status == AsyncOperationStatus::Succeeded) Store(key, op);
    if (onComplete) onComplete(TemplateRootAs<T>(op->results.empty() ? nullptr : op->results.front()), op->status);
  });
}

template <class T>
void AssetsLoader::Load(const std::string& key, std::function<void(T*, AsyncOperationStatus)> onComplete) {
  const std::string* ref = IsCached(key) ? &key : Lookup(key);
  if (!ref) {
    if (onComplete) onComplete(nullptr, AsyncOperationStatus::Failed);
    return;
  }
  LoadRef<T>(key, *ref, std::move(onComplete));
}

template <class T>
void AssetsLoader::Load(const std::string& key, const std::vector<std::string>& keys,
                        std::function<void(std::vector<T*>, AsyncOperationStatus)> onComplete) {
  auto convert = [](const AssetOp& op) {
    std::vector<T*> out;
    for (engine::GameObject* r : op->results)
      if (T* t = TemplateRootAs<T>(r)) out.push_back(t);
    return out;
  };
  if (auto it = _opHandles.find(key); it != _opHandles.end()) {
    if (onComplete) onComplete(convert(it->second), AsyncOperationStatus::Succeeded);
    return;
  }
  std::vector<std::string> refs;
  for (const std::string& k : keys) {
    const std::string* r = Lookup(k);
    if (!r) {
      if (onComplete) onComplete({}, AsyncOperationStatus::Failed);
      return;
    }
    refs.push_back(*r);
  }
  StartLoad(std::move(refs), [this, key, onComplete, convert](AssetOp op) {
    if (op->status == AsyncOperationStatus::Succeeded) Store(key, op);
    if (onComplete) onComplete(convert(op), op->status);
  });
}

}  // namespace game
