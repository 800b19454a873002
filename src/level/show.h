// Showing and hiding what the level controller drives. Every reference may be absent (a level
// template leaves out what it does not use), so each helper skips an absent one.
#pragma once

#include <memory>

#include "core/static_objects.h"
#include "platform/engine/engine.h"
#include "platform/media/material.h"

namespace level_view {

inline void Show(const platform::Ref<platform::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// Bars, counters and HUD texts are shown inside a box: their parent object.
template <typename C>
void ShowBox(const platform::Ref<C>& c, bool on) {
  if (c && c->transform().parent()) c->transform().parent()->gameObject().SetActive(on);
}

// Hints sit as the first child of the control they explain.
inline void ShowFirstChild(const platform::Ref<platform::SceneObject>& o, bool on) {
  if (o && o->transform().childCount() > 0) o->transform().GetChild(0)->gameObject().SetActive(on);
}

// A layer material (dirt, soap) shown through its colour's alpha, keeping red, green and blue.
inline void SetAlpha(const std::shared_ptr<platform::Material>& m, float a) {
  if (!m) return;
  platform::Color c = m->GetColor(StaticObjects::_Color);
  c.a = a;
  m->SetColor(StaticObjects::_Color, c);
}

}  // namespace level_view
