#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"

namespace engine {

class Scene;
class Engine;
namespace detail {
template <class T>
T* ComponentAs(Component* c);
template <class T>
const ComponentType* ComponentTypeOf();
}  // namespace detail

/// A scene object: name, tag, layer, active flag, a transform (always the first component), other
/// components and children. Owned by its parent, or by its scene when it is a root, or by the
/// resource cache when it is a template (templates never run any callback).
class GameObject final : public Object {
 public:
  GameObject(Engine* engine, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() const { return transform_; }
  Engine* engine() const { return engine_; }
  Scene* scene() const;  ///< nullptr for templates
  bool isTemplate() const { return scene() == nullptr; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  bool CompareTag(const std::string& t) const { return tag == t; }
  bool destroyed() const { return destroying_; }
  bool pendingDestroy() const { return pendingDestroy_; }

  template <class T>
  T* AddComponent();  ///< Awake/OnEnable run inside on a live object; nullptr if they destroyed it
  Component* AddComponent(const std::string& typeName);  ///< nullptr (logged) for an unknown type

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  /// Searches this object then its descendants depth-first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  /// Searches this object then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  const std::vector<std::unique_ptr<GameObject>>& childrenInternal() const { return children_; }

  /// Depth-first visit of this object and its descendants (stop descending by returning false).
  template <class F>
  void VisitInternal(F&& f, bool includeInactive = true) const;

  // --- engine internals ---
  Component* AddComponentInternal(std::unique_ptr<Component> c, const ComponentType* type, bool runCallbacks);
  GameObject* parentObjectInternal() const { return parent_; }
  /// Loaders build detached trees: hand a child to this object without any callback.
  void AdoptChildInternal(std::unique_ptr<GameObject> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
  }
  void KillInternal() { KillTokenInternal(); }

 private:
  // VisitInternal for lookups that change nothing: whether an object is active is asked once, at
  // the top (a walk up to the root), and below only of each child itself.
  template <class F>
  void VisitForLookup(F& f, bool includeInactive) const;
  template <class F>
  void VisitActiveTree(F& f, bool includeInactive) const;

  friend class Engine;
  friend class Transform;
  friend class Scene;
  Engine* engine_;
  Transform* transform_ = nullptr;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
  bool activeSelf_ = true;
  bool destroying_ = false;
  bool pendingDestroy_ = false;
  bool detachPending_ = false;  // destroyed in a batch, taken out of its owner list after the batch
};

// ---- templates ----

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (!c->destroyed())
      if (auto* t = detail::ComponentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (!c->destroyed())
      if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
  return out;
}

template <class F>
void GameObject::VisitInternal(F&& f, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  if (!f(const_cast<GameObject*>(this))) return;
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->VisitInternal(f, includeInactive);
}

template <class F>
void GameObject::VisitForLookup(F& f, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  VisitActiveTree(f, includeInactive);
}

template <class F>
void GameObject::VisitActiveTree(F& f, bool includeInactive) const {
  if (!f(this)) return;
  for (const auto& child : children_)
    if (includeInactive || child->activeSelf_) child->VisitActiveTree(f, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  auto look = [&](const GameObject* g) {
    if (found) return false;
    found = g->GetComponent<T>();
    return found == nullptr;
  };
  VisitForLookup(look, includeInactive);
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  auto collect = [&](const GameObject* g) {
    for (auto& c : g->components_)
      if (!c->destroyed())
        if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
    return true;
  };
  VisitForLookup(collect, includeInactive);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (includeInactive || g->activeInHierarchy())
      if (auto* c = g->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
  std::vector<T*> out;
  for (const GameObject* g = this; g; g = g->parent_)
    if (includeInactive || g->activeInHierarchy())
      for (auto* c : g->GetComponents<T>()) out.push_back(c);
  return out;
}

}  // namespace engine

#include "engine/core/registry.hpp"

namespace engine {
template <class T>
T* GameObject::AddComponent() {
  const ComponentType* type = ComponentRegistry::Find<T>();
  auto owned = std::make_unique<T>();
  T* raw = owned.get();
  Ref<Component> alive(raw);
  AddComponentInternal(std::move(owned), type, true);
  return alive ? raw : nullptr;  // its Awake may have destroyed it (or its object) already
}
}  // namespace engine
