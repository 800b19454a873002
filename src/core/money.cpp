/*
 * Builds the text backwards, from the last decimal digit to the first.
 */
#include "core/money.h"

namespace game {

std::string FormatMoney(long long amount) {
  bool negative = amount < 0;
  // Negating in unsigned arithmetic also covers the smallest long long, whose magnitude does not
  // fit the signed type.
  unsigned long long v =
      negative ? 0ull - static_cast<unsigned long long>(amount) : static_cast<unsigned long long>(amount);
  std::string digits = std::to_string(v);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  std::string out;
  int n = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (n > 0 && n % 3 == 0) out.insert(out.begin(), ',');
    out.insert(out.begin(), *it);
    ++n;
  }
  return negative ? "-" + out : out;
}

}  // namespace game
