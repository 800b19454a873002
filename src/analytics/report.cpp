/*
 * Keeps events in a shared list until consent is given, then passes them to the analytics service.
 * A report made with consent sends that list first, so older events go out ahead of the new one.
 */
#include "analytics/report.h"

#include <vector>

#include "analytics/consent.h"
#include "platform/engine/log.h"
#include "platform/engine/process_state.h"

namespace game {

namespace analytics {
namespace {
using Held = std::vector<platform::sdk::Analytics::Report>;
platform::ProcessStatic<Held>& HeldEvents() {
  static platform::ProcessStatic<Held> held;
  return held;
}

void Send(const std::string& name, const platform::sdk::Analytics::Params& params) {
  auto* a = platform::sdk::Analytics::Current();
  if (!a) {
    platform::Log::Warning("analytics: no service for event \"{}\"", name);
    return;
  }
  a->ReportEvent(name, params);
}
}  // namespace

void Report(const std::string& name, const platform::sdk::Analytics::Params& params) {
  if (!consent::Given()) {
    HeldEvents().get().push_back({name, params});
    return;
  }
  // Consent may have been stored by another path than the menu's answer.
  SendHeld();
  Send(name, params);
}

void SendHeld() {
  if (!consent::Given()) return;
  // The list is taken out and emptied before the first send, so a report made during sending
  // cannot send the same events twice.
  Held held = std::move(HeldEvents().get());
  HeldEvents().get().clear();
  for (const auto& r : held) Send(r.name, r.params);
}

void DropHeld() { HeldEvents().get().clear(); }

int HeldCount() { return int(HeldEvents().get().size()); }

}  // namespace analytics

}  // namespace game
