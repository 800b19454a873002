// Sums and differences of stored balances and counters (coins, cash, experience, play time...):
// they stop at the ends of the 32-bit range instead of overflowing into a negative balance.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

inline int SaturatingAdd(int a, long long b) {
  constexpr long long lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  // b beyond the int range: clamped first, so that the sum itself cannot overflow.
  return int(std::clamp<long long>(a + std::clamp(b, 2 * lo, 2 * hi), lo, hi));
}
inline int SaturatingSub(int a, int b) { return SaturatingAdd(a, -static_cast<long long>(b)); }
