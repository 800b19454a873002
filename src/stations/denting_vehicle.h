// The display vehicle of a Repair task. The level controller holds the repair control through
// `repairNow` and sets the worker's "work" animation; the denting and the repair step themselves
// belong to the dent-repair station.
#pragma once

#include "platform/engine/engine.h"
#include "platform/media/animator.h"

class DentingVehicle final : public platform::Component {
 public:
  platform::Ref<platform::Animator> workerAnimator;
  bool repairNow = false;
  bool repaired = true;
  platform::Ref<platform::SceneObject> damageObj;

  static void Describe(platform::TypeInfo<DentingVehicle>& t) {
    t.field("workerAnimator", &DentingVehicle::workerAnimator)
        .field("repairNow", &DentingVehicle::repairNow)
        .field("repaired", &DentingVehicle::repaired)
        .field("damageObj", &DentingVehicle::damageObj);
  }
};
