// The projectile rig of the repair shop: three heavy bodies launched once, at creation, along their
// own forward axes at the display vehicle they are aimed at.
#pragma once

#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"

namespace game {

class DamageObjScript final : public platform::Component {
 public:
  platform::Ref<platform::Rigidbody> rb1, rb2, rb3;

  static void Describe(platform::TypeInfo<DamageObjScript>& t) {
    t.field("rb1", &DamageObjScript::rb1).field("rb2", &DamageObjScript::rb2).field("rb3", &DamageObjScript::rb3);
  }

 protected:
  void OnCreate() override {
    Launch(rb1, 2500);
    Launch(rb2, 1000);
    Launch(rb3, 1000);
  }

 private:
  static void Launch(const platform::Ref<platform::Rigidbody>& rb, float force) {
    if (rb) rb->AddForce(rb->transform().forward() * force, platform::ForceMode::Force);
  }
};

}  // namespace game
