// The player profile: the two currencies, owned vehicles, current selections and unlocked levels,
// kept in the persistent store.
#pragma once

#include <string>

#include "platform/engine/engine.h"

namespace game {

class DatabaseManager final : public platform::Component {
 public:
  // OnCreate passes this to KeepFirstOfRun, which decides whether the component goes on to load
  // the profile.
  static inline platform::ProcessStatic<platform::Ref<DatabaseManager>> instance;

  // Working copy of the stored balance, as is cash. Change it through the add and subtract
  // methods: a direct assignment is not saved until one of them next runs.
  int coins = 0;
  int cash = 0;
  std::string moreGamesURL;
  std::string privacyPolicyURL;

  static void Describe(platform::TypeInfo<DatabaseManager>& t);

  int GetCoins() { return coins; }
  void AddCoins(int i);
  void SubtractCoins(int i);
  int GetCash() { return cash; }
  void AddCash(int i);
  void SubtractCash(int i);

  // Returns 1 for an owned vehicle and 0 otherwise; the three types are numbered independently.
  int GetVan(int i);
  int GetTruck(int i);
  int GetQuad(int i);
  void SetVan(int i);
  void SetTruck(int i);
  void SetQuad(int i);
  int GetCurrentVan();
  int GetCurrentTruck();
  int GetCurrentQuad();
  void SetCurrentVan(int i);
  void SetCurrentTruck(int i);
  void SetCurrentQuad(int i);
  int GetLevelsUnlocked();
  void SetLevelsUnlocked(int i);
  int GetCurrentLevel();
  void SetCurrentLevel(int i);
  int GetCurrentMode();
  void SetCurrentMode(int i);

  // For values without an accessor of their own; the caller must keep to one type per key.
  int GetGenericInt(std::string key);
  float GetGenericFloat(std::string key);
  std::string GetGenericString(std::string key);
  void SetGenericInt(const std::string& key, int value);
  void SetGenericFloat(const std::string& key, float value);
  void SetGenericString(const std::string& key, const std::string& value);

 protected:
  void OnCreate() override;
};

// The profile of the running scene, or null before one exists.
inline DatabaseManager* CurrentProfile() { return DatabaseManager::instance.get().get(); }

}  // namespace game
