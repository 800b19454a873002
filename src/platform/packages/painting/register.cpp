/*
 * Ties the painting components to the strings scene data knows them by; a class can be renamed as
 * long as its string here stays.
 */
#include "platform/packages/painting/painting.h"

namespace platform {

void RegisterPaintingTypes() {
  TypeRegistry::Register<PaintableTexture>("PaintableTexture");
  TypeRegistry::Register<ChangeCounter>("ChangeCounter");
  TypeRegistry::Register<ChangeCounterText>("ChangeCounterText");
  TypeRegistry::Register<DecalPainter>("DecalPainter");
  TypeRegistry::Register<ScreenHitPainter>("ScreenHitPainter");
  TypeRegistry::Register<StickerButton>("StickerButton");
}

}  // namespace platform
