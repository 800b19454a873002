// Text: a UI label.
#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace platform {

SB_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter,
        LowerRight)

// Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom, 0.5 middle, 1 top) share of an anchor.
Vec2 AnchorFraction(TextAnchor a);

class Text final : public Graphic {
 public:
  std::string text;
  int fontSize = 32;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;  // false: lines run past the rectangle's sides
  // A ring drawn round the letters, outlineWidth canvas units wide, so the text reads over any
  // background; none while the colour is clear or the width 0.
  Color outline{0, 0, 0, 0};
  float outlineWidth = 0;

  Text() { color = {0.196f, 0.196f, 0.196f, 1}; }

  static void Describe(TypeInfo<Text>& t) {
    t.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("outline", &Text::outline)
        .field("outlineWidth", &Text::outlineWidth);
  }
};

}  // namespace platform
