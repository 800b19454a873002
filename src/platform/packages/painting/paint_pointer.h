// The primary pointer as the painters see it: held or not, and where, in screen pixels with
// (0, 0) at the bottom left. It is the input layer's primary pointer (the UI system's when no
// input layer runs); tests and other input paths can install a source of their own.
#pragma once

#include <functional>

#include "platform/engine/math.h"

namespace platform {

struct PaintPointer {
  bool held = false;
  Vec2 position{0, 0};
};

using PaintPointerSource = std::function<PaintPointer()>;

// An empty source goes back to the input layer's pointer.
void SetPaintPointerSource(PaintPointerSource source);
PaintPointer CurrentPaintPointer();

}  // namespace platform
