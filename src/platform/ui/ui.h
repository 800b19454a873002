// The UI layer in one include, and the registration of its types for scene data.
#pragma once

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/vertical_layout_group.h"

namespace platform {

// Registers every UI component and record type under its scene-data name, and the object key
// "ui": {"anchor": [x, y]} (or "anchorMin" / "anchorMax"), "pivot", "pos" (anchored position),
// "size" (size delta), which adds or changes the object's RectTransform.
void RegisterUiTypes();

}  // namespace platform
