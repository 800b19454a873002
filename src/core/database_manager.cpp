/*
 * Keeps the player's coins, cash, owned vehicles, selections and progress in the preference store.
 * The two currencies are loaded into fields once, in OnCreate, and adding or subtracting changes
 * the field and then writes the new total under the same key. The other values have no field here,
 * so their getters and setters go to the store on each call. OnCreate has to run before a currency
 * method, or the new total would be computed from an unloaded field and replace the saved balance.
 */
#include "core/database_manager.h"

#include "core/saturating.h"

#include "platform/engine/first_of_run.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

namespace game {

using platform::Prefs;

void DatabaseManager::Describe(platform::TypeInfo<DatabaseManager>& t) {
  t.field("coins", &DatabaseManager::coins)
      .field("cash", &DatabaseManager::cash)
      .field("moreGamesURL", &DatabaseManager::moreGamesURL)
      .field("privacyPolicyURL", &DatabaseManager::privacyPolicyURL);
  t.method("GetCoins", &DatabaseManager::GetCoins)
      .method("AddCoins", &DatabaseManager::AddCoins)
      .method("SubtractCoins", &DatabaseManager::SubtractCoins)
      .method("GetCash", &DatabaseManager::GetCash)
      .method("AddCash", &DatabaseManager::AddCash)
      .method("SubtractCash", &DatabaseManager::SubtractCash)
      .method("GetVan", &DatabaseManager::GetVan)
      .method("GetTruck", &DatabaseManager::GetTruck)
      .method("GetQuad", &DatabaseManager::GetQuad)
      .method("SetVan", &DatabaseManager::SetVan)
      .method("SetTruck", &DatabaseManager::SetTruck)
      .method("SetQuad", &DatabaseManager::SetQuad)
      .method("GetCurrentVan", &DatabaseManager::GetCurrentVan)
      .method("GetCurrentTruck", &DatabaseManager::GetCurrentTruck)
      .method("GetCurrentQuad", &DatabaseManager::GetCurrentQuad)
      .method("SetCurrentVan", &DatabaseManager::SetCurrentVan)
      .method("SetCurrentTruck", &DatabaseManager::SetCurrentTruck)
      .method("SetCurrentQuad", &DatabaseManager::SetCurrentQuad)
      .method("GetLevelsUnlocked", &DatabaseManager::GetLevelsUnlocked)
      .method("SetLevelsUnlocked", &DatabaseManager::SetLevelsUnlocked)
      .method("GetCurrentLevel", &DatabaseManager::GetCurrentLevel)
      .method("SetCurrentLevel", &DatabaseManager::SetCurrentLevel)
      .method("GetCurrentMode", &DatabaseManager::GetCurrentMode)
      .method("SetCurrentMode", &DatabaseManager::SetCurrentMode)
      .method("GetGenericInt", &DatabaseManager::GetGenericInt)
      .method("GetGenericFloat", &DatabaseManager::GetGenericFloat)
      .method("GetGenericString", &DatabaseManager::GetGenericString)
      .method("SetGenericInt", &DatabaseManager::SetGenericInt)
      .method("SetGenericFloat", &DatabaseManager::SetGenericFloat)
      .method("SetGenericString", &DatabaseManager::SetGenericString);
}

void DatabaseManager::OnCreate() {
  // Leaves before the balances are read when KeepFirstOfRun refuses this object, so its coins and
  // cash keep the values they already had.
  if (!platform::KeepFirstOfRun(this, instance)) return;
  coins = Prefs().GetInt("Coins", 0);
  cash = Prefs().GetInt("Cash", 0);
}

// Stores the new total, not the difference: from 100, AddCoins(50) leaves 150 in both the field
// and the store. Code that assigns coins directly leaves the store behind until the next add or
// subtract.
void DatabaseManager::AddCoins(int i) {
  coins = SaturatingAdd(coins, i);
  Prefs().SetInt("Coins", coins);
}
// The balance is not compared with the amount and nothing is returned, so a caller that must
// refuse a purchase checks GetCoins first.
void DatabaseManager::SubtractCoins(int i) {
  coins = SaturatingSub(coins, i);
  Prefs().SetInt("Coins", coins);
}
void DatabaseManager::AddCash(int i) {
  cash = SaturatingAdd(cash, i);
  Prefs().SetInt("Cash", cash);
}
void DatabaseManager::SubtractCash(int i) {
  cash = SaturatingSub(cash, i);
  Prefs().SetInt("Cash", cash);
}

// Each vehicle has its own key, the kind followed by the index: GetVan(3) reads "Van3". A missing
// key reads 0 and SetVan writes 1, so nonzero means owned.
int DatabaseManager::GetVan(int i) { return Prefs().GetInt("Van" + std::to_string(i), 0); }
int DatabaseManager::GetTruck(int i) { return Prefs().GetInt("Truck" + std::to_string(i), 0); }
int DatabaseManager::GetQuad(int i) { return Prefs().GetInt("Quad" + std::to_string(i), 0); }
void DatabaseManager::SetVan(int i) { Prefs().SetInt("Van" + std::to_string(i), 1); }
void DatabaseManager::SetTruck(int i) { Prefs().SetInt("Truck" + std::to_string(i), 1); }
void DatabaseManager::SetQuad(int i) { Prefs().SetInt("Quad" + std::to_string(i), 1); }
// Selections are bare indexes under keys apart from the ownership ones; setting one does not test
// whether that vehicle is owned.
int DatabaseManager::GetCurrentVan() { return Prefs().GetInt("CurrentVan", 0); }
int DatabaseManager::GetCurrentTruck() { return Prefs().GetInt("CurrentTruck", 0); }
int DatabaseManager::GetCurrentQuad() { return Prefs().GetInt("CurrentQuad", 0); }
void DatabaseManager::SetCurrentVan(int i) { Prefs().SetInt("CurrentVan", i); }
void DatabaseManager::SetCurrentTruck(int i) { Prefs().SetInt("CurrentTruck", i); }
void DatabaseManager::SetCurrentQuad(int i) { Prefs().SetInt("CurrentQuad", i); }
int DatabaseManager::GetLevelsUnlocked() { return Prefs().GetInt("LevelsUnlocked", 0); }
void DatabaseManager::SetLevelsUnlocked(int i) { Prefs().SetInt("LevelsUnlocked", i); }
int DatabaseManager::GetCurrentLevel() { return Prefs().GetInt("CurrentLevel", 0); }
void DatabaseManager::SetCurrentLevel(int i) { Prefs().SetInt("CurrentLevel", i); }
int DatabaseManager::GetCurrentMode() { return Prefs().GetInt("Mode", 0); }
void DatabaseManager::SetCurrentMode(int i) { Prefs().SetInt("Mode", i); }

// Generic keys share one key space with the named values above: SetGenericInt("Coins", 5) changes
// the store but not the coins field, and the next AddCoins writes over it. A result of 0 or an
// empty string can also mean that the key was never set.
int DatabaseManager::GetGenericInt(std::string key) { return Prefs().GetInt(key, 0); }
float DatabaseManager::GetGenericFloat(std::string key) { return Prefs().GetFloat(key, 0); }
std::string DatabaseManager::GetGenericString(std::string key) { return Prefs().GetString(key, ""); }
void DatabaseManager::SetGenericInt(const std::string& key, int value) { Prefs().SetInt(key, value); }
void DatabaseManager::SetGenericFloat(const std::string& key, float value) { Prefs().SetFloat(key, value); }
void DatabaseManager::SetGenericString(const std::string& key, const std::string& value) {
  Prefs().SetString(key, value);
}

}  // namespace game
