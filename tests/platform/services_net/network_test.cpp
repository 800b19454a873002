/*
 * Checks pings and reachability of a Network, which reports ping results through objects that Poll
 * completes. Loopback pings depend on what the machine permits, so those tests accept success or
 * failure and check that the result is consistent. The override calls replace the real answer and
 * make reply times and time-outs predictable. A failed ping reports a time of -1.
 */
#include "platform/services/network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/engine/log.h"
#include "platform/engine/process_state.h"
#include "test_support.h"

namespace {

using platform::Log;
using platform::Network;
using sbtest::PollUntil;

constexpr const char* kNoSocketLine = "no ICMP socket is permitted";

// Counts matching log lines, since a plain Contains could not tell one warning from two.
long LinesWith(const char* fragment) {
  const auto& lines = Log::Lines();
  return std::count_if(lines.begin(), lines.end(),
                       [&](const platform::LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test is a fresh process state.
    platform::ProcessStaticBase::ResetAll();
    // Line counts in the tests start from zero, without lines from an earlier test.
    Log::Clear();
  }
  Network net;
};

// Where ICMP sockets are allowed this is a real round trip; elsewhere the ping must fail cleanly
// (no socket, or no reply within the time-out), warning at most once however many pings follow.
TEST_F(NetworkTest, PingToLoopbackAnswersOrFailsCleanly) {
  auto ping = net.Ping("127.0.0.1", 1000);
  ASSERT_TRUE(PollUntil([&] { net.Poll(); }, [&] { return ping->done(); }));
  if (ping->ok()) {
    EXPECT_GE(ping->timeMs(), 0);
    EXPECT_LT(ping->timeMs(), 1000);
    EXPECT_EQ(LinesWith(kNoSocketLine), 0);
  } else {
    EXPECT_EQ(ping->timeMs(), -1);
    const long warnings = LinesWith(kNoSocketLine);
    EXPECT_LE(warnings, 1);
    // The second ping repeats the failure but must add no warning, so the count stays at 0 or 1,
    // whichever the first ping left.
    auto again = net.Ping("127.0.0.1", 1000);
    ASSERT_TRUE(PollUntil([&] { net.Poll(); }, [&] { return again->done(); }));
    EXPECT_FALSE(again->ok());
    EXPECT_EQ(LinesWith(kNoSocketLine), warnings);
  }
  EXPECT_EQ(net.pending(), 0u);
}

TEST_F(NetworkTest, SeveralPingsAtOnceEachGetTheirOwnAnswer) {
  auto a = net.Ping("127.0.0.1", 1000);
  auto b = net.Ping("127.0.0.1", 1000);
  ASSERT_TRUE(PollUntil([&] { net.Poll(); }, [&] { return a->done() && b->done(); }));
  // Both pings run under the same permissions, so they are expected to share an outcome, whichever
  // it is.
  EXPECT_EQ(a->ok(), b->ok());
}

// The overridden reply is held back until Poll, like a real one. A time of 0 counts as a proper
// reply, distinct from the -1 of a failure.
TEST_F(NetworkTest, OverriddenReplyTimesArriveOnTheNextPoll) {
  for (int ms : {0, 30, 119, 120, 500}) {
    SCOPED_TRACE(ms);
    net.OverridePing(ms);
    auto ping = net.Ping("8.8.8.8");
    EXPECT_FALSE(ping->done());
    net.Poll();
    ASSERT_TRUE(ping->done());
    EXPECT_TRUE(ping->ok());
    EXPECT_EQ(ping->timeMs(), ms);
  }
}

TEST_F(NetworkTest, OverriddenTimeOutFailsWhenTheTimeIsUp) {
  net.OverridePingTimeout();
  // Taken before Ping, so the measured span covers the whole 50 ms wait.
  const auto start = std::chrono::steady_clock::now();
  auto ping = net.Ping("8.8.8.8", 50);
  net.Poll();
  EXPECT_FALSE(ping->done());
  ASSERT_TRUE(PollUntil([&] { net.Poll(); }, [&] { return ping->done(); }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_FALSE(ping->ok());
  EXPECT_EQ(ping->timeMs(), -1);
}

// The ping was started with a 30 ms reply, and the later switch to time-outs must not touch it. If
// Poll looked up the override instead, the ping would still be waiting here.
TEST_F(NetworkTest, OverrideIsTakenWhenThePingStarts) {
  net.OverridePing(30);
  auto ping = net.Ping("8.8.8.8", 50);
  net.OverridePingTimeout();
  net.Poll();
  ASSERT_TRUE(ping->done());
  EXPECT_EQ(ping->timeMs(), 30);
}

// These requests are done before Poll is called, unlike the overridden ones. Host names are not
// looked up, 256 is beyond the range of an octet, and text after a valid address spoils it.
TEST_F(NetworkTest, AddressThatIsNotIpv4FailsAtOnce) {
  for (const char* address : {"", "localhost", "::1", "256.1.1.1", "1.2.3.4; reboot"}) {
    SCOPED_TRACE(address);
    auto ping = net.Ping(address);
    EXPECT_TRUE(ping->done());
    EXPECT_FALSE(ping->ok());
    EXPECT_EQ(ping->timeMs(), -1);
  }
  EXPECT_TRUE(Log::Contains("is not an IPv4 address"));
}

TEST_F(NetworkTest, ReachabilityOverrideHoldsUntilCleared) {
  // The real answer depends on the machine, so it is remembered and compared instead of being
  // assumed. Both override values are tried, so one of them must differ from it.
  const bool fromInterfaces = net.InternetReachable();
  net.OverrideReachable(true);
  EXPECT_TRUE(net.InternetReachable());
  net.OverrideReachable(false);
  EXPECT_FALSE(net.InternetReachable());
  net.OverrideReachable(std::nullopt);
  EXPECT_EQ(net.InternetReachable(), fromInterfaces);
}

}  // namespace
