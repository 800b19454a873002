// WorkPrompt: tells the player what to do while a station works on the vehicle by itself (the
// service truck's crew at a hand wash, the drive-through gantry, the tyre bay, the repair worker). There is no control
// to use then, so a new player tends to press everything; the prompt says to wait. It shows only while that work runs
// and the level is neither paused nor over, and goes the frame the work ends.
#pragma once

#include "core/game_texts.h"
#include "platform/engine/engine.h"

namespace platform {
class Text;
}

namespace game {

class WashStoreHandler;
class TyreShop;
class WorkerRepair;

class WorkPrompt final : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> box;  // shown with the prompt, hidden without one
  platform::Ref<platform::Text> text;

  static void Describe(platform::TypeInfo<WorkPrompt>& t) {
    t.field("box", &WorkPrompt::box).field("text", &WorkPrompt::text);
  }

  // The prompt on screen, or null.
  const GameText* shown() const { return shown_; }

 protected:
  void OnCreate() override;
  // After the frame's routines, so that the prompt goes in the frame the work ends.
  void LateUpdate() override;

 private:
  const GameText* Applies();

  const GameText* shown_ = nullptr;
  // The stations of the current task's object, looked up once per task.
  int stationsTask_ = -1;
  platform::Ref<WashStoreHandler> gantry_;
  platform::Ref<TyreShop> tyres_;
  platform::Ref<WorkerRepair> worker_;
};

}  // namespace game
