// TriggerCounter: counts what enters the trigger collider on its object. A body with several
// colliders counts once, when its first collider comes in; `tagFilter` (empty: anything) limits
// the count to objects with that tag on the collider or on its body.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/ui_event.h"

namespace platform {

class TriggerCounter final : public Component {
 public:
  std::string tagFilter;
  int entries = 0;  // written by the counter
  int exits = 0;
  int inside = 0;
  UiEvent onEnter;

  static void Describe(TypeInfo<TriggerCounter>& t);

  void ResetCount();

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  bool Matches(Collider& other) const;
  static uint64_t KeyOf(Collider& other);

  std::map<uint64_t, int> overlapping_;  // per body: colliders inside
};

}  // namespace platform
