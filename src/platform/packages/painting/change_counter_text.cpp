/*
 * Turns the counts of one or more counters into a percentage and writes it into a Text component
 * on the same object. Refresh sums counted and total texels over the listed counters, or over the
 * enabled ones if the list is empty; Compute turns the sums into a reading, and FormatText fills
 * it into the format string.
 */
#include "platform/packages/painting/change_counter_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/text.h"

namespace platform {

namespace {

// Decimals beyond this add nothing a float percentage can show, and keep the exact product
// below within 128 bits.
constexpr int kMostDecimals = 15;

// Half to even, whatever the process's floating-point rounding mode is.
double RoundHalfEven(double v) {
  const double lower = std::floor(v);
  const double diff = v - lower;
  if (diff > 0.5) return lower + 1;
  if (diff < 0.5) return lower;
  // Exactly halfway: 12.5 gives 12 and 13.5 gives 14.
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

void ReplaceAll(std::string& s, std::string_view token, const std::string& value) {
  for (size_t at = s.find(token); at != std::string::npos; at = s.find(token, at + value.size()))
    s.replace(at, token.size(), value);
}

}  // namespace

ChangeCounterText::Reading ChangeCounterText::Compute(uint64_t counted, uint64_t total, bool inverse, int decimalPlaces,
                                                      float meshUtilization) {
  Reading r;
  r.total = total;
  counted = std::min(counted, total);
  r.count = inverse ? total - counted : counted;
  if (total > 0) {
    // Cut in exact integers: in floating point 29 / 100 * 100 is 28.999..., which would cut to
    // 28.9 instead of 29.0.
    const int decimals = std::clamp(decimalPlaces, 0, kMostDecimals);
    unsigned __int128 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Multiplying before dividing cuts at the last wanted decimal: 1 of 3 with one decimal gives
    // 333, then 33.3.
    const unsigned __int128 cut = (unsigned __int128)r.count * 100 * scale / total;
    r.raw = double(cut) / double(scale);
  }
  double scaled = r.raw / meshUtilization;
  // 0 / 0 gives NaN, which the clamp would let through; a positive value over 0 is infinite and
  // ends at 100.
  if (std::isnan(scaled)) scaled = 0;
  // The percentage shown is a whole number; only raw keeps the decimals.
  r.percent = float(std::clamp(RoundHalfEven(scaled), 0.0, 100.0));
  return r;
}

std::string ChangeCounterText::FormatText(const std::string& format, const Reading& r) {
  std::string s = format;
  ReplaceAll(s, "{TOTAL}", fmt::format("{}", r.total));
  ReplaceAll(s, "{COUNT}", fmt::format("{}", r.count));
  ReplaceAll(s, "{PERCENT}", fmt::format("{}", r.percent));
  return s;
}

void ChangeCounterText::Refresh() {
  uint64_t total = 0, counted = 0;
  auto add = [&](ChangeCounter* c) {
    if (!c) return;
    total += c->total();
    // Capped per counter, so an excess in one cannot hide a shortfall in another.
    counted += std::min(c->count(), c->total());
  };
  if (counters.empty()) {
    for (ChangeCounter* c : ChangeCounter::All()) add(c);
  } else {
    for (auto& r : counters) add(r.get());
  }
  // Texels are pooled, percentages are not averaged: 50 of 100 and 0 of 300 make 12.5, not 25.
  reading_ = Compute(counted, total, inverse, decimalPlaces, meshUtilization);
  percent = reading_.percent;
  if (auto* text = gameObject().GetComponent<Text>()) {
    std::string s = FormatText(format, reading_);
    if (text->text != s) text->text = std::move(s);
  }
}

}  // namespace platform
