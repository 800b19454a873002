/*
 * Keeps the panel's pictures, the stored preferences and the running game in step. OnStart passes
 * the stored quality and control mode through the same setters the buttons use, which mark the
 * choice, store it, apply it and play the click. Sound goes its own way: SetSound flips the stored
 * value and the volume, while ShowSound changes pictures. The arrow buttons work out a
 * neighbouring value and hand it to those setters.
 */
#include "menus/settings.h"

#include <algorithm>

#include "core/saturating.h"
#include "platform/media/audio_mixer.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/services/device.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

namespace game {

using menu_ui::Show;
using platform::Prefs;

void Settings::Describe(platform::TypeInfo<Settings>& t) {
  t.field("lowQualityImage", &Settings::lowQualityImage)
      .field("mediumQualityImage", &Settings::mediumQualityImage)
      .field("highQualityImage", &Settings::highQualityImage)
      .field("qualitySelected", &Settings::qualitySelected)
      .field("qualityNotSelected", &Settings::qualityNotSelected)
      .field("qualityLevel", &Settings::qualityLevel)
      .field("soundImage", &Settings::soundImage)
      .field("soundOnSprite", &Settings::soundOnSprite)
      .field("soundOffSprite", &Settings::soundOffSprite)
      .field("soundOnCursor", &Settings::soundOnCursor)
      .field("soundOffCursor", &Settings::soundOffCursor)
      .field("controlsImage", &Settings::controlsImage)
      .field("buttonsSprite", &Settings::buttonsSprite)
      .field("tiltSprite", &Settings::tiltSprite)
      .field("steeringSprite", &Settings::steeringSprite)
      .field("buttonsControlImage", &Settings::buttonsControlImage)
      .field("tiltControlImage", &Settings::tiltControlImage)
      .field("steeringControlImage", &Settings::steeringControlImage);
  t.method("SetLowQuality", &Settings::SetLowQuality)
      .method("SetMediumQuality", &Settings::SetMediumQuality)
      .method("SetHighQuality", &Settings::SetHighQuality)
      .method("DecreaseQuality", &Settings::DecreaseQuality)
      .method("IncreaseQuality", &Settings::IncreaseQuality)
      .method("SetSound", &Settings::SetSound)
      .method("SetButtonsControl", &Settings::SetButtonsControl)
      .method("SetTiltControl", &Settings::SetTiltControl)
      .method("SetSteeringnsControl", &Settings::SetSteeringnsControl)
      .method("LeftControls", &Settings::LeftControls)
      .method("RightControls", &Settings::RightControls)
      .method("Back", &Settings::Back);
}

// The first showing of the panel after the menu scene loads.
void Settings::OnStart() {
  qualityLevel = Prefs().GetInt("QualityLevel", 2);
  ApplyQuality(qualityLevel);
  // Only the pictures are set here; MainMenu applies the stored volume when it is created.
  ShowSound(Prefs().GetInt("Sound", 0) != 0);
  // Hides the whole tilt button where there is no sensor; the test guards the dereference.
  if (tiltControlImage) Show(&tiltControlImage->gameObject(), TiltAvailable());
  const int controls = Prefs().GetInt("Controls", 0);
  // A value other than 0 or 1 becomes steering, so a stored 5 is written back as 2.
  if (controls == 1)
    SetTiltControl();
  else if (controls == 0)
    SetButtonsControl();
  else
    SetSteeringnsControl();
}

// ---- quality ----

void Settings::MarkQuality(int level) {
  // All three pictures are set each time, which clears the previous mark without having to
  // remember it. Callers pass 1, 2 or 3; another number would be stored and leave no button
  // marked.
  menu_ui::SetSprite(lowQualityImage, level == 1 ? qualitySelected : qualityNotSelected);
  menu_ui::SetSprite(mediumQualityImage, level == 2 ? qualitySelected : qualityNotSelected);
  menu_ui::SetSprite(highQualityImage, level == 3 ? qualitySelected : qualityNotSelected);
  Prefs().SetInt("QualityLevel", level);
  platform::DeviceFacts().SetQualityLevel(level);
  menu_ui::PlayClick();
}

void Settings::SetLowQuality() { MarkQuality(1); }
void Settings::SetMediumQuality() { MarkQuality(2); }
void Settings::SetHighQuality() { MarkQuality(3); }

// Levels other than 1, 2 and 3 apply nothing.
void Settings::ApplyQuality(int level) {
  if (level == 3)
    SetHighQuality();
  else if (level == 2)
    SetMediumQuality();
  else if (level == 1)
    SetLowQuality();
}

// Stops at the lowest level, unlike the control arrows, which wrap: at 1, max(0, 1) gives 1 again.
void Settings::DecreaseQuality() {
  qualityLevel = std::max(qualityLevel - 1, 1);
  ApplyQuality(qualityLevel);
}

// Stops at the highest level: at 3, min(4, 3) gives 3, so ApplyQuality still gets a level it
// knows.
void Settings::IncreaseQuality() {
  qualityLevel = std::min(qualityLevel + 1, 3);
  ApplyQuality(qualityLevel);
}

// ---- sound ----

void Settings::ShowSound(bool on) {
  // Leaves the stored value and the volume alone, so OnStart can call it without changing either.
  Show(soundOnCursor, on);
  Show(soundOffCursor, !on);
  menu_ui::SetSprite(soundImage, on ? soundOnSprite : soundOffSprite);
}

void Settings::SetSound() {
  // The new state is the opposite of the stored one: 0 turns sound on, while any other value, or a
  // missing key, counts as on and turns it off.
  const bool on = Prefs().GetInt("Sound", 1) == 0;
  ShowSound(on);
  Prefs().SetInt("Sound", on ? 1 : 0);
  platform::AudioMixer::SetMasterVolume(on ? 1.f : 0.f);
}

// ---- controls ----

bool Settings::TiltAvailable() { return platform::DeviceFacts().hasTiltSensor(); }

// Mode 0 is buttons, 1 tilt and 2 steering. The mode goes to the vehicle controller for play and
// to the preferences, from which the arrows read it back. The sensor is not checked here, so tilt
// has to come through SetTiltControl.
void Settings::SetControl(int mode, const menu_ui::SpriteRef& picture) {
  menu_ui::SetSprite(controlsImage, picture);
  menu_ui::SetSprite(buttonsControlImage, mode == 0 ? qualitySelected : qualityNotSelected);
  menu_ui::SetSprite(tiltControlImage, mode == 1 ? qualitySelected : qualityNotSelected);
  menu_ui::SetSprite(steeringControlImage, mode == 2 ? qualitySelected : qualityNotSelected);
  platform::VehicleController::SetMobileControlMode(mode);
  Prefs().SetInt("Controls", mode);
  menu_ui::PlayClick();
}

void Settings::SetButtonsControl() { SetControl(0, buttonsSprite); }
// Without a sensor to tilt (a stored choice from another device, a script) the buttons steer.
void Settings::SetTiltControl() {
  if (TiltAvailable())
    SetControl(1, tiltSprite);
  else
    SetButtonsControl();
}
void Settings::SetSteeringnsControl() { SetControl(2, steeringSprite); }

// The arrows wrap before calling this, so it gets 0, 1 or 2 from them.
void Settings::ApplyControl(int mode) {
  if (mode == 0)
    SetButtonsControl();
  else if (mode == 1)
    SetTiltControl();
  else
    SetSteeringnsControl();
}

// The arrows step over the tilt mode where there is no sensor to tilt.
void Settings::LeftControls() {
  // From 0 the step gives -1, which wraps to 2. From 2 without a sensor it gives 1, which is moved
  // on to 0.
  int mode = SaturatingAdd(Prefs().GetInt("Controls", 0), -1);
  if (mode == 1 && !TiltAvailable()) mode = 0;
  ApplyControl(mode < 0 ? 2 : mode);
}

void Settings::RightControls() {
  // From 2 the step gives 3, which wraps to 0. From 0 without a sensor it gives 1, which is moved
  // on to 2.
  int mode = SaturatingAdd(Prefs().GetInt("Controls", 0), 1);
  if (mode == 1 && !TiltAvailable()) mode = 2;
  ApplyControl(mode > 2 ? 0 : mode);
}

// Nothing needs saving on the way out, since each setter has already stored its choice.
void Settings::Back() { Show(&gameObject(), false); }

}  // namespace game
