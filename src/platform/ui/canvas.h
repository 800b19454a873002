// Canvas: the root of a UI tree, drawn over the 3D view. Its rectangle is the whole screen,
// measured in canvas units; with ScaleWithScreenSize the units follow the reference resolution,
// blending between matching the width (0) and the height (1) in log space, so that at 0.5 a
// 1280 x 720 screen and a 1920 x 1080 screen show the same 1920 x 1080 layout.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/type_registry.h"

namespace platform {

SB_ENUM(CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize)

class Canvas final : public Component {
 public:
  Canvas();
  ~Canvas() override;

  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  float scaleFactor = 1;  // ConstantPixelSize only
  // Canvases with a higher order are drawn over, and hit before, those with a lower one.
  int sortOrder = 0;

  static void Describe(TypeInfo<Canvas>& t);

  // Screen pixels per canvas unit on the given screen (the UI system's screen by default).
  float ScaleFactor() const;
  float ScaleFactorFor(Vec2 screenSize) const;
  // The canvas's rectangle size in canvas units.
  Vec2 Size() const;
};

}  // namespace platform
