/*
 * Checks a process-wide clock that runs in two modes, system time with a shift or manual time that
 * stands still, and the conversion between local ISO text and time points. The tests reach the one
 * shared clock through WallClock::Get(), move it, then read Now(), mostly as text. That state
 * outlives a test, so the fixture resets it after each one. The parse and format tests need no
 * clock state, but local text depends on the process time zone, which the last test swaps and puts
 * back.
 */
#include "platform/services/wall_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

using namespace std::chrono_literals;
using platform::FormatLocalIso;
using platform::ParseLocalIso;
using platform::WallClock;

namespace {

class WallClockTest : public ::testing::Test {
 protected:
  void TearDown() override { WallClock::Get().Reset(); }
};

TEST_F(WallClockTest, ManualTimeMovesOnlyWhenTold) {
  auto& clock = WallClock::Get();
  const auto start = *ParseLocalIso("2026-03-14T10:15:00");
  clock.UseManualTime(start);
  EXPECT_EQ(clock.Now(), start);
  clock.Advance(1.5);
  EXPECT_EQ(clock.Now(), start + 1500ms);
  // Takes back the 1.5 s and one day of 86400 s: 10:15:01.5 on the 14th becomes 10:15:00 on the
  // 13th.
  clock.Advance(-86400 - 1.5);
  EXPECT_EQ(FormatLocalIso(clock.Now()), "2026-03-13T10:15:00");
  EXPECT_TRUE(clock.SetFromLocalText("2030-01-02T03:04:05"));
  EXPECT_EQ(FormatLocalIso(clock.Now()), "2030-01-02T03:04:05");
  // Text that does not parse must leave the clock where it was.
  EXPECT_FALSE(clock.SetFromLocalText("tomorrow"));
  EXPECT_EQ(FormatLocalIso(clock.Now()), "2030-01-02T03:04:05");
}

TEST_F(WallClockTest, SystemTimeCanBeShifted) {
  auto& clock = WallClock::Get();
  const auto tolerance = 5s;
  EXPECT_LT(std::chrono::abs(clock.Now() - std::chrono::system_clock::now()), tolerance);
  clock.Advance(-3600);
  EXPECT_LT(std::chrono::abs(clock.Now() - (std::chrono::system_clock::now() - 1h)), tolerance);
  clock.Set(*ParseLocalIso("2001-06-01T00:00:00"));
  // The first 13 characters stop at the hour, so seconds that pass between Set and Now cannot fail
  // the check.
  EXPECT_EQ(FormatLocalIso(clock.Now()).substr(0, 13), "2001-06-01T00");
  clock.Reset();
  EXPECT_FALSE(clock.IsManual());
  EXPECT_LT(std::chrono::abs(clock.Now() - std::chrono::system_clock::now()), tolerance);
}

TEST_F(WallClockTest, IsoTextRoundTrips) {
  for (const char* text :
       {"2026-03-14T10:15:00", "2024-02-29T23:59:59", "1999-12-31T00:00:00", "1970-01-01T00:00:00",
        "2100-07-04T12:30:45", "2262-04-12T00:00:00", "9999-12-31T23:59:59", "0001-01-01T00:00:00"}) {
    SCOPED_TRACE(text);
    const auto t = ParseLocalIso(text);
    ASSERT_TRUE(t.has_value());
    // The year 9999 lies far past April 2262, where a 64-bit count of nanoseconds from 1970 ends,
    // so the clock needs a coarser tick.
    EXPECT_EQ(FormatLocalIso(*t), text);
  }
  // The text holds whole seconds only, so the fraction is lost and the parsed value is the time
  // floored to the second.
  const auto now = std::chrono::floor<WallClock::Duration>(std::chrono::system_clock::now());
  EXPECT_EQ(ParseLocalIso(FormatLocalIso(now)), std::chrono::floor<std::chrono::seconds>(now));
}

TEST_F(WallClockTest, MovesStopAtTheEndsOfTheClock) {
  auto& clock = WallClock::Get();
  for (bool manual : {true, false}) {
    SCOPED_TRACE(manual ? "manual" : "system");
    if (manual)
      clock.UseManualTime(*ParseLocalIso("2026-03-14T10:15:00"));
    else
      clock.UseSystemTime();
    // The system clock goes on running between the move and the reading.
    const auto near = [&](WallClock::TimePoint end) { return std::chrono::abs(clock.Now() - end) < 5s; };
    clock.Advance(1e15);
    EXPECT_TRUE(near(WallClock::kLatest));
    // NaN is no distance at all, so the clock stays at the end it had reached.
    clock.Advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(near(WallClock::kLatest));
    // No integer tick count can hold this, so the limit has to apply before the double is
    // converted.
    clock.Advance(-1e300);
    EXPECT_TRUE(near(WallClock::kEarliest));
    clock.Advance(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(near(WallClock::kLatest));
    EXPECT_LE(clock.Now(), WallClock::kLatest);
    // Both ends still write and read back as dates.
    for (auto end : {WallClock::kEarliest, WallClock::kLatest}) EXPECT_TRUE(ParseLocalIso(FormatLocalIso(end)));
  }
  clock.UseManualTime(*ParseLocalIso("9999-12-31T23:59:59"));
  EXPECT_EQ(clock.Now(), WallClock::kLatest);
}

TEST_F(WallClockTest, ParseRejectsAnythingElse) {
  // Several entries have the right length of 19 and fail on one character, such as a leading space
  // or plus sign that a lenient number parser would take.
  for (const char* text : {"", "garbage", "2026-13-01T00:00:00", "2026-00-10T00:00:00", "2026-02-29T00:00:00",
                           "2026-04-31T00:00:00", "2026-01-00T00:00:00", "2026-01-01T24:00:00", "2026-01-01T00:60:00",
                           "2026-01-01T00:00:60", "2026-01-01 00:00:00", "2026-01-01T00:00:00Z",
                           "2026-01-01T00:00:00.5", "2026-1-01T00:00:00", " 2026-01-01T00:00:0", "+026-01-01T00:00:00",
                           "2026-01-01T0a:00:00", "0000-01-01T00:00:00", "3/14/2026 10:15:00 AM"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseLocalIso(text), std::nullopt);
  }
}

TEST_F(WallClockTest, LocalTimeFollowsSummerTime) {
  // A zone given by rule, so the test needs no zone database: UTC+1, summer UTC+2.
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  // POSIX counts offsets west of Greenwich as positive, so CET-1 means UTC+1.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  const auto winter = ParseLocalIso("2026-01-15T12:00:00");
  const auto summer = ParseLocalIso("2026-07-15T12:00:00");
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  // The old zone is back before the first ASSERT, which would leave the test early.
  tzset();
  ASSERT_TRUE(winter && summer);
  const auto utc = [](int y, unsigned m, unsigned d, int h) {
    return std::chrono::sys_days{std::chrono::year{y} / m / d} + std::chrono::hours{h};
  };
  // Noon is 11:00 UTC in winter (12 - 1) and 10:00 UTC in summer (12 - 2).
  EXPECT_EQ(*winter, utc(2026, 1, 15, 11));
  EXPECT_EQ(*summer, utc(2026, 7, 15, 10));
}

}  // namespace
