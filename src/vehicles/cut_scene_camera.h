// Keeps the gameplay camera looking at a target during a level's opening conversation.
#pragma once

#include "platform/engine/engine.h"

namespace game {

class CutSceneCamera final : public platform::Component {
 public:
  platform::Ref<platform::Transform> target;
  platform::Ref<platform::Transform> m_Transform;

  static void Describe(platform::TypeInfo<CutSceneCamera>& t) { t.field("target", &CutSceneCamera::target); }

 protected:
  void OnCreate() override { m_Transform = &transform(); }
  void Update() override {
    if (target && m_Transform) m_Transform->LookAt(target->position(), {0, 1, 0});
  }
};

}  // namespace game
