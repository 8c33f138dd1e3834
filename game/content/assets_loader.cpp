/*
 * Resolves catalogue names to paths, starts platform loads for them and tracks the handles that
 * come back. A request passes through Lookup, then StartLoad, whose shared counter calls the
 * continuation once the last reference has ended; the Load templates then hand a success to Store.
 * _opHandles and _keys hold the same keys, the latter in order of storing, so they must change
 * together. Instantiated copies never enter that cache, so ReleaseAll leaves them to whoever
 * received the handle.
 */
#include "game/content/assets_loader.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"

namespace game {

AssetsLoader::AssetsLoader() = default;

AssetsLoader::AssetsLoader(const AssetDictionnary& dictionnary) : _references(dictionnary.get()) {}

AssetsLoader::~AssetsLoader() {
  ReleaseAll();
  // Pending loads see this token expire and skip their continuation, which may hold a pointer to
  // this loader.
  _alive.reset();
}

const std::string* AssetsLoader::Lookup(const std::string& name) const {
  const std::string* ref = _references ? _references->Find(name) : nullptr;
  if (!ref)
    engine::Log::Error("[AssetsLoader] '" + name + "' is not in the catalogue" +
                       (_references ? std::string() : std::string(" (this loader has none)")));
  return ref;
}

AssetOp AssetsLoader::GetHandle(const std::string& key) const {
  auto it = _opHandles.find(key);
  return it == _opHandles.end() ? nullptr : it->second;
}

void AssetsLoader::StartLoad(std::vector<std::string> references, std::function<void(AssetOp)> done) {
  auto op = std::make_shared<AssetHandle>();
  op->references = std::move(references);
  // One slot per reference up front lets loads finish in any order and still match the request: if
  // the second ends first, it fills results[1].
  op->results.assign(op->references.size(), nullptr);
  auto remaining = std::make_shared<size_t>(op->references.size());
  auto failed = std::make_shared<bool>(false);
  std::weak_ptr<char> alive = _alive;
  ++_requests;
  engine::Resources& res = engine::Engine::Get().resources();
  for (size_t i = 0; i < op->references.size(); ++i) {
    auto load = res.LoadTemplateAsync(op->references[i]);
    load->OnCompleted([op, i, remaining, failed, alive, done](engine::Resources::AsyncLoad& l) {
      if (l.ok)
        op->results[i] = l.result;
      else {
        *failed = true;
        engine::Log::Error("[AssetsLoader] " + l.error);
      }
      if (--*remaining > 0) return;
      op->status = *failed ? AsyncOperationStatus::Failed : AsyncOperationStatus::Succeeded;
      // One failure fails the whole group: with three references and one error, the two good
      // results are dropped too.
      if (*failed) op->results.clear();
      if (!alive.expired() && done) done(op);
    });
  }
  // With no references no callback would ever fire, so success is reported here, before StartLoad
  // returns.
  if (op->references.empty()) {
    op->status = AsyncOperationStatus::Succeeded;
    if (done) done(op);
  }
}

void AssetsLoader::Store(const std::string& key, const AssetOp& op) {
  _opHandles[key] = op;
  // Storing a key again moves it to the end and keeps it from being listed twice.
  _keys.erase(std::remove(_keys.begin(), _keys.end(), key), _keys.end());
  _keys.push_back(key);
}

void AssetsLoader::Instantiate(const std::string& key, const engine::Vec3& position, const engine::Quat& rotation,
                               engine::Transform* parent, std::function<void(AssetOp)> onComplete) {
  const std::string* ref = Lookup(key);
  if (!ref) {
    auto op = std::make_shared<AssetHandle>();
    op->status = AsyncOperationStatus::Failed;
    if (onComplete) onComplete(op);
    return;
  }
  engine::Ref<engine::Transform> parentRef(parent);
  // An empty parentRef could mean that no parent was asked for or that it died; this flag tells
  // the two apart.
  const bool hasParent = parent != nullptr;
  StartLoad({*ref}, [position, rotation, parentRef, hasParent, onComplete](AssetOp op) {
    if (op->status == AsyncOperationStatus::Succeeded) {
      if (hasParent && !parentRef) {
        // The parent went away while loading: an orphan copy would leak into the scene.
        op->status = AsyncOperationStatus::Failed;
      } else {
        op->instance = engine::Engine::Get().Instantiate(op->results.front(), position, rotation, parentRef.get());
      }
    }
    if (onComplete) onComplete(op);
  });
}

void AssetsLoader::Instantiate(const std::string& key, const engine::Vec3& position, const engine::Quat& rotation,
                               std::function<void(AssetOp)> onComplete) {
  Instantiate(key, position, rotation, nullptr, std::move(onComplete));
}

void AssetsLoader::Instantiate(const std::string& key, engine::Transform* parent,
                               std::function<void(AssetOp)> onComplete) {
  const engine::Vec3 p = parent ? parent->position() : engine::Vec3(0, 0, 0);
  const engine::Quat r = parent ? parent->rotation() : engine::Quat(1, 0, 0, 0);
  Instantiate(key, p, r, parent, std::move(onComplete));
}

void AssetsLoader::Release(const std::string& key) {
  auto it = _opHandles.find(key);
  if (it == _opHandles.end()) return;
  // Keeps the handle alive after the erase.
  AssetOp op = it->second;
  _opHandles.erase(it);
  _keys.erase(std::remove(_keys.begin(), _keys.end(), key), _keys.end());
  Release(op);
  // Raised last, so a listener already finds the key gone from the cache.
  onReleased.Invoke(key);
}

void AssetsLoader::Release(const AssetOp& op) {
  if (!op || op->released) return;
  op->released = true;
  if (engine::GameObject* g = op->instance.get()) engine::Destroy(g);
  op->results.clear();
}

void AssetsLoader::ReleaseReference(const std::string& reference) {
  for (size_t i = _keys.size(); i-- > 0;) {
    const AssetOp& op = _opHandles[_keys[i]];
    if (op->references.size() == 1 && op->references.front() == reference) {
      // The copy matters: Release erases from _keys, which would change the string under a
      // reference into it.
      Release(std::string(_keys[i]));
      return;
    }
  }
}

void AssetsLoader::ReleaseAll() {
  for (size_t i = _keys.size(); i-- > 0;) Release(std::string(_keys[i]));
}

}  // namespace game
