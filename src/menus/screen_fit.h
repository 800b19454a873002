// Keeps a phone-like layout in any window: the canvas matches the screen's width or height,
// whichever keeps the whole reference layout on screen, and the object's rectangle follows the
// device's safe area (notches, rounded corners).
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace game {

class ScreenFit final : public platform::Component {
 public:
  platform::Ref<platform::Canvas> canvas;
  platform::Ref<platform::RectTransform> safeArea;

  static void Describe(platform::TypeInfo<ScreenFit>& t) {
    t.field("canvas", &ScreenFit::canvas).field("safeArea", &ScreenFit::safeArea);
  }

  void Fit();

 protected:
  void OnStart() override { Fit(); }
  void LateUpdate() override { Fit(); }
};

}  // namespace game
