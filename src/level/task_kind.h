// One kind of task in a level's chain: how it begins, what it answers to while it is current
// (the vehicle parking, the task's own controls) and how it ends. GameManager keeps the state that
// scene data and scripts see and hands each of these moments to the kind of its current task;
// TaskKindOf (task_kinds.cpp) is the one place that picks the kind from a task's type.
#pragma once

#include "core/level_data.h"

class GameManager;

// The controls a task can own: a hold button or a drag area (press, then release or drags) and a
// button that finishes the task early.
enum class TaskControl { Press, Release, Drag, Complete };

class TaskKind {
 public:
  virtual ~TaskKind() = default;
  // The task has just become current: its set-up and its caption.
  virtual void Begin(GameManager& gm, const Task& task) const = 0;
  // The chain starts with this task (StartGame, once the starting vehicle is out). Most kinds
  // need nothing more: the chain always begins on the follow camera and the driving controls.
  virtual void BeginChain(GameManager& gm, const Task& task) const {
    (void)gm;
    (void)task;
  }
  // The task was reported finished and is not the last one. The chain moves on from here
  // (at once, or after a routine); by default it stays where it is.
  virtual void End(GameManager& gm, const Task& task) const {
    (void)gm;
    (void)task;
  }
  // The player's vehicle has stayed in a parking marker until the fill completed.
  virtual void OnVehicleParked(GameManager& gm, const Task& task) const {
    (void)gm;
    (void)task;
  }
  // One of the task's controls was used.
  virtual void OnControl(GameManager& gm, const Task& task, TaskControl control) const {
    (void)gm;
    (void)task;
    (void)control;
  }
  // Every frame while the task is current.
  virtual void Update(GameManager& gm, const Task& task) const {
    (void)gm;
    (void)task;
  }
};

// The kind of every task type; a type without a kind of its own gets one that does nothing.
const TaskKind& TaskKindOf(TaskType type);
