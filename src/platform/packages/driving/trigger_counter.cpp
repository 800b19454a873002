/*
 * Tallies overlapping colliders per body from enter and exit events, so only a body's first
 * collider in and last collider out move the counts.
 */
#include "platform/packages/driving/trigger_counter.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace platform {

void TriggerCounter::Describe(TypeInfo<TriggerCounter>& t) {
  t.field("tagFilter", &TriggerCounter::tagFilter)
      .field("entries", &TriggerCounter::entries)
      .field("exits", &TriggerCounter::exits)
      .field("inside", &TriggerCounter::inside)
      .field("onEnter", &TriggerCounter::onEnter)
      .method("ResetCount", &TriggerCounter::ResetCount);
}

// Leaves inside and the tally alone, so a body still in the trigger later adds an exit without a
// new entry.
void TriggerCounter::ResetCount() { entries = exits = 0; }

bool TriggerCounter::Matches(Collider& other) const {
  if (tagFilter.empty()) return true;
  if (other.gameObject().CompareTag(tagFilter)) return true;
  Rigidbody* rb = other.attachedRigidbody();
  return rb && rb->gameObject().CompareTag(tagFilter);
}

// Colliders of one body share its key; a collider without a body stands for itself.
uint64_t TriggerCounter::KeyOf(Collider& other) {
  Object* who = other.attachedRigidbody();
  if (!who) who = &other;
  return (uint64_t(who->slot()) << 32) | who->version();
}

void TriggerCounter::OnTriggerEnter(Collider& other) {
  if (!Matches(other)) return;
  // With two colliders of one body the tally goes 0, 1, 2, and only the step from 0 counts;
  // OnTriggerExit mirrors this on the way down.
  if (overlapping_[KeyOf(other)]++ > 0) return;
  ++entries;
  inside = static_cast<int>(overlapping_.size());
  onEnter.Invoke();
}

void TriggerCounter::OnTriggerExit(Collider& other) {
  if (!Matches(other)) return;
  auto it = overlapping_.find(KeyOf(other));
  if (it == overlapping_.end()) return;
  if (--it->second > 0) return;
  overlapping_.erase(it);
  ++exits;
  inside = static_cast<int>(overlapping_.size());
}

}  // namespace platform
