/*
 * Hands out and takes back the slots that handles point at, reusing the last freed slot first and
 * counting the live objects.
 */
#include "platform/engine/handle.h"

#include <stdexcept>
#include <string>

#include "platform/engine/type_registry.h"

namespace platform {
namespace {
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free;
  return free;
}
size_t& Live() {
  static size_t n = 0;
  return n;
}
}  // namespace

uint32_t HandleTable::Acquire(Object* o) {
  auto& t = Table();
  ++Live();
  auto& free = FreeSlots();
  if (!free.empty()) {
    uint32_t s = free.back();
    free.pop_back();
    // Release already raised the version, so handles to the slot's former object stay absent.
    t[s].object = o;
    return s;
  }
  t.push_back({o, 1});
  return static_cast<uint32_t>(t.size() - 1);
}

void HandleTable::Release(uint32_t slot) {
  auto& t = Table();
  t[slot].object = nullptr;
  ++t[slot].version;
  // Version 0 marks an empty handle, so a counter that wraps past 4294967295 goes on at 1.
  if (t[slot].version == 0) t[slot].version = 1;
  FreeSlots().push_back(slot);
  --Live();
}

size_t HandleTable::LiveCount() { return Live(); }

void ThrowMissingReference(const std::type_info& type) {
  throw std::runtime_error("missing reference: the " + DemangledName(type) +
                           " it names has been destroyed or was never set");
}

}  // namespace platform
