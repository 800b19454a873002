/*
 * Keeps one process-wide pointer to the current PlatformServices, without owning it, and turns
 * access to an absent set, store or device into std::logic_error.
 */
#include "platform/services/services.h"

#include <stdexcept>

namespace platform {
namespace {
PlatformServices*& Current() {
  static PlatformServices* s = nullptr;
  return s;
}
PlatformServices& Checked() {
  if (!Current()) throw std::logic_error("platform services are not running");
  return *Current();
}
}  // namespace

PlatformServices& Services() { return Checked(); }
bool HasServices() { return Current() != nullptr; }
// Passing nullptr marks the services as stopped; the previous set is not deleted here.
void SetServices(PlatformServices* s) { Current() = s; }

PrefsStore& Prefs() {
  auto* p = Checked().prefs;
  if (!p) throw std::logic_error("the profile store is not open");
  return *p;
}

Device& DeviceFacts() {
  auto* d = Checked().device;
  if (!d) throw std::logic_error("device services are not running");
  return *d;
}

}  // namespace platform
