// On a polish vehicle: the body material whose reflection the Polish task brings up.
#pragma once

#include <memory>

#include "platform/engine/engine.h"
#include "platform/media/material.h"

namespace game {

class PolishVehicleInfo final : public platform::Component {
 public:
  std::shared_ptr<platform::Material> bodyMat;

  static void Describe(platform::TypeInfo<PolishVehicleInfo>& t) { t.field("bodyMat", &PolishVehicleInfo::bodyMat); }

 protected:
  // The vehicle arrives dull, whatever the material was left at by the last polish.
  void OnCreate() override {
    if (bodyMat) bodyMat->SetColor("_ReflectColor", {0, 0, 0, 1});
  }
};

}  // namespace game
