// Used until the windowed backend is built into this binary.
#include <iostream>

#include "app/windowed.h"

namespace app {

static int NoWindow() {
  std::cerr << "servicebay: this build has no windowed backend; run it with --headless "
               "(for example: servicebay --headless --script tests/scenarios/smoke.txt)\n";
  return 1;
}

int RunWindowed(const LaunchOptions&, bool) { return NoWindow(); }
int RunWindowedScript(const LaunchOptions&, double, const std::string&, bool) { return NoWindow(); }

}  // namespace app
