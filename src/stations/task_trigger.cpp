/*
 * Finishes the task once, on the first entry where the collider's object or the body above it
 * carries the tag.
 */
#include "stations/task_trigger.h"

#include "platform/physics/rigidbody.h"

namespace game {

void TaskTrigger::OnTriggerEnter(platform::Collider& other) {
  if (reported) return;
  platform::Rigidbody* body = other.gameObject().GetComponentInParent<platform::Rigidbody>();
  bool match = other.gameObject().CompareTag(tagFilter) || (body && body->gameObject().CompareTag(tagFilter));
  if (!match) return;
  reported = true;
  onFinished.Invoke();
}

}  // namespace game
