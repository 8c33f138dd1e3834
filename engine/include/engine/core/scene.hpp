#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"

namespace engine {

class GameObject;
class Engine;

/// A loaded scene: an ordered list of root objects.
class Scene final : public Object {
 public:
  Scene(Engine* engine, std::string name) : engine_(engine), name_(std::move(name)) {}
  ~Scene() override;
  const std::string& name() const { return name_; }
  Engine* engine() const { return engine_; }
  bool isLoaded() const { return loaded_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  std::vector<GameObject*> GetRootGameObjects() const;  ///< in order

  // --- engine internals ---
  std::vector<std::unique_ptr<GameObject>>& rootsInternal() { return roots_; }
  void SetLoadedInternal(bool v) { loaded_ = v; }

 private:
  Engine* engine_;
  std::string name_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadSceneMode { Single, Additive };

/// Handle of an asynchronous load or unload; completes on the main thread in a later frame.
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  bool succeeded() const { return succeeded_; }
  float progress() const { return done_ ? 1.0f : progress_; }
  const std::string& error() const { return error_; }
  Scene* scene() const { return scene_.get(); }
  /// Runs when done (at once if already done).
  void OnCompleted(std::function<void(AsyncOperation&)> fn);

  // --- engine internals ---
  void FinishInternal(bool ok, Scene* scene, std::string error);
  void SetProgressInternal(float p) { progress_ = p; }
  int framesLeftInternal = 1;

 private:
  bool done_ = false;
  bool succeeded_ = false;
  float progress_ = 0;
  std::string error_;
  Ref<Scene> scene_;
  std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};

}  // namespace engine
