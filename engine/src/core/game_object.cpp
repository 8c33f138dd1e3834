/*
 * Builds a game object around a Transform that it creates first, and decides when components and
 * subtrees become active. The object owns its components, while the engine is handed raw pointers
 * to list. Without a scene the object acts as a template: flags and components can change, but
 * nothing is activated here.
 */
#include "engine/core/game_object.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace engine {

GameObject::GameObject(Engine* engine, std::string n) : name(std::move(n)), engine_(engine) {
  auto t = std::make_unique<Transform>();
  t->AttachInternal(this, ComponentRegistry::Find<Transform>());
  transform_ = t.get();
  components_.push_back(std::move(t));
  if (engine_) engine_->ListComponentInternal(transform_);
}

GameObject::~GameObject() {
  // Children first, then components, so nothing outlives what it points at.
  children_.clear();
  // Newest first, so the Transform added by the constructor is killed last. Every component is
  // still allocated while the kills run; memory is released only afterwards.
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) (*it)->KillInternal();
  components_.clear();
}

Scene* GameObject::scene() const {
  return scene_;
}

bool GameObject::activeInHierarchy() const {
  if (!scene_) return false;
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  if (!scene_) {
    activeSelf_ = value;  // templates: just the flag
    return;
  }
  bool parentActive = !parent_ || parent_->activeInHierarchy();
  activeSelf_ = value;
  engine_->NoteStructureChangedInternal();
  // Under an inactive ancestor the effective state stays false either way, so only the flag and
  // the structure note change.
  if (!parentActive) return;
  if (value)
    engine_->ActivateTreeInternal(this);
  else
    engine_->DeactivateTreeInternal(this, true);
}

Component* GameObject::AddComponent(const std::string& typeName) {
  const ComponentType* type = ComponentRegistry::Find(typeName);
  if (!type) {
    Log::Error("AddComponent on '" + name + "': " + ComponentRegistry::UnknownTypeMessage(typeName));
    return nullptr;
  }
  if (!type->create) {
    Log::Error("AddComponent on '" + name + "': component type '" + typeName + "' cannot be created by name");
    return nullptr;
  }
  auto owned = type->create();
  // Activation may run code that destroys the new component, so the handle is checked before the
  // raw pointer is returned.
  Ref<Component> alive(owned.get());
  Component* raw = AddComponentInternal(std::move(owned), type, true);
  return alive ? raw : nullptr;
}

Component* GameObject::AddComponentInternal(std::unique_ptr<Component> c, const ComponentType* type,
                                            bool runCallbacks) {
  Component* raw = c.get();
  // Attach before listing or activating, so the engine receives a component that already has its
  // owner and type.
  raw->AttachInternal(this, type);
  components_.push_back(std::move(c));
  if (engine_) {
    engine_->ListComponentInternal(raw);
    engine_->NoteStructureChangedInternal();
  }
  if (runCallbacks && scene_ && activeInHierarchy()) engine_->ActivateComponentInternal(raw);
  return raw;
}

}  // namespace engine
