// The showroom: the vehicles of the kind the stored level needs, paged under the orbit camera,
// with performance bars and prices; buys locked vehicles and starts the level.
#pragma once

#include <vector>

#include "core/enums.h"
#include "core/game_texts.h"
#include "menus/menu_ui.h"
#include "platform/ui/slider.h"
#include "vehicles/camera_rotate.h"

namespace game {

class VehicleSelection final : public platform::Component {
 public:
  menu_ui::ObjectRef trucksObj, vansObj, quadsObj;
  std::vector<menu_ui::ObjectRef> trucks, vans, quadBikes;
  menu_ui::ObjectRef selectButton, buyButton;
  menu_ui::ObjectRef modeSelectionPanel, levelSelectionPanel;
  menu_ui::ObjectRef notEnoughCashPanel;
  menu_ui::ObjectRef storePanel;
  menu_ui::ObjectRef nextButton, prevButton;
  menu_ui::ImageRef raceFillBar, brakeFillBar, handlingFillBar, tractionFillBar;
  menu_ui::ImageRef currencyImage;
  menu_ui::SpriteRef coinSprite, cashSprite;
  menu_ui::TextRef priceText, coinsText, cashText;
  std::vector<VehicleType> vehicleType;  // per level
  int currentVehicle = 0;
  int currentLevel = 0;
  std::vector<int> vehiclesUnlocked;  // 1: owned (a bool list cannot be a scene-data field)
  std::vector<int> prices;
  std::vector<float> race, brake, handling, traction;
  std::vector<float> trucksDesiredDistance, vansDesiredDistance, quadsDesiredDistance;
  platform::Ref<CameraRotate> cameraRotate;
  // The turntable under the vehicles: each vehicle is first shown turned to `showcaseYaw` (degrees
  // about the vertical), so that its front and one side face the camera.
  platform::Ref<platform::Transform> turntable;
  float showcaseYaw = 0;
  menu_ui::TextRef kindText;  // names the vehicle on show: its kind and trim
  menu_ui::ObjectRef loadingPanel;
  platform::Ref<platform::Slider> loadingSlider;

  static void Describe(platform::TypeInfo<VehicleSelection>& t);

  void Next();
  void Previous();
  void BuyVehicle();
  void OpenStore();
  void Back();
  void CloseNotEnoughCashPanel();
  void Continue();

  platform::Routine LoadGame();
  // The kind shown now: that of the stored level.
  VehicleType kind() const;
  // The name of vehicle `index` of `kind`: the kind's name and a trim that rises with the index
  // (the plain kind's name past the last trim); none for cars.
  static const GameText* VehicleName(VehicleType kind, int index);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void Update() override;

 private:
  const std::vector<menu_ui::ObjectRef>* ShownKind() const;
  void ShowVehicle(int i, bool on);
  void ShowBuyOrSelect();
  void ApplyCameraDistance();
  // The shown vehicle's name on `kindText`.
  void NameShownVehicle();
  // Camera distance and turntable angle for the vehicle now shown.
  void FrameShownVehicle();
  int VehicleCount() const { return int(trucks.size()); }
};

}  // namespace game
