// Every game component and record type that content can name.
#include "ads/admob_vorn.h"
#include "ads/ads_ids_vorn.h"
#include "ads/adscaller_vorn.h"
#include "ads/check_internet_ping_vorn.h"
#include "ads/data_vorn.h"
#include "ads/destroy_ads_load_pannel.h"
#include "ads/lovin_vorn.h"
#include "ads/native_ads_controller.h"
#include "ads/rewarded_ads_controller.h"
#include "analytics/analytics_events.h"
#include "core/database_manager.h"
#include "core/energy_refill.h"
#include "core/level_data.h"
#include "core/sound_manager.h"
#include "level/atm_pay.h"
#include "level/auto_hide.h"
#include "level/game_manager.h"
#include "level/goal_guide.h"
#include "level/hud_layout.h"
#include "level/level_info.h"
#include "level/station_camera.h"
#include "level/task_caption.h"
#include "level/trailer_pickup.h"
#include "level/vehicle_recovery.h"
#include "level/work_prompt.h"
#include "menus/achievements_manager.h"
#include "menus/achievements_marker.h"
#include "menus/daily_reward_panel.h"
#include "menus/display_settings.h"
#include "menus/level_selection.h"
#include "menus/localization_manager.h"
#include "menus/localized_text.h"
#include "menus/main_menu.h"
#include "menus/menu_back_key.h"
#include "menus/pointer_feedback.h"
#include "menus/screen_fit.h"
#include "menus/settings.h"
#include "menus/store.h"
#include "menus/strip_pager.h"
#include "menus/vehicle_selection.h"
#include "promo/item_loader.h"
#include "promo/item_view.h"
#include "promo/more_apps_drag_scroll.h"
#include "promo/more_apps_handler.h"
#include "promo/more_apps_scroll_controller.h"
#include "promo/panel_handlers.h"
#include "promo/promo_page_switch.h"
#include "stations/animator_ik.h"
#include "stations/blades.h"
#include "stations/coins_rotator.h"
#include "stations/damage_obj_script.h"
#include "stations/denting_vehicle.h"
#include "stations/fuel_station_handler.h"
#include "stations/polish_vehicle_info.h"
#include "stations/task_trigger.h"
#include "stations/tyre_shop.h"
#include "stations/wash_store_handler.h"
#include "stations/washing_handler.h"
#include "stations/worker_repair.h"
#include "vehicles/cam_rotate.h"
#include "vehicles/camera_orbit.h"
#include "vehicles/camera_rotate.h"
#include "vehicles/car_controller.h"
#include "vehicles/cut_scene_camera.h"
#include "vehicles/touch_vehicle_rotate.h"
#include "vehicles/vehicle_audio.h"

using namespace game;

