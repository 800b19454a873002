// Currency on screen: thousands grouped, at least two digits (5000 -> "5,000", 7 -> "07").
#pragma once

#include <string>

namespace game {

std::string FormatMoney(long long amount);

}  // namespace game
