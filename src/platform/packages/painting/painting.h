// Mesh texture painting: paintable textures, change counters and their coverage text, the decal
// and screen-hit painters, and sticker buttons.
#pragma once

#include "platform/packages/painting/change_counter.h"
#include "platform/packages/painting/change_counter_text.h"
#include "platform/packages/painting/decal_painter.h"
#include "platform/packages/painting/paint_pointer.h"
#include "platform/packages/painting/paintable_texture.h"
#include "platform/packages/painting/screen_hit_painter.h"
#include "platform/packages/painting/sticker_button.h"

namespace platform {

// Registers the painting components under their scene-data names.
void RegisterPaintingTypes();

}  // namespace platform
