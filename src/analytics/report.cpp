#include "analytics/report.h"

#include "platform/engine/log.h"

namespace analytics {

void Report(const std::string& name, const platform::sdk::Analytics::Params& params) {
  auto* a = platform::sdk::Analytics::Current();
  if (!a) {
    platform::Log::Warning("analytics: no service for event \"{}\"", name);
    return;
  }
  a->ReportEvent(name, params);
}

}  // namespace analytics
