// The window's frame clock: frames come on their slots when they can, and the time each frame is
// given adds up to the time that really passed, however late the frames come.
#include "platform/render/frame_clock.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using platform::FrameClock;

constexpr double kPeriod = 1.0 / 60;

// Frames that each take `work` seconds to make, started as soon as they are due (or at once when
// already late): the game's total against the real time that passed.
struct LateCase {
  const char* what;
  double work;
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.what; }

class FrameClockLateTest : public ::testing::TestWithParam<LateCase> {};

TEST_P(FrameClockLateTest, TheFramesAddUpToTheRealTime) {
  FrameClock clock;
  double now = 5;
  double game = 0;
  clock.Start(now, kPeriod);
  const double begin = now;
  for (int i = 0; i < 600; ++i) {
    now += GetParam().work;
    if (now < clock.Due(kPeriod)) now = clock.Due(kPeriod);  // waits for the slot
    const double dt = clock.Start(now, kPeriod);
    EXPECT_GT(dt, 0);
    game += dt;
  }
  EXPECT_NEAR(game, now - begin, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Work, FrameClockLateTest,
                         ::testing::Values(LateCase{"onTime", kPeriod * 0.5}, LateCase{"aThirdLate", kPeriod * 1.3},
                                           LateCase{"twiceTheSlot", kPeriod * 2.2}, LateCase{"aStall", 0.5}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(FrameClock, FramesOnTimeKeepToTheirSlotsAndALateOneStartsNewSlots) {
  FrameClock clock;
  EXPECT_FALSE(clock.started());
  EXPECT_NEAR(clock.Start(1, kPeriod), kPeriod, 1e-12) << "the first frame";
  EXPECT_TRUE(clock.started());
  EXPECT_NEAR(clock.Due(kPeriod), 1 + kPeriod, 1e-12);
  // A little late: the next slot keeps the rhythm, so the frame after is due sooner.
  const double late = 1 + kPeriod * 1.5;
  EXPECT_NEAR(clock.Start(late, kPeriod), kPeriod * 1.5, 1e-12);
  EXPECT_NEAR(clock.Due(kPeriod), 1 + 2 * kPeriod, 1e-12);
  // More than a slot late: no rush to make it up, the slots start again from this frame.
  const double stalled = 1 + kPeriod * 5;
  EXPECT_NEAR(clock.Start(stalled, kPeriod), stalled - late, 1e-12);
  EXPECT_NEAR(clock.Due(kPeriod), stalled + kPeriod, 1e-12);
}

}  // namespace