namespace app {

// Ties C++ types to the text names by which content refers to them, with one TypeRegistry call per
// type. RegisterAllTypes calls it last, after the platform's own types, and the run-once flag
// there means these calls happen a single time per OS process, however many GameProcess runs
// follow. The text is written out beside the type, so renaming a class leaves the name content
// uses unchanged, while editing the text means editing the content that uses it too. A new type
// needs its header included above and a line in this list.
void RegisterGameTypes() {
  using platform::TypeRegistry;
  // A LevelObjectives component holds a TaskHandler in its taskHandler field, and that holds Task
  // entries in tasks. The content rules walk the same chain, starting from the root of each level
  // template.
  TypeRegistry::Register<Task>("Task");
  TypeRegistry::Register<TaskHandler>("TaskHandler");
  TypeRegistry::Register<LevelObjectives>("LevelObjectives");
  TypeRegistry::Register<DatabaseManager>("DatabaseManager");
  TypeRegistry::Register<EnergyRefill>("EnergyRefill");
  TypeRegistry::Register<SoundManager>("SoundManager");
  // No header included above is named after this type; search for the type name, not for a file
  // name, to find its declaration.
  TypeRegistry::Register<SceneSwitch_Vorn>("SceneSwitch_Vorn");
  TypeRegistry::Register<AdMob_Vorn>("AdMob_Vorn");
  TypeRegistry::Register<CarController>("CarController");
  TypeRegistry::Register<VehicleAudio>("VehicleAudio");
  TypeRegistry::Register<CutSceneCamera>("CutSceneCamera");
  // Its levelsPrefabs list is indexed from 0, so the content check wants kHighestUnlockableLevel +
  // 1 entries: if the constant were 9, ten templates would be needed.
  TypeRegistry::Register<GameManager>("GameManager");
  TypeRegistry::Register<VehicleRecovery>("VehicleRecovery");
  TypeRegistry::Register<GoalGuide>("GoalGuide");
  TypeRegistry::Register<HudPlace>("HudPlace");
  TypeRegistry::Register<HudLayout>("HudLayout");
  TypeRegistry::Register<WorkPrompt>("WorkPrompt");
  TypeRegistry::Register<ATMPay>("ATMPay");
  TypeRegistry::Register<AutoHide>("AutoHide");
  TypeRegistry::Register<TaskCaption>("TaskCaption");
  TypeRegistry::Register<TrailerPickup>("TrailerPickup");
  TypeRegistry::Register<StationCamera>("StationCamera");
  TypeRegistry::Register<LevelInfo>("LevelInfo");
  // For a Polish task that names a vehicleToDrive, the content check spawns that vehicle and
  // reports the level unless this component is found on it or its children.
  TypeRegistry::Register<PolishVehicleInfo>("PolishVehicleInfo");
  // The type is nested in DentingVehicle, but its key is the short name alone. Another class's
  // nested type of the same name would ask for the same key, so it would need a different text.
  TypeRegistry::Register<DentingVehicle::originalMeshVerts>("originalMeshVerts");
  // Plays the same part for Repair tasks as PolishVehicleInfo does for Polish ones: the vehicle
  // the task spawns must have it for the content check to pass.
  TypeRegistry::Register<DentingVehicle>("DentingVehicle");
  TypeRegistry::Register<DamageObjScript>("DamageObjScript");
  TypeRegistry::Register<WorkerRepair>("WorkerRepair");
  TypeRegistry::Register<WashingHandler>("WashingHandler");
  TypeRegistry::Register<WashStoreHandler>("WashStoreHandler");
  TypeRegistry::Register<Blades>("Blades");
  TypeRegistry::Register<AnimatorIK>("AnimatorIK");
  TypeRegistry::Register<FuelStationHandler>("FuelStationHandler");
  TypeRegistry::Register<CoinsRotator>("CoinsRotator");
  TypeRegistry::Register<TyreShop>("TyreShop");
  TypeRegistry::Register<TaskTrigger>("TaskTrigger");
  TypeRegistry::Register<TouchVehicleRotate>("TouchVehicleRotate");
  TypeRegistry::Register<RewardedAdsController>("RewardedAdsController");
  TypeRegistry::Register<Data_Vorn>("Data_Vorn");
  TypeRegistry::Register<SelfCrossPromotionHandler>("SelfCrossPromotionHandler");
  TypeRegistry::Register<GameLink2Handler>("GameLink2Handler");
  TypeRegistry::Register<GameLink3Handler>("GameLink3Handler");
  TypeRegistry::Register<IconLinkHandler>("IconLinkHandler");
  TypeRegistry::Register<NativeAdsHandler>("NativeAdsHandler");
  TypeRegistry::Register<MoreAppsHandler>("MoreAppsHandler");
  // These four live in the scope Marlix::MoreAppsPage, which their keys leave out. Moving them to
  // another scope changes only the C++ side of each line; content goes on using the short names.
  TypeRegistry::Register<Marlix::MoreAppsPage::ItemElement>("ItemElement");
  TypeRegistry::Register<Marlix::MoreAppsPage::ItemLoader>("ItemLoader");
  TypeRegistry::Register<Marlix::MoreAppsPage::ItemView>("ItemView");
  TypeRegistry::Register<Marlix::MoreAppsPage::MoreAppsScrollController>("MoreAppsScrollController");
  TypeRegistry::Register<MoreAppsDragScroll>("MoreAppsDragScroll");
  TypeRegistry::Register<PromoPageSwitch>("PromoPageSwitch");
  TypeRegistry::Register<AdsIds_Vorn>("AdsIds_Vorn");
  TypeRegistry::Register<Adscaller_Vorn>("Adscaller_Vorn");
  TypeRegistry::Register<DestroyAdsLoadPannel>("DestroyAdsLoadPannel");
  TypeRegistry::Register<Lovin_Vorn>("Lovin_Vorn");
  TypeRegistry::Register<Native_AdsController>("Native_AdsController");
  TypeRegistry::Register<CheckInternetPing_Vorn>("CheckInternetPing_Vorn");
  TypeRegistry::Register<AnalyticsEvents>("AnalyticsEvents");
  // CameraRotate, CameraOrbit and CamRotate are three separate types from three headers. Their
  // keys differ by a few letters, so check which one a piece of content means before editing it.
  TypeRegistry::Register<CameraRotate>("CameraRotate");
  TypeRegistry::Register<CameraOrbit>("CameraOrbit");
  TypeRegistry::Register<CamRotate>("CamRotate");
  // The focus list in InstallLayers has entries such as "MainMenu.Play", whose part before the dot
  // is the same text as this key. LevelSelection, VehicleSelection, AchievementsManager and
  // GameManager appear there too; look at both places when changing one of these names.
  TypeRegistry::Register<MainMenu>("MainMenu");
  TypeRegistry::Register<Settings>("Settings");
  TypeRegistry::Register<DisplaySettings>("DisplaySettings");
  TypeRegistry::Register<LevelSelection>("LevelSelection");
  // Its vehicleType list runs parallel to GameManager's levelsPrefabs: entry 2 must be the vehicle
  // kind that the tasks of level 2 call for, and the content check reports a list shorter than the
  // career.
  TypeRegistry::Register<VehicleSelection>("VehicleSelection");
  TypeRegistry::Register<Store>("Store");
  TypeRegistry::Register<Achievements>("Achievements");
  TypeRegistry::Register<AchievementsManager>("AchievementsManager");
  TypeRegistry::Register<AchievementsMarker>("AchievementsMarker");
  TypeRegistry::Register<DailyRewardPanel>("DailyRewardPanel");
  TypeRegistry::Register<LocalizationItem>("LocalizationItem");
  TypeRegistry::Register<LocalizationData>("LocalizationData");
  TypeRegistry::Register<LocalizationManager>("LocalizationManager");
  TypeRegistry::Register<LocalizedText>("LocalizedText");
  // Like HudPlace, this has no included header of its own name; it comes in with one of the
  // others.
  TypeRegistry::Register<BackStep>("BackStep");
  TypeRegistry::Register<MenuBackKey>("MenuBackKey");
  TypeRegistry::Register<PointerFeedback>("PointerFeedback");
  TypeRegistry::Register<ScreenFit>("ScreenFit");
  TypeRegistry::Register<StripPager>("StripPager");
}

}  // namespace app
