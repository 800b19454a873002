// The texts the game writes from code, each under its key in the translation table, and the
// look-ups that put the player's language on them. A text built from numbers names them as
// placeholders ("{amount}"), so that each language orders its own words around them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

struct GameText {
  const char* key;
  const char* english;  // as the game has always shown it, and the fallback without a table
};

// name, key, English
#define SB_GAME_TEXTS(X)                                                                   \
  X(CaptionPark, "caption_park", "Park Vehicle at Parking Point")                          \
  X(CaptionWash, "caption_wash", "Wash Your Vehicle")                                      \
  X(CaptionRepair, "caption_repair", "Repair Vehicle")                                     \
  X(CaptionFuel, "caption_fuel", "Fuel")                                                   \
  X(CaptionWater, "caption_water", "Fill Water Tank")                                      \
  X(CaptionPolish, "caption_polish", "Polish Vehicle")                                     \
  X(CaptionBrush, "caption_brush", "Brush Vehicle")                                        \
  X(CaptionPaint, "caption_paint", "Paint Vehicle")                                        \
  X(WaitHandWash, "wait_hand_wash", "Just wait: the crew washes the vehicle")              \
  X(WaitDriveThrough, "wait_drive_through", "Just wait: the wash runs by itself")          \
  X(WaitTyreShop, "wait_tyre_shop", "Just wait: the tyres are being changed")              \
  X(WaitRepairWorker, "wait_repair_worker", "Just wait: the mechanic repairs the vehicle") \
  X(InfoTakeToStation, "info_take_to_station", "Take vehicle to service station")          \
  X(SignParking, "sign_parking", "Parking Price")                                          \
  X(SignWashing, "sign_washing", "Washing Price")                                          \
  X(SignRepairing, "sign_repairing", "Repairing Price")                                    \
  X(SignService, "sign_service", "Service Price")                                          \
  X(SignPrice, "sign_price", "Price")                                                      \
  X(SignTyres, "sign_tyres", "Tyres Price")                                                \
  X(SignPaint, "sign_paint", "Paint Price")                                                \
  X(CoinsReward, "result_coins_reward", "Coins Reward: {amount}")                          \
  X(CashReward, "result_cash_reward", "Cash Reward: {amount}")                             \
  X(TotalCoins, "result_total_coins", "Total Coins: {amount}")                             \
  X(TotalCash, "result_total_cash", "Total Cash: {amount}")                                \
  X(FailCoins, "fail_coins", "Coins : {amount}")                                           \
  X(FailCash, "fail_cash", "Cash: {amount}")                                               \
  X(TimesUp, "fail_times_up", "Time's Up")                                                 \
  X(EnergyFull, "energy_full", "Energy Full")                                              \
  X(NextRefillIn, "energy_next_refill", "Next Refill In  {time}")                          \
  X(ToastNoVideo, "toast_no_video", "Video ad not available at this time")                 \
  X(NotEnoughCoins, "not_enough_coins", "Not Enough Coins")                                \
  X(ToastEnergyAlreadyFull, "toast_energy_already_full", "Energy Already Full")            \
  X(ToastRewardHaseAdded, "toast_reward_hase_added", "Reward hase added")                  \
  X(ToastRewardHasAdded, "toast_reward_has_added", "Reward has added")                     \
  X(ToastAdFailedToLoad, "toast_ad_failed_to_load", "The ad failed to load")               \
  X(ToastTryAgain, "toast_try_again", "try again to get reward")                           \
  X(ToastCannotSave, "toast_cannot_save", "Progress cannot be saved")                      \
  X(VsyncOn, "settings_vsync_on", "VSync: On")                                             \
  X(VsyncOff, "settings_vsync_off", "VSync: Off")                                          \
  X(FrameCap, "settings_frame_cap", "Frame cap: {amount}")                                 \
  X(FrameCapNone, "settings_frame_cap_none", "Frame cap: None")                            \
  X(DailyCoins, "daily_you_got_coins", "You Got {amount} Coins")                           \
  X(DailyCash, "daily_you_got_cash", "You Got {amount} Cash")                              \
  X(BuyPrice, "showroom_buy_price", "Buy: {price}")                                        \
  X(ShowroomVan, "showroom_kind_van", "Cargo Van")                                         \
  X(ShowroomVanPlus, "showroom_van_plus", "Cargo Van Plus")                                \
  X(ShowroomVanSport, "showroom_van_sport", "Cargo Van Sport")                             \
  X(ShowroomVanPro, "showroom_van_pro", "Cargo Van Pro")                                   \
  X(ShowroomVanMax, "showroom_van_max", "Cargo Van Max")                                   \
  X(ShowroomVanElite, "showroom_van_elite", "Cargo Van Elite")                             \
  X(ShowroomTruck, "showroom_kind_truck", "Service Truck")                                 \
  X(ShowroomTruckPlus, "showroom_truck_plus", "Service Truck Plus")                        \
  X(ShowroomTruckSport, "showroom_truck_sport", "Service Truck Sport")                     \
  X(ShowroomTruckPro, "showroom_truck_pro", "Service Truck Pro")                           \
  X(ShowroomTruckMax, "showroom_truck_max", "Service Truck Max")                           \
  X(ShowroomTruckElite, "showroom_truck_elite", "Service Truck Elite")                     \
  X(ShowroomQuad, "showroom_kind_quad", "Quad Bike")                                       \
  X(ShowroomQuadPlus, "showroom_quad_plus", "Quad Bike Plus")                              \
  X(ShowroomQuadSport, "showroom_quad_sport", "Quad Bike Sport")                           \
  X(ShowroomQuadPro, "showroom_quad_pro", "Quad Bike Pro")                                 \
  X(ShowroomQuadMax, "showroom_quad_max", "Quad Bike Max")                                 \
  X(ShowroomQuadElite, "showroom_quad_elite", "Quad Bike Elite")

namespace game_text {
#define SB_DECLARE_GAME_TEXT(name, key, english) inline constexpr GameText name{key, english};
SB_GAME_TEXTS(SB_DECLARE_GAME_TEXT)
#undef SB_DECLARE_GAME_TEXT
}  // namespace game_text

using TextArgs = std::vector<std::pair<std::string, std::string>>;

// Every text above, for the checks and the catalogue template.
std::span<const GameText> AllGameTexts();

// The text in the player's language (English where the table has none), placeholders filled.
std::string Localize(const GameText& text, const TextArgs& args = {});
// A text that scene data names by its key (briefing lines, task messages, level objectives): the
// table's text in the player's language, or the key itself where the table has none.
std::string LocalizeKey(std::string_view key);
// The text with each "{name}" of `args` replaced; other braces stay.
std::string FillPlaceholders(std::string text, const TextArgs& args);

// Where the player's language comes from: the live translation table's text for a key, or ""
// where it has none. The localization manager provides it when its type registers; until then
// every text reads in English.
using TextLookup = std::string (*)(const std::string& key);
void ProvideTextLookup(TextLookup lookup);

}  // namespace game
