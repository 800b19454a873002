// Graphic: the base of everything the UI draws (texts, images). A graphic with raycastTarget set
// takes pointer hits for its object and the objects above it.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/type_registry.h"

namespace platform {

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  static void Describe(TypeInfo<Graphic>& t) {
    t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
  }

 protected:
  Graphic() = default;  // only its kinds are added to objects
};

}  // namespace platform
