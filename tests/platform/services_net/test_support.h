// Small helpers shared by the network-facing service tests.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace sbtest {

// Calls poll every millisecond until done() holds; gives up after about five seconds so that a
// broken transfer fails the test instead of hanging it.
inline bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done) {
  for (int i = 0; i < 5000; ++i) {
    poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace sbtest
