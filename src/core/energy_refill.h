// Energy: ten points at most, one spent per level, one back every refillTime seconds (also for
// the time the game was closed).
#pragma once

#include <chrono>

#include "platform/engine/engine.h"

class EnergyRefill final : public platform::Component {
 public:
  static inline platform::ProcessStatic<platform::Ref<EnergyRefill>> instance;

  int energyPoints = 10;
  int refillTime = 600;
  int secondsForNextRefill = 0;
  std::chrono::system_clock::time_point lastSavedTime{};
  platform::RoutineHandle timerCoroutine;
  platform::Seconds wait{1};

  static void Describe(platform::TypeInfo<EnergyRefill>& t);

  void AddEnergyPoint(int i);
  platform::Routine TimerCoroutine();

 protected:
  void OnCreate() override;
  void Update() override;
  void OnAppQuit() override;

 private:
  static constexpr int kMaxEnergy = 10;
  bool duplicate_ = false;
};
