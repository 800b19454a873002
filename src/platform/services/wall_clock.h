// The local wall clock of the game. Everything that reads "the current local date and time" goes
// through WallClock::Get(), so tests and the automation driver can move time (a device clock set
// forward or back) without touching the machine's clock.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

class WallClock {
 public:
  // Microseconds, not the system clock's nanoseconds: every date the text form can hold (years 1
  // to 9999) fits, where nanoseconds end in 2262.
  using Duration = std::chrono::microseconds;
  using TimePoint = std::chrono::time_point<std::chrono::system_clock, Duration>;
  // The clock never moves outside these (a day inside the years 1 and 9999, so that the local
  // text of either end still has four digits in every time zone).
  static const TimePoint kEarliest;
  static const TimePoint kLatest;

  static WallClock& Get();

  TimePoint Now() const;

  // Moves the clock by a number of seconds (negative moves it back), stopping at kEarliest and
  // kLatest; NaN leaves it where it is. On the system clock this shifts every later reading by
  // the same amount.
  void Advance(double seconds);
  void Set(TimePoint t);  // kept within kEarliest..kLatest
  // Text as "YYYY-MM-DDTHH:MM:SS" in local time; false (and no change) when it does not parse.
  bool SetFromLocalText(std::string_view text);

  // The machine's clock plus any shift from Advance/Set. The default.
  void UseSystemTime();
  // For headless runs: time stands still except for Advance and Set.
  void UseManualTime(TimePoint start);
  // The system clock's own precision (nanoseconds on Linux; where it is microseconds the overload
  // above is the same function).
  template <class D>
  requires(!std::is_same_v<D, Duration>) void UseManualTime(
      std::chrono::time_point<std::chrono::system_clock, D> start) {
    UseManualTime(std::chrono::floor<Duration>(start));
  }
  bool IsManual() const { return manual_; }

  // Back to the unshifted system clock.
  void Reset();

 private:
  bool manual_ = false;
  TimePoint manualNow_{};
  Duration offset_{};
};

// "YYYY-MM-DDTHH:MM:SS" in local time, fractions of a second dropped; the same text in every locale.
std::string FormatLocalIso(WallClock::TimePoint t);
// Reads exactly the text FormatLocalIso writes; anything else (other separators, out-of-range
// fields, a day the month does not have, trailing characters) gives nullopt.
std::optional<WallClock::TimePoint> ParseLocalIso(std::string_view text);

}  // namespace platform
