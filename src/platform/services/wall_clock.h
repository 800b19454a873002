// The local wall clock of the game. Everything that reads "the current local date and time" goes
// through WallClock::Get(), so tests and the automation driver can move time (a device clock set
// forward or back) without touching the machine's clock.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static WallClock& Get();

  TimePoint Now() const;

  // Moves the clock by a number of seconds (negative moves it back). On the system clock this
  // shifts every later reading by the same amount.
  void Advance(double seconds);
  void Set(TimePoint t);
  // Text as "YYYY-MM-DDTHH:MM:SS" in local time; false (and no change) when it does not parse.
  bool SetFromLocalText(std::string_view text);

  // The machine's clock plus any shift from Advance/Set. The default.
  void UseSystemTime();
  // For headless runs: time stands still except for Advance and Set.
  void UseManualTime(TimePoint start);
  bool IsManual() const { return manual_; }

  // Back to the unshifted system clock.
  void Reset();

 private:
  bool manual_ = false;
  TimePoint manualNow_{};
  std::chrono::system_clock::duration offset_{};
};

// "YYYY-MM-DDTHH:MM:SS" in local time, fractions of a second dropped; the same text in every locale.
std::string FormatLocalIso(WallClock::TimePoint t);
// Reads exactly the text FormatLocalIso writes; anything else (other separators, out-of-range
// fields, a day the month does not have, trailing characters) gives nullopt.
std::optional<WallClock::TimePoint> ParseLocalIso(std::string_view text);

}  // namespace platform
