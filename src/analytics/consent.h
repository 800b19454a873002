// The player's answer to the privacy policy decides whether anything about them leaves the game:
// until it is accepted no ad network starts, no ad is requested and analytics events are held
// back. Players in Europe must be asked before any of that happens.
#pragma once

#include "platform/engine/routine.h"

namespace game {

namespace consent {

// The policy has been accepted, in this run or an earlier one.
bool Given();
// The menu calls these with the player's answer: held events go out, or are dropped.
void Accepted();
void Declined();

// For a routine that may only go on once the player has accepted.
platform::WaitUntil UntilGiven();

}  // namespace consent

}  // namespace game
