#include "stations/task_trigger.h"

#include "level/game_manager.h"
#include "platform/physics/rigidbody.h"

namespace game {

void TaskTrigger::OnTriggerEnter(platform::Collider& other) {
  if (reported) return;
  platform::Rigidbody* body = other.gameObject().GetComponentInParent<platform::Rigidbody>();
  bool match = other.gameObject().CompareTag(tagFilter) || (body && body->gameObject().CompareTag(tagFilter));
  if (!match) return;
  GameManager* gm = GameManager::instance.get().get();
  if (!gm) return;
  reported = true;
  gm->TaskCompleted();
}

}  // namespace game
