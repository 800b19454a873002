// StickerButton: a sticker choice of the paint panel. A click selects its sticker on the decal
// painter. A locked sticker is a disabled StickerButton (clicks then reach only the object's other
// handlers, such as a button that offers to unlock it) and shows a lock as its first child.
#pragma once

#include <memory>

#include "platform/engine/engine.h"
#include "platform/media/texture.h"
#include "platform/packages/painting/decal_painter.h"
#include "platform/ui/pointer.h"

namespace platform {

class StickerButton final : public Component, public PointerHandler {
 public:
  std::shared_ptr<Sprite> sticker;  // absent: the sprite of the Image on this object
  Ref<DecalPainter> painter;        // absent: the first decal painter in the scene
  float radius = 0;                 // above 0: the brush size this sticker paints with

  static void Describe(TypeInfo<StickerButton>& t) {
    t.field("sticker", &StickerButton::sticker)
        .field("painter", &StickerButton::painter)
        .field("radius", &StickerButton::radius)
        .method("Select", &StickerButton::Select)
        .method("SetLocked", &StickerButton::SetLocked);
  }

  // Puts this sticker on the painter; false when locked or when there is no painter.
  bool Select();
  bool locked() const { return !enabled(); }
  // Locks or unlocks: enables the component and hides the lock, or the reverse.
  void SetLocked(bool on);
  std::shared_ptr<Sprite> stickerSprite() const;
  DecalPainter* targetPainter() const;

  bool HandlesPress() const override { return true; }
  void OnPointerClick(const PointerEventData&) override { Select(); }
};

}  // namespace platform
