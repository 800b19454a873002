// VerticalLayoutGroup: stacks the active children of its object from the top down (lists built at
// run time: achievements, more-apps entries). Each child keeps its height; with
// expandChildWidth the children take the whole width inside the padding.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/text.h"

namespace platform {

struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;

  static void Describe(TypeInfo<RectOffset>& t) {
    t.field("left", &RectOffset::left)
        .field("right", &RectOffset::right)
        .field("top", &RectOffset::top)
        .field("bottom", &RectOffset::bottom);
  }
};

class VerticalLayoutGroup final : public Component {
 public:
  VerticalLayoutGroup();
  ~VerticalLayoutGroup() override;

  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool expandChildWidth = true;
  // Grows or shrinks the group's own height to its content (for a list inside a scrolling strip).
  bool fitContentHeight = false;

  static void Describe(TypeInfo<VerticalLayoutGroup>& t) {
    t.field("padding", &VerticalLayoutGroup::padding)
        .field("spacing", &VerticalLayoutGroup::spacing)
        .field("childAlignment", &VerticalLayoutGroup::childAlignment)
        .field("expandChildWidth", &VerticalLayoutGroup::expandChildWidth)
        .field("fitContentHeight", &VerticalLayoutGroup::fitContentHeight);
  }

  // Places the children now. The UI system does this for every group before it draws or
  // hit-tests, so code rarely needs to.
  void LayoutNow();

  // Every group alive in the process, in no particular order (so the UI system need not walk
  // the scene to find them).
  static const std::vector<VerticalLayoutGroup*>& Live();
  // Whether anything the layout reads or writes differs from when Remember() last ran: the
  // group's own rectangle and settings, its children, their activity and rectangles.
  bool ChangedSinceRemembered() const;
  void Remember();

 private:
  std::string Inputs() const;
  std::string remembered_;
};

}  // namespace platform
