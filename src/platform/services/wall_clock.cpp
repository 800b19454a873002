/*
 * Gives the current time either as the system clock plus an offset or as a fixed manual value, and
 * converts times to and from local ISO text. Advance and Set change whichever of the two is in
 * use, and Now reads it back. Results are clamped between the two ends, so date arithmetic
 * elsewhere in the class stays far from integer overflow. The parser checks every field itself
 * before calling mktime, which would otherwise roll bad dates over.
 */
#include "platform/services/wall_clock.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace platform {
namespace {

using Clock = std::chrono::system_clock;
using TimePoint = WallClock::TimePoint;
using Duration = WallClock::Duration;

TimePoint SystemNow() { return std::chrono::floor<Duration>(Clock::now()); }

TimePoint Clamped(TimePoint t) { return std::clamp(t, WallClock::kEarliest, WallClock::kLatest); }

// `t` moved by `seconds`, saturating at the clock's ends instead of overflowing.
TimePoint Shifted(TimePoint t, double seconds) {
  if (std::isnan(seconds)) return t;
  // The sum is tested in floating point before anything becomes an integer. A step of 1e300
  // seconds, or infinity, would not fit the microsecond count, but here it returns one of the
  // ends.
  const double target = std::chrono::duration<double>(t.time_since_epoch()).count() + seconds;
  if (target <= std::chrono::duration<double>(WallClock::kEarliest.time_since_epoch()).count())
    return WallClock::kEarliest;
  if (target >= std::chrono::duration<double>(WallClock::kLatest.time_since_epoch()).count()) return WallClock::kLatest;
  // The step is added to t rather than converting target back, which keeps the microseconds of t
  // that a double of that size may round away. Rounding can still land just past an end, hence the
  // clamp.
  return Clamped(t + std::chrono::round<Duration>(std::chrono::duration<double>(seconds)));
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table. 1900 gives 28 days in February, 2000 gives
// 29.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Reads `count` ASCII digits at `pos`; -1 when any of them is not a digit.
int Digits(std::string_view text, size_t pos, size_t count) {
  // The caller guarantees that pos + count lies within the text. Signs and spaces count as
  // non-digits, so "+5" gives -1.
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

const WallClock::TimePoint WallClock::kEarliest{std::chrono::sys_days{std::chrono::year{1} / 1 / 2}};
const WallClock::TimePoint WallClock::kLatest{std::chrono::sys_days{std::chrono::year{9999} / 12 / 30}};

WallClock& WallClock::Get() {
  static WallClock clock;
  return clock;
}

WallClock::TimePoint WallClock::Now() const { return manual_ ? manualNow_ : Clamped(SystemNow() + offset_); }

// Both modes start from the clamped reading, so steps past an end do not pile up: go far beyond
// kLatest, then back one day, and the clock shows one day before kLatest.
void WallClock::Advance(double seconds) {
  if (manual_)
    manualNow_ = Shifted(manualNow_, seconds);
  else
    offset_ = Shifted(Now(), seconds) - SystemNow();
}

void WallClock::Set(TimePoint t) {
  if (manual_)
    manualNow_ = Clamped(t);
  else
    offset_ = Clamped(t) - SystemNow();
}

bool WallClock::SetFromLocalText(std::string_view text) {
  const auto t = ParseLocalIso(text);
  if (!t) return false;
  Set(*t);
  return true;
}

void WallClock::UseSystemTime() {
  manual_ = false;
  offset_ = {};
}

void WallClock::UseManualTime(TimePoint start) {
  manual_ = true;
  manualNow_ = Clamped(start);
}

void WallClock::Reset() {
  UseSystemTime();
  manualNow_ = {};
}

std::string FormatLocalIso(WallClock::TimePoint t) {
  // Floor, not truncation, matters before 1970: half a second before the epoch becomes second -1,
  // where truncating would give 0 and a later time than the real one.
  const std::time_t secs = std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count();
  std::tm tm{};
  if (!localtime_r(&secs, &tm)) return {};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min, tm.tm_sec);
}

std::optional<WallClock::TimePoint> ParseLocalIso(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  // The length check above makes these positions valid. A field with a non-digit comes back as -1
  // and fails the lower bounds below.
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  if (year < 1 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59)
    return std::nullopt;
  // mktime would turn 2023-02-30 into 2 March instead of failing. This must follow the month
  // check, since the month is used as an index.
  if (day > DaysInMonth(year, month)) return std::nullopt;

  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // let the zone rules decide whether summer time applies on that date
  // -1 is also a valid result (one second before the epoch); mktime fills tm_wday only on success.
  tm.tm_wday = -1;
  const std::time_t secs = std::mktime(&tm);
  if (secs == std::time_t(-1) && tm.tm_wday == -1) return std::nullopt;
  // Not clamped here: a date such as 9999-12-31 parses, and Set then pulls it back to kLatest.
  return TimePoint(std::chrono::seconds(secs));
}

}  // namespace platform
