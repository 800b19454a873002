// Reports a milestone event to the analytics service. Before the player has accepted the privacy
// policy, events are held in order and go out only once they accept.
#pragma once

#include <string>

#include "platform/sdk/analytics.h"

namespace game {

namespace analytics {

void Report(const std::string& name, const platform::sdk::Analytics::Params& params);

// Sends the held events, oldest first; does nothing while consent is missing.
void SendHeld();
void DropHeld();
int HeldCount();

}  // namespace analytics

}  // namespace game
