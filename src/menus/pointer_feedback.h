// Desktop feedback for the mouse: the button under the pointer grows a little, and shrinks while
// it is held down (the renderer adds its pressed tint). Only buttons at their normal scale take
// part, so animated buttons keep their own scale.
#pragma once

#include "platform/engine/engine.h"

namespace game {

class PointerFeedback final : public platform::Component {
 public:
  float hoverScale = 1.06f;
  float pressScale = 0.96f;

  static void Describe(platform::TypeInfo<PointerFeedback>& t) {
    t.field("hoverScale", &PointerFeedback::hoverScale).field("pressScale", &PointerFeedback::pressScale);
  }

  // The object whose scale is changed now (none: nothing under the pointer).
  platform::SceneObject* hovered() const { return hovered_.get(); }

 protected:
  void Update() override;
  void OnDisable() override { Release(); }

 private:
  void Release();
  platform::Ref<platform::SceneObject> hovered_;
};

}  // namespace game
