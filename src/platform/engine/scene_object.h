// SceneObject: a named node of the scene tree with a Transform and components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/transform.h"

namespace platform {

// Owns its Transform and components, but not its child objects, which are reached through the
// Transform's links. Component lookups skip those marked destroyed, since these can remain in the
// list for a while.
class SceneObject final : public Object {
 public:
  explicit SceneObject(std::string name = "Object");
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) {
    // Setting the same layer again doesn't count, so watchers aren't woken for nothing.
    if (l != layer_) ++layerChanges_;
    layer_ = l;
  }
  // Counts layer changes of all objects: a watcher of layers looks again only when it moved.
  static uint64_t layerChanges() { return layerChanges_; }

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  // Marked for destruction at the end of this frame (still reachable until then).
  bool destroyed() const { return destroyed_; }
  // Part of the root that scene loads do not clear.
  bool persistent() const;

  // Components. The Transform is not in this list.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <typename T>
  T* AddComponent();
  Component* AddComponent(const TypeDesc* type);
  template <typename T>
  T* GetComponent() const;
  Component* GetComponent(const TypeDesc* type) const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  // "/Root/Child" style path for messages.
  std::string path() const;

 private:
  friend class Engine;
  friend class SceneBuilder;
  friend class Transform;
  friend class Component;
  Component* Attach(std::unique_ptr<Component> c, const TypeDesc* type);
  template <typename T, typename F>
  void ForEachInChildren(bool includeInactive, F&& f) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  static inline uint64_t layerChanges_ = 0;
  // The object's own switch; whether it is really active depends on its ancestors too.
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object enters the scene
  bool destroyed_ = false;
  // While false, SetActive and Attach change only this object and leave the engine alone.
  bool inScene_ = false;
  bool persistent_ = false;
  size_t engineIndex_ = 0;
  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* SceneObject::GetComponent() const {
  // The Transform is not in components_, so it needs its own branch, settled at compile time.
  if constexpr (std::is_same_v<T, Transform>) {
    return transform_.get();
  } else {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
}

// Visits this object, then its children depth first. When f returns false, only the subtree below
// that object is skipped; its siblings are still visited.
template <typename T, typename F>
void SceneObject::ForEachInChildren(bool includeInactive, F&& f) const {
  // Outside the scene activeInHierarchy_ is still false, so the test applies only to objects in
  // it; otherwise a tree under construction would look empty.
  if (!includeInactive && !activeInHierarchy_ && inScene_) return;
  if (!f(this)) return;
  for (Transform* ch : transform_->children()) {
    ch->gameObject().ForEachInChildren<T>(includeInactive, f);
  }
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  ForEachInChildren<T>(includeInactive, [&](const SceneObject* o) {
    // Returning false doesn't stop the siblings' visits, so this check keeps a later match from
    // replacing the first.
    if (found) return false;
    found = o->GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

// Collects matches with parents before their children; one object can add several.
template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  ForEachInChildren<T>(includeInactive, [&](const SceneObject* o) {
    for (auto& c : o->components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return true;
  });
  return out;
}

// The search starts at this object itself, goes up to the root and ignores whether objects are
// active.
template <typename T>
T* SceneObject::GetComponentInParent() const {
  for (const Transform* t = transform_.get(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace platform
