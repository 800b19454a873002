// ChangeCounterText: the painted share of one or more change counters, as a number for game code
// (`percent`) and as text in the UI Text on the same object. Every frame it sums total and counted
// texels over `counters` (empty: every change counter in the scene), takes the complement when
// `inverse` is set, cuts the percentage to `decimalPlaces`, divides it by `meshUtilization` (the
// share of the texture the body covers, so a fully painted body reads 100) and rounds half to
// even. `format` may hold "{TOTAL}", "{COUNT}" and "{PERCENT}".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/packages/painting/change_counter.h"

namespace platform {

class ChangeCounterText final : public Component {
 public:
  std::vector<Ref<ChangeCounter>> counters;
  bool inverse = false;
  int decimalPlaces = 0;
  std::string format = "{PERCENT}";
  float meshUtilization = 1;
  float percent = 0;  // 0..100, whole numbers

  static void Describe(TypeInfo<ChangeCounterText>& t) {
    t.field("counters", &ChangeCounterText::counters)
        .field("inverse", &ChangeCounterText::inverse)
        .field("decimalPlaces", &ChangeCounterText::decimalPlaces)
        .field("format", &ChangeCounterText::format)
        .field("meshUtilization", &ChangeCounterText::meshUtilization)
        .field("percent", &ChangeCounterText::percent)
        .method("Refresh", &ChangeCounterText::Refresh);
  }

  struct Reading {
    uint64_t total = 0;
    uint64_t count = 0;  // after `inverse`
    double raw = 0;      // percentage cut to the decimals
    float percent = 0;
  };
  // The computation on its own: counted and total as the counters give them.
  static Reading Compute(uint64_t counted, uint64_t total, bool inverse, int decimalPlaces, float meshUtilization);
  static std::string FormatText(const std::string& format, const Reading& r);

  // Reads the counters, sets `percent` and the text now.
  void Refresh();
  const Reading& reading() const { return reading_; }

 protected:
  void Update() override { Refresh(); }

 private:
  Reading reading_;
};

}  // namespace platform
