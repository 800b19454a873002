// A zone in a task's content that finishes the current task when something with the given tag
// walks or drives into it: how a walking task (a character sent to the pump) ends. It reports
// through `onFinished` (by default the running level's GameManager.TaskCompleted).
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/physics/collider.h"

namespace game {

class TaskTrigger final : public platform::Component {
 public:
  std::string tagFilter;
  bool reported = false;  // the zone finishes one task only
  platform::Event onFinished = platform::LiveEvent("GameManager", "TaskCompleted");

  static void Describe(platform::TypeInfo<TaskTrigger>& t) {
    t.field("tagFilter", &TaskTrigger::tagFilter)
        .field("reported", &TaskTrigger::reported)
        .field("onFinished", &TaskTrigger::onFinished);
  }

 protected:
  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
