#pragma once
#include <type_traits>

#include "engine/core/game_object.hpp"

namespace game {

/// What a loaded template gives as T: its root object, or the root's component T (nullptr when either is missing).
template <class T>
T* TemplateRootAs(engine::GameObject* root) {
  if (!root) return nullptr;
  if constexpr (std::is_same_v<T, engine::GameObject>)
    return root;
  else
    return root->GetComponent<T>();
}

}  // namespace game
