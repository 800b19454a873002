// The display row of the settings panel, a desktop's own: vsync on or off and a frame cap.
// The values live with the window (kept in its settings file, not in the profile store), so
// this row reads and writes the application facts the windowed backend applies.
#pragma once

#include <array>

#include "menus/menu_ui.h"

class DisplaySettings final : public platform::Component {
 public:
  menu_ui::TextRef vsyncText, frameCapText;

  // The caps the button steps through; 0 is none (the game's own rate).
  static constexpr std::array<int, 5> kFrameCaps{0, 30, 60, 120, 144};

  static void Describe(platform::TypeInfo<DisplaySettings>& t) {
    t.field("vsyncText", &DisplaySettings::vsyncText)
        .field("frameCapText", &DisplaySettings::frameCapText)
        .method("ToggleVsync", &DisplaySettings::ToggleVsync)
        .method("NextFrameCap", &DisplaySettings::NextFrameCap);
  }

  void ToggleVsync();
  // The next cap up, from the highest back to none; a cap set elsewhere goes to the next above it.
  void NextFrameCap();

 protected:
  void OnEnable() override { Refresh(); }

 private:
  void Refresh();
};
