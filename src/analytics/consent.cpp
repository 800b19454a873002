/*
 * Treats a stored PrivacyPolicy of 1 as consent, and anything else, or absent services, as none;
 * the player's answer sends or empties the held events.
 */
#include "analytics/consent.h"

#include "analytics/report.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

namespace game {

namespace consent {

bool Given() { return platform::HasServices() && platform::Prefs().GetInt("PrivacyPolicy") == 1; }

void Accepted() { analytics::SendHeld(); }

void Declined() { analytics::DropHeld(); }

platform::WaitUntil UntilGiven() {
  return platform::WaitUntil{[] { return Given(); }};
}

}  // namespace consent

}  // namespace game
