// The settings panel: graphics quality, sound on or off and the steering control mode, all kept in
// the profile store.
#pragma once

#include "menus/menu_ui.h"

class Settings final : public platform::Component {
 public:
  menu_ui::ImageRef lowQualityImage, mediumQualityImage, highQualityImage;
  menu_ui::SpriteRef qualitySelected, qualityNotSelected;
  int qualityLevel = 2;  // 1 low, 2 medium, 3 high
  menu_ui::ImageRef soundImage;
  menu_ui::SpriteRef soundOnSprite, soundOffSprite;
  menu_ui::ObjectRef soundOnCursor, soundOffCursor;
  menu_ui::ImageRef controlsImage;
  menu_ui::SpriteRef buttonsSprite, tiltSprite, steeringSprite;
  // The three control-mode buttons: the chosen one is marked as the chosen quality is. The tilt
  // mode is offered only where the device has a tilt sensor.
  menu_ui::ImageRef buttonsControlImage, tiltControlImage, steeringControlImage;

  static void Describe(platform::TypeInfo<Settings>& t);

  void SetLowQuality();
  void SetMediumQuality();
  void SetHighQuality();
  void DecreaseQuality();
  void IncreaseQuality();
  void SetSound();
  void SetButtonsControl();
  void SetTiltControl();
  void SetSteeringnsControl();
  void LeftControls();
  void RightControls();
  void Back();

 protected:
  void OnStart() override;

 private:
  void MarkQuality(int level);
  void ApplyQuality(int level);
  void ShowSound(bool on);
  void SetControl(int mode, const menu_ui::SpriteRef& picture);
  void ApplyControl(int mode);
  static bool TiltAvailable();
};
