/*
 * Hands a button's sticker, and a radius if it has one, to a decal painter, with fallbacks for a
 * sticker or painter that is not set.
 */
#include "platform/packages/painting/sticker_button.h"

#include "platform/ui/image.h"

namespace platform {

std::shared_ptr<Sprite> StickerButton::stickerSprite() const {
  if (sticker) return sticker;
  auto* image = gameObject().GetComponent<Image>();
  return image ? image->sprite : nullptr;
}

DecalPainter* StickerButton::targetPainter() const {
  if (auto* p = painter.get()) return p;
  return Engine::Get().FindObjectOfType<DecalPainter>();
}

bool StickerButton::Select() {
  if (!isActiveAndEnabled()) return false;
  DecalPainter* p = targetPainter();
  if (!p) {
    Log::Warning("StickerButton {}: no decal painter to give the sticker to", gameObject().path());
    return false;
  }
  // May be null, which selects the round brush.
  p->SelectSticker(stickerSprite());
  if (radius > 0) p->radius = radius;
  return true;
}

void StickerButton::SetLocked(bool on) {
  // Select refuses while the component is disabled, so locking also blocks selection.
  SetEnabled(!on);
  if (Transform* lock = transform().GetChild(0)) lock->gameObject().SetActive(on);
}

}  // namespace platform
