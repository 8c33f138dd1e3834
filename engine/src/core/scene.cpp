/*
 * Lists a scene's root objects as non-owning pointers and delivers the result of an asynchronous
 * operation to its callbacks, at once if it has already finished.
 */
#include "engine/core/scene.hpp"

#include "engine/core/game_object.hpp"

namespace engine {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
  if (done_) {
    fn(*this);
    return;
  }
  callbacks_.push_back(std::move(fn));
}

void AsyncOperation::FinishInternal(bool ok, Scene* scene, std::string error) {
  done_ = true;
  succeeded_ = ok;
  progress_ = 1;
  scene_ = scene;
  error_ = std::move(error);
  // Results are stored and the list is detached first, so a callback that calls OnCompleted runs
  // its function immediately instead of growing the list being iterated.
  auto cbs = std::move(callbacks_);
  callbacks_.clear();
  for (auto& cb : cbs) cb(*this);
}

}  // namespace engine
