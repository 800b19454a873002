/*
 * Steps vsync and the frame cap through the device facts and mirrors them in two labels. No copy
 * is held here: a change is written to the device first and Refresh reads it back.
 */
#include "menus/display_settings.h"

#include "menus/game_texts.h"

#include <string>

#include "platform/services/device.h"
#include "platform/services/services.h"
#include "platform/ui/text.h"

namespace game {

void DisplaySettings::ToggleVsync() {
  platform::Device& device = platform::DeviceFacts();
  device.SetVsync(!device.vsync());
  Refresh();
  menu_ui::PlayClick();
}

void DisplaySettings::NextFrameCap() {
  platform::Device& device = platform::DeviceFacts();
  // Stays at the first entry, 0, when no cap is higher: 60 gives 120, 45 gives 60, 144 gives 0.
  // The list must stay ascending.
  int next = kFrameCaps.front();
  for (int cap : kFrameCaps)
    if (cap > device.frameCap()) {
      next = cap;
      break;
    }
  device.SetFrameCap(next);
  Refresh();
  menu_ui::PlayClick();
}

void DisplaySettings::Refresh() {
  if (!platform::HasServices()) return;
  const platform::Device& device = platform::DeviceFacts();
  if (platform::Text* t = vsyncText.get())
    t->text = Localize(device.vsync() ? game_text::VsyncOn : game_text::VsyncOff);
  if (platform::Text* t = frameCapText.get())
    t->text = device.frameCap() > 0 ? Localize(game_text::FrameCap, {{"amount", std::to_string(device.frameCap())}})
                                    : Localize(game_text::FrameCapNone);
}

}  // namespace game
