// Light: a directional (sun), point or spot light for the renderer.
#pragma once

#include "platform/engine/engine.h"

namespace platform {

SB_ENUM(LightType, Directional, Point, Spot)

class Light final : public Component {
 public:
  LightType type = LightType::Directional;
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  float range = 10;      // point and spot
  float spotAngle = 30;  // degrees, spot
  bool shadows = true;

  static void Describe(TypeInfo<Light>& t) {
    t.field("lightType", &Light::type)  // "type" names the component in scene data
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows);
  }
};

}  // namespace platform
