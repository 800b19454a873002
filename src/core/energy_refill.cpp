#include "core/energy_refill.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/first_of_run.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

namespace game {

using platform::Prefs;
using platform::WallClock;

void EnergyRefill::Describe(platform::TypeInfo<EnergyRefill>& t) {
  t.field("energyPoints", &EnergyRefill::energyPoints)
      .field("refillTime", &EnergyRefill::refillTime)
      .field("secondsForNextRefill", &EnergyRefill::secondsForNextRefill);
  t.method("AddEnergyPoint", &EnergyRefill::AddEnergyPoint).method("TimerCoroutine", &EnergyRefill::TimerCoroutine);
}

int EnergyRefill::SecondsPerPoint() {
  if (refillTime >= 1) return refillTime;
  if (!badRefillTimeLogged_)
    platform::Log::Error("energy: refillTime is {}; it must be at least 1 second, so 1 second is used", refillTime);
  badRefillTimeLogged_ = true;
  return 1;
}

void EnergyRefill::OnCreate() {
  if (!platform::KeepFirstOfRun(this, instance)) {
    duplicate_ = true;
    return;
  }

  energyPoints = Prefs().GetInt("EnergyPoints", kMaxEnergy);
  if (energyPoints >= kMaxEnergy) return;

  auto now = WallClock::Get().Now();
  std::string saved = Prefs().GetString("LastSavedTime", platform::FormatLocalIso(now));
  auto parsed = platform::ParseLocalIso(saved);
  if (!parsed) {
    platform::Log::Warning("energy: saved time \"{}\" is not a date; no refill for the time away",
                           platform::EchoText(saved));
    return;
  }
  lastSavedTime = *parsed;
  const long long perPoint = SecondsPerPoint();
  const long long elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - lastSavedTime).count();
  long long refilled = 0;
  if (elapsed < 0) {
    // The clock went back (a daylight-saving change, a corrected clock): time that runs backwards
    // refills nothing and takes nothing, and the time away counts from now.
    platform::Log::Warning("energy: saved time \"{}\" is ahead of the clock; no refill, counting from now",
                           platform::EchoText(saved));
    refillCountedFrom_ = now;
  } else {
    refilled = elapsed / perPoint;
    // Stored with the time the refill was counted up to, remainder kept: a start after an exit
    // that was not orderly must not count the same time away again.
    refillCountedFrom_ = lastSavedTime + std::chrono::seconds(refilled * perPoint);
  }
  energyPoints = int(std::clamp<long long>(energyPoints + refilled, 0, kMaxEnergy));
  counting_ = true;
  StoreEnergy();
}

void EnergyRefill::StoreEnergy() {
  NoteFull();
  if (energyPoints < kMaxEnergy && !counting_) {
    refillCountedFrom_ = WallClock::Get().Now();
    counting_ = true;
  }
  Prefs().SetInt("EnergyPoints", energyPoints);
  if (counting_) Prefs().SetString("LastSavedTime", platform::FormatLocalIso(refillCountedFrom_));
}

void EnergyRefill::NoteFull() {
  if (energyPoints >= kMaxEnergy) counting_ = false;
}

void EnergyRefill::Update() {
  if (duplicate_) return;
  NoteFull();
  if (energyPoints <= kMaxEnergy - 1 && !timerCoroutine.running()) {
    if (!counting_) {
      refillCountedFrom_ = WallClock::Get().Now();
      counting_ = true;
    }
    timerCoroutine = StartRoutine(TimerCoroutine());
  }
}

void EnergyRefill::AddEnergyPoint(int i) {
  // Summed wide: a bonus of INT_MAX points must clamp, not overflow.
  energyPoints = int(std::clamp<long long>(static_cast<long long>(energyPoints) + i, 0, kMaxEnergy));
  if (energyPoints == kMaxEnergy && timerCoroutine.running()) {
    StopRoutine(timerCoroutine);
    timerCoroutine = {};
  }
  // Stored at once: the coins or the video paid for these points are already spent.
  StoreEnergy();
}

platform::Routine EnergyRefill::TimerCoroutine() {
  secondsForNextRefill = SecondsPerPoint();
  while (secondsForNextRefill > 0) {
    co_await wait;
    --secondsForNextRefill;
  }
  ++energyPoints;
  refillCountedFrom_ = WallClock::Get().Now();
  StoreEnergy();
  timerCoroutine = {};
}

void EnergyRefill::OnAppQuit() {
  if (duplicate_ || instance.get().get() != this) return;
  // An orderly exit counts the time away from now; the part of a countdown already run is dropped.
  refillCountedFrom_ = WallClock::Get().Now();
  counting_ = energyPoints <= kMaxEnergy - 1;
  StoreEnergy();
}

}  // namespace game
