// Mask: clips its object's children to its rectangle, for drawing and for pointer hits alike
// (a scrolled-away button in a strip cannot be pressed).
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/type_registry.h"

namespace platform {

class Mask final : public Component {
 public:
  bool showMaskGraphic = true;  // false: the mask's own graphic only clips, it is not drawn

  static void Describe(TypeInfo<Mask>& t) { t.field("showMaskGraphic", &Mask::showMaskGraphic); }
};

}  // namespace platform
