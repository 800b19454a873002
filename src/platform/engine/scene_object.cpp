/*
 * Gives a scene object its Transform at construction, keeps its other components in the order they
 * were attached, and passes new components and activation changes to the engine only while
 * inScene_ is set, so SceneBuilder can assemble trees beforehand.
 */
#include "platform/engine/scene_object.h"

#include "platform/engine/engine.h"

namespace platform {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(std::make_unique<Transform>()) {
  transform_->object_ = this;
  transform_->type_ = TypeRegistry::Of<Transform>();
}

SceneObject::~SceneObject() = default;

bool SceneObject::persistent() const { return persistent_; }

void SceneObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  if (!inScene_) return;
  Transform* p = transform_->parent();
  // Switching on a child of an inactive parent leaves `now` false, as activeInHierarchy_ already
  // is, so the engine is not called.
  bool parentActive = !p || p->gameObject().activeInHierarchy();
  bool now = parentActive && on;
  if (now != activeInHierarchy_) Engine::Get().OnActiveChanged(this, now);
}

Component* SceneObject::Attach(std::unique_ptr<Component> c, const TypeDesc* type) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->type_ = type;
  components_.push_back(std::move(c));
  NoteHierarchyChange();
  if (inScene_) Engine::Get().RegisterComponent(raw);
  return raw;
}

Component* SceneObject::AddComponent(const TypeDesc* type) {
  if (!type || !type->create) return nullptr;
  return Attach(std::unique_ptr<Component>(type->create()), type);
}

// The first live component whose type is or derives from `type` wins; the Transform is matched by
// its exact type only.
Component* SceneObject::GetComponent(const TypeDesc* type) const {
  if (type == TypeRegistry::Of<Transform>()) return transform_.get();
  for (auto& c : components_)
    if (!c->destroyed_ && c->type() && c->type()->IsA(type)) return c.get();
  return nullptr;
}

std::string SceneObject::path() const {
  std::string p;
  for (const Transform* t = transform_.get(); t; t = t->parent()) p = "/" + t->gameObject().name() + p;
  return p;
}

}  // namespace platform
