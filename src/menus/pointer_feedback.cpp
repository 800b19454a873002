/*
 * Each frame Update finds the widget under the pointer, releases the previous one if that has
 * changed, and scales the one held in hovered_. At most one object is scaled at a time.
 */
#include "menus/pointer_feedback.h"

#include "platform/input/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace game {

namespace {
platform::Selectable* SelectableOn(platform::SceneObject& o) {
  for (auto& c : o.components())
    if (auto* s = dynamic_cast<platform::Selectable*>(c.get())) return s;
  return nullptr;
}

// The interactable widget that a press at this point would reach.
platform::SceneObject* WidgetUnder(platform::Vec2 p) {
  platform::UiSystem* ui = platform::UiSystem::Current();
  platform::Graphic* g = ui ? ui->Raycast(p) : nullptr;
  // The nearest Selectable at or above the hit graphic decides; if it is not interactable the
  // result is null, not an outer widget.
  for (platform::Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
    if (platform::Selectable* s = SelectableOn(t->gameObject()))
      return s->IsInteractable() ? &t->gameObject() : nullptr;
  return nullptr;
}
}  // namespace

void PointerFeedback::Release() {
  if (platform::SceneObject* o = hovered_.get()) o->transform().SetLocalScale({1, 1, 1});
  hovered_ = nullptr;
}

void PointerFeedback::Update() {
  const platform::Vec3 m = platform::Input::mousePosition();
  platform::SceneObject* under = WidgetUnder({m.x, m.y});
  if (under != hovered_.get()) {
    Release();
    // Only a widget within 0.001 of scale 1 is taken, because Release resets to exactly 1 and
    // would lose another scale.
    if (under && glm::length(under->transform().localScale() - platform::Vec3(1, 1, 1)) < 1e-3f) hovered_ = under;
  }
  if (platform::SceneObject* o = hovered_.get()) {
    const float s = platform::Input::GetMouseButton(0) ? pressScale : hoverScale;
    o->transform().SetLocalScale({s, s, 1});
  }
}

}  // namespace game
