/*
 * Runs a showroom screen for one vehicle kind at a time. OnEnable reads the balances and the
 * stored level from the profile, derives the kind from that level and rebuilds the page at index
 * 0. Next and Previous then move currentVehicle, the one index behind the object shown, its price,
 * its bar targets and its camera distance. Ownership is held in vehiclesUnlocked, a copy for the
 * current kind that OnEnable refills and BuyVehicle updates together with the profile. Continue
 * stores the chosen index before it starts the routine that loads the game scene.
 */
#include "menus/vehicle_selection.h"

#include "menus/game_texts.h"

#include "analytics/report.h"
#include "core/database_manager.h"
#include "core/money.h"
#include "core/sound_manager.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

namespace game {

using menu_ui::Show;
using platform::Prefs;

// The strings are the keys that scene data has to use: LoadFields looks each one up and reports a
// key without a match as an unknown field. Renaming one here means renaming it in the data too.
void VehicleSelection::Describe(platform::TypeInfo<VehicleSelection>& t) {
  t.field("trucksObj", &VehicleSelection::trucksObj)
      .field("vansObj", &VehicleSelection::vansObj)
      .field("quadsObj", &VehicleSelection::quadsObj)
      .field("trucks", &VehicleSelection::trucks)
      .field("vans", &VehicleSelection::vans)
      .field("quadBikes", &VehicleSelection::quadBikes)
      .field("selectButton", &VehicleSelection::selectButton)
      .field("buyButton", &VehicleSelection::buyButton)
      .field("modeSelectionPanel", &VehicleSelection::modeSelectionPanel)
      .field("levelSelectionPanel", &VehicleSelection::levelSelectionPanel)
      .field("notEnoughCashPanel", &VehicleSelection::notEnoughCashPanel)
      .field("storePanel", &VehicleSelection::storePanel)
      .field("nextButton", &VehicleSelection::nextButton)
      .field("prevButton", &VehicleSelection::prevButton)
      .field("raceFillBar", &VehicleSelection::raceFillBar)
      .field("brakeFillBar", &VehicleSelection::brakeFillBar)
      .field("handlingFillBar", &VehicleSelection::handlingFillBar)
      .field("tractionFillBar", &VehicleSelection::tractionFillBar)
      .field("currencyImage", &VehicleSelection::currencyImage)
      .field("coinSprite", &VehicleSelection::coinSprite)
      .field("cashSprite", &VehicleSelection::cashSprite)
      .field("priceText", &VehicleSelection::priceText)
      .field("coinsText", &VehicleSelection::coinsText)
      .field("cashText", &VehicleSelection::cashText)
      .field("vehicleType", &VehicleSelection::vehicleType)
      .field("currentVehicle", &VehicleSelection::currentVehicle)
      .field("currentLevel", &VehicleSelection::currentLevel)
      .field("vehiclesUnlocked", &VehicleSelection::vehiclesUnlocked)
      .field("prices", &VehicleSelection::prices)
      .field("race", &VehicleSelection::race)
      .field("brake", &VehicleSelection::brake)
      .field("handling", &VehicleSelection::handling)
      .field("traction", &VehicleSelection::traction)
      .field("trucksDesiredDistance", &VehicleSelection::trucksDesiredDistance)
      .field("vansDesiredDistance", &VehicleSelection::vansDesiredDistance)
      .field("quadsDesiredDistance", &VehicleSelection::quadsDesiredDistance)
      .field("cameraRotate", &VehicleSelection::cameraRotate)
      .field("turntable", &VehicleSelection::turntable)
      .field("showcaseYaw", &VehicleSelection::showcaseYaw)
      .field("kindText", &VehicleSelection::kindText)
      .field("loadingPanel", &VehicleSelection::loadingPanel)
      .field("loadingSlider", &VehicleSelection::loadingSlider);
  t.method("Next", &VehicleSelection::Next)
      .method("Previous", &VehicleSelection::Previous)
      .method("BuyVehicle", &VehicleSelection::BuyVehicle)
      .method("OpenStore", &VehicleSelection::OpenStore)
      .method("Back", &VehicleSelection::Back)
      .method("CloseNotEnoughCashPanel", &VehicleSelection::CloseNotEnoughCashPanel)
      .method("Continue", &VehicleSelection::Continue);
}

namespace {

// Bounds-checked read by value, so that lists of unequal length can share one index. In a list of
// 3, index 3 and index -1 both give the fallback, which is 0 or an empty reference unless the
// caller passes another.
template <typename T>
T At(const std::vector<T>& v, int i, T fallback = T()) {
  return i >= 0 && size_t(i) < v.size() ? v[size_t(i)] : fallback;
}

// Each kind's name followed by a trim that rises with the vehicle index, so that a dearer vehicle
// reads as a step up. A vehicle past the end of its list goes by the kind's plain name.
constexpr const GameText* kVanNames[] = {&game_text::ShowroomVan,      &game_text::ShowroomVanPlus,
                                         &game_text::ShowroomVanSport, &game_text::ShowroomVanPro,
                                         &game_text::ShowroomVanMax,   &game_text::ShowroomVanElite};
constexpr const GameText* kTruckNames[] = {&game_text::ShowroomTruck,      &game_text::ShowroomTruckPlus,
                                           &game_text::ShowroomTruckSport, &game_text::ShowroomTruckPro,
                                           &game_text::ShowroomTruckMax,   &game_text::ShowroomTruckElite};
constexpr const GameText* kQuadNames[] = {&game_text::ShowroomQuad,      &game_text::ShowroomQuadPlus,
                                          &game_text::ShowroomQuadSport, &game_text::ShowroomQuadPro,
                                          &game_text::ShowroomQuadMax,   &game_text::ShowroomQuadElite};

}  // namespace

// The ownership list takes its length from prices. OnEnable overwrites entries in place and does
// not resize, so a vehicle without a price entry reads as locked and BuyVehicle refuses it.
void VehicleSelection::OnCreate() {
  vehiclesUnlocked.assign(prices.size(), 0);
  Show(prevButton, false);
}

// A level outside the vehicleType list counts as Car, a kind with no vehicles on this screen:
// paging then shows no object and BuyVehicle returns early.
VehicleType VehicleSelection::kind() const { return At(vehicleType, currentLevel, VehicleType::Car); }

// Null for Car, so callers test the result before they index it.
const std::vector<menu_ui::ObjectRef>* VehicleSelection::ShownKind() const {
  switch (kind()) {
    case VehicleType::Truck: return &trucks;
    case VehicleType::Van: return &vans;
    case VehicleType::Quad: return &quadBikes;
    default: return nullptr;
  }
}

void VehicleSelection::ShowVehicle(int i, bool on) {
  if (const auto* shown = ShownKind()) Show(At(*shown, i), on);
}

// Order matters here: the old index is hidden before it is reset, and currentLevel is read before
// kind() depends on it. Without a profile the level keeps its last value and the vehicles after
// the first read as locked.
void VehicleSelection::OnEnable() {
  DatabaseManager* profile = CurrentProfile();
  if (profile) {
    menu_ui::SetText(coinsText, FormatMoney(profile->GetCoins()));
    menu_ui::SetText(cashText, FormatMoney(profile->GetCash()));
    currentLevel = profile->GetCurrentLevel();
  }
  // The old index is hidden in all three lists because the stored level, and with it the kind, may
  // have changed since the last visit. Hiding it in the new kind's list alone would leave the
  // other vehicle switched on under its parent.
  for (const auto* kindList : {&trucks, &vans, &quadBikes}) Show(At(*kindList, currentVehicle), false);
  currentVehicle = 0;
  Show(prevButton, false);
  Show(nextButton, true);
  Show(buyButton, false);
  // Index 0 goes straight to Select, in keeping with the ownership that the end of this method
  // gives it.
  Show(selectButton, true);

  // The getter comes in as a member pointer, so one loop serves the three kinds. A nonzero stored
  // value becomes 1; without a profile each entry becomes 0.
  auto owned = [&](int (DatabaseManager::*get)(int)) {
    for (size_t i = 0; i < vehiclesUnlocked.size(); ++i)
      vehiclesUnlocked[i] = profile && (profile->*get)(int(i)) != 0 ? 1 : 0;
  };
  switch (kind()) {
    case VehicleType::Truck:
      Show(trucksObj, true), Show(vansObj, false), Show(quadsObj, false);
      Show(At(trucks, 0), true);
      owned(&DatabaseManager::GetTruck);
      menu_ui::SetSprite(currencyImage, coinSprite);
      break;
    case VehicleType::Van:
      Show(trucksObj, false), Show(vansObj, true), Show(quadsObj, false);
      Show(At(vans, 0), true);
      owned(&DatabaseManager::GetVan);
      // Vans alone are priced in cash. BuyVehicle makes the same choice through paysCash, so the
      // icon and the payment must be changed together.
      menu_ui::SetSprite(currencyImage, cashSprite);
      break;
    case VehicleType::Quad:
      Show(trucksObj, false), Show(vansObj, false), Show(quadsObj, true);
      Show(At(quadBikes, 0), true);
      owned(&DatabaseManager::GetQuad);
      menu_ui::SetSprite(currencyImage, coinSprite);
      break;
    // A Car level leaves the parent objects, the currency icon and the ownership entries from
    // index 1 up as they were.
    case VehicleType::Car: break;
  }
  NameShownVehicle();
  FrameShownVehicle();
  // The first vehicle of every kind is always owned.
  if (!vehiclesUnlocked.empty()) vehiclesUnlocked[0] = 1;
}

const GameText* VehicleSelection::VehicleName(VehicleType kind, int index) {
  // Entry 0 doubles as the fallback. With six names, index 5 gives the last trim, while 6 and -1
  // give the plain name.
  auto pick = [index](const auto& names) { return names[index >= 0 && size_t(index) < std::size(names) ? index : 0]; };
  switch (kind) {
    case VehicleType::Truck: return pick(kTruckNames);
    case VehicleType::Van: return pick(kVanNames);
    case VehicleType::Quad: return pick(kQuadNames);
    case VehicleType::Car: break;
  }
  return nullptr;
}

void VehicleSelection::NameShownVehicle() {
  if (const GameText* name = VehicleName(kind(), currentVehicle)) SetLocalizedText(kindText.get(), *name);
}

// The yaw is set as an absolute angle, not added to the present one, so paging back and forth does
// not build up rotation.
void VehicleSelection::FrameShownVehicle() {
  ApplyCameraDistance();
  if (turntable) turntable->SetLocalEulerAngles({0, showcaseYaw, 0});
}

// The camera's own distance is passed as the fallback, so a vehicle without an entry leaves it
// alone. With distances 5 and 6, paging from index 1 to index 2 keeps 6.
void VehicleSelection::ApplyCameraDistance() {
  CameraRotate* cam = cameraRotate.get();
  if (!cam) return;
  switch (kind()) {
    case VehicleType::Truck:
      cam->desiredDistance = At(trucksDesiredDistance, currentVehicle, cam->desiredDistance);
      break;
    case VehicleType::Quad:
      cam->desiredDistance = At(quadsDesiredDistance, currentVehicle, cam->desiredDistance);
      break;
    case VehicleType::Van: cam->desiredDistance = At(vansDesiredDistance, currentVehicle, cam->desiredDistance); break;
    case VehicleType::Car: break;
  }
}

void VehicleSelection::Update() {
  // Each call closes 5% of the gap between bar and target, so the bars glide after a page turn:
  // from 0 towards 1 the fill goes 0.05, then 0.0975. A vehicle without a target value lets its
  // bar sink towards 0.
  auto ease = [&](const menu_ui::ImageRef& bar, const std::vector<float>& targets) {
    platform::Image* img = bar.get();
    if (!img) return;
    const float fill = img->fillAmount();
    img->SetFillAmount(fill + (At(targets, currentVehicle) - fill) * 0.05f);
  };
  ease(raceFillBar, race);
  ease(brakeFillBar, brake);
  ease(handlingFillBar, handling);
  ease(tractionFillBar, traction);
}

// Decides from the ownership copy and not from the profile, so whatever changes ownership has to
// update vehiclesUnlocked as well. An index past that list counts as locked.
void VehicleSelection::ShowBuyOrSelect() {
  if (At(vehiclesUnlocked, currentVehicle) != 0) {
    Show(selectButton, true);
    Show(buyButton, false);
  } else {
    Show(selectButton, false);
    Show(buyButton, true);
    menu_ui::SetText(priceText, Localize(game_text::BuyPrice, {{"price", std::to_string(At(prices, currentVehicle))}}));
  }
}

// VehicleCount is the length of the truck list whatever the kind, so the van and quad lists need
// that same length for paging to match them. The name, the buttons and the framing are refreshed
// after the increment because they read currentVehicle.
void VehicleSelection::Next() {
  menu_ui::PlayClick();
  if (currentVehicle >= VehicleCount() - 1) return;
  ShowVehicle(currentVehicle, false);
  ++currentVehicle;
  ShowVehicle(currentVehicle, true);
  // With 6 vehicles, the step to index 5 hides the arrow, since 5 + 1 equals the count.
  Show(nextButton, currentVehicle + 1 != VehicleCount());
  Show(prevButton, true);
  ShowBuyOrSelect();
  NameShownVehicle();
  FrameShownVehicle();
}

// Mirror of Next. A step back leaves at least one vehicle ahead, so the next arrow can be shown
// without a test.
void VehicleSelection::Previous() {
  menu_ui::PlayClick();
  if (currentVehicle < 1) return;
  ShowVehicle(currentVehicle, false);
  --currentVehicle;
  ShowVehicle(currentVehicle, true);
  Show(prevButton, currentVehicle != 0);
  Show(nextButton, true);
  ShowBuyOrSelect();
  NameShownVehicle();
  FrameShownVehicle();
}

// All refusals come before the first change, so a rejected purchase leaves both the profile and
// the ownership copy untouched. Whether the vehicle is already owned is not tested here:
// ShowBuyOrSelect offers the buy button for locked vehicles only.
void VehicleSelection::BuyVehicle() {
  menu_ui::PlayClick();
  DatabaseManager* profile = CurrentProfile();
  const VehicleType k = kind();
  if (!profile || k == VehicleType::Car || currentVehicle < 0 || size_t(currentVehicle) >= vehiclesUnlocked.size())
    return;
  const int price = At(prices, currentVehicle);
  const bool paysCash = k == VehicleType::Van;
  // A balance equal to the price is enough: 500 buys at 500, while 499 opens the panel.
  if ((paysCash ? profile->GetCash() : profile->GetCoins()) < price) {
    Show(notEnoughCashPanel, true);
    return;
  }
  // With the copy updated, paging away and back shows Select without another read of the profile.
  vehiclesUnlocked[size_t(currentVehicle)] = 1;
  if (paysCash) {
    profile->SetVan(currentVehicle);
    profile->SubtractCash(price);
    // Read back after the subtraction, so the text shows what the profile now holds.
    menu_ui::SetText(cashText, FormatMoney(profile->GetCash()));
  } else {
    if (k == VehicleType::Truck)
      profile->SetTruck(currentVehicle);
    else
      profile->SetQuad(currentVehicle);
    profile->SubtractCoins(price);
    menu_ui::SetText(coinsText, FormatMoney(profile->GetCoins()));
  }
  Show(buyButton, false);
  Show(selectButton, true);
  if (SoundManager* sound = SoundManager::instance.get().get()) sound->PlayOneShotClip(sound->purchaseClip);
  // Index 4 is the fifth vehicle of whichever kind is on show. Buying the fifth of another kind
  // later writes the same 1 again, unless the claimed flag has been set by then.
  if (currentVehicle == 4 && Prefs().GetInt("Achievement2Claimed") == 0) Prefs().SetInt("Achievement2Available", 1);

  // The name is sent empty if the kind's list has no object at this index. The reported
  // current_amount is the balance after payment, in the currency that was used.
  const menu_ui::ObjectRef bought = ShownKind() ? At(*ShownKind(), currentVehicle) : menu_ui::ObjectRef();
  analytics::Report("purchase_Item", {{"item_name", bought ? bought->name() : std::string()},
                                      {"item_price", price},
                                      {"currency_type", std::string(paysCash ? "cash" : "coins")},
                                      {"current_amount", paysCash ? profile->GetCash() : profile->GetCoins()}});
}

void VehicleSelection::OpenStore() {
  menu_ui::PlayClick();
  Show(storePanel, true);
}

// A nonzero mode leads back to the level list; mode 0, or no profile, leads to mode selection.
void VehicleSelection::Back() {
  menu_ui::PlayClick();
  DatabaseManager* profile = CurrentProfile();
  if (profile && profile->GetCurrentMode() != 0)
    Show(levelSelectionPanel, true);
  else
    Show(modeSelectionPanel, true);
  Show(&gameObject(), false);
}

void VehicleSelection::CloseNotEnoughCashPanel() { Show(notEnoughCashPanel, false); }

void VehicleSelection::Continue() {
  menu_ui::PlayClick();
  if (DatabaseManager* profile = CurrentProfile()) {
    // One index for all kinds: the level spawns the kind it needs.
    profile->SetCurrentQuad(currentVehicle);
    profile->SetCurrentTruck(currentVehicle);
    profile->SetCurrentVan(currentVehicle);
  }
  Show(loadingPanel, true);
  StartRoutine(LoadGame());
}

// The first wait lets a frame pass with the loading panel switched on before the load begins. The
// loop then copies the progress to the slider once per frame; it tests for failure as well,
// because a failed load might never report itself done and would keep the routine polling.
platform::Routine VehicleSelection::LoadGame() {
  co_await platform::NextFrame{};
  std::shared_ptr<platform::SceneLoadOperation> load = platform::Engine::Get().LoadSceneAsync("game");
  while (!load->isDone() && !load->failed()) {
    if (auto* slider = loadingSlider.get()) slider->SetValue(load->progress());
    co_await platform::NextFrame{};
  }
}

}  // namespace game
