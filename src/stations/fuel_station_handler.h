// The fuel station's component: it holds the attendant for the level content. Fuelling has no
// station-side behaviour; how a Fuel task ends belongs to the task chain.
#pragma once

#include "core/static_objects.h"
#include "platform/engine/engine.h"

namespace game {

class FuelStationHandler final : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> worker;

  static void Describe(platform::TypeInfo<FuelStationHandler>& t) { t.field("worker", &FuelStationHandler::worker); }

 protected:
  void OnCreate() override { StartRoutine(WaitOneFrame()); }

 private:
  platform::Routine WaitOneFrame() { co_await StaticObjects::waitFrame; }
};

}  // namespace game
