/*
 * Refills energy points over time, both while the game runs and for the time it was closed.
 * OnCreate credits the time away from the saved clock time, Update keeps one countdown going while
 * points are below the maximum, and OnAppQuit saves the points and the time for the next start.
 */
#include "core/energy_refill.h"

#include <algorithm>

#include "platform/engine/first_of_run.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"
#include "platform/services/wall_clock.h"

using platform::Prefs;
using platform::WallClock;

void EnergyRefill::Describe(platform::TypeInfo<EnergyRefill>& t) {
  t.field("energyPoints", &EnergyRefill::energyPoints)
      .field("refillTime", &EnergyRefill::refillTime)
      .field("secondsForNextRefill", &EnergyRefill::secondsForNextRefill);
  t.method("AddEnergyPoint", &EnergyRefill::AddEnergyPoint).method("TimerCoroutine", &EnergyRefill::TimerCoroutine);
}

void EnergyRefill::OnCreate() {
  if (!platform::KeepFirstOfRun(this, instance)) {
    duplicate_ = true;
    return;
  }

  energyPoints = Prefs().GetInt("EnergyPoints", kMaxEnergy);
  if (energyPoints >= kMaxEnergy) return;

  auto now = WallClock::Get().Now();
  // With no saved time, now stands in for it, so no time counts as away.
  std::string saved = Prefs().GetString("LastSavedTime", platform::FormatLocalIso(now));
  auto parsed = platform::ParseLocalIso(saved);
  if (!parsed) {
    platform::Log::Warning("energy: saved time \"{}\" is not a date; no refill for the time away", saved);
    return;
  }
  lastSavedTime = *parsed;
  auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - lastSavedTime).count();
  // Only whole intervals count: with a refillTime of 600, 1500 seconds away give 2 points.
  // refillTime must not be zero.
  long long refilled = elapsed / refillTime;
  // Clamped as long long before narrowing, so a very long absence cannot overflow int.
  energyPoints = int(std::clamp<long long>(energyPoints + refilled, 0, kMaxEnergy));
  Prefs().SetInt("EnergyPoints", energyPoints);
}

void EnergyRefill::Update() {
  if (duplicate_) return;
  if (energyPoints <= kMaxEnergy - 1 && !timerCoroutine.running()) timerCoroutine = StartRoutine(TimerCoroutine());
}

void EnergyRefill::AddEnergyPoint(int i) {
  energyPoints = std::clamp(energyPoints + i, 0, kMaxEnergy);
  // At the maximum the countdown must stop, or its final increment would go past the limit.
  if (energyPoints == kMaxEnergy && timerCoroutine.running()) {
    StopRoutine(timerCoroutine);
    timerCoroutine = {};
  }
}

platform::Routine EnergyRefill::TimerCoroutine() {
  secondsForNextRefill = refillTime;
  while (secondsForNextRefill > 0) {
    co_await wait;
    --secondsForNextRefill;
  }
  ++energyPoints;
  Prefs().SetInt("EnergyPoints", energyPoints);
  // Clearing the handle lets Update start the next countdown if points are still short.
  timerCoroutine = {};
}

void EnergyRefill::OnAppQuit() {
  if (duplicate_ || instance.get().get() != this) return;
  // The time is needed only below the maximum, since OnCreate returns before reading it otherwise.
  if (energyPoints <= kMaxEnergy - 1) Prefs().SetString("LastSavedTime", platform::FormatLocalIso(WallClock::Get().Now()));
  Prefs().SetInt("EnergyPoints", energyPoints);
}
