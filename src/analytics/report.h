// Reports a milestone event to the analytics service.
#pragma once

#include <string>

#include "platform/sdk/analytics.h"

namespace analytics {

void Report(const std::string& name, const platform::sdk::Analytics::Params& params);

}  // namespace analytics
