// Energy: ten points at most, one spent per level, one back every refillTime seconds (also for
// the time the game was closed).
#pragma once

#include "platform/engine/engine.h"
#include "platform/services/wall_clock.h"

namespace game {

class EnergyRefill final : public platform::Component {
 public:
  static inline platform::ProcessStatic<platform::Ref<EnergyRefill>> instance;

  int energyPoints = 10;
  int refillTime = 600;
  int secondsForNextRefill = 0;
  platform::WallClock::TimePoint lastSavedTime{};
  platform::RoutineHandle timerCoroutine;
  platform::Seconds wait{1};

  static void Describe(platform::TypeInfo<EnergyRefill>& t);

  // Clamped to 0..10, and stored.
  void AddEnergyPoint(int i);
  platform::Routine TimerCoroutine();
  // Stores the count now, and while it is below full the time from which the next point is
  // counted; callers that change energyPoints directly use it so a crash cannot undo the change.
  void StoreEnergy();

 protected:
  void OnCreate() override;
  void Update() override;
  void OnAppQuit() override;

 private:
  static constexpr int kMaxEnergy = 10;
  // Seconds per point as used: refillTime, but never below 1 (0 would refill without end, or
  // divide by zero in the offline refill).
  int SecondsPerPoint();
  // Notices a count that reached full, whoever set it; a later drop starts counting anew.
  void NoteFull();

  bool duplicate_ = false;
  // The time refilled points have been counted up to; meaningful while counting_ (below full).
  platform::WallClock::TimePoint refillCountedFrom_{};
  bool counting_ = false;
  bool badRefillTimeLogged_ = false;
};

}  // namespace game
