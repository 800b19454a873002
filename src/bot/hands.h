// Hands: what the bot does with the screen, always through the pointer router a finger goes
// through: tap a button, hold one down, drag along an area, sweep over the view. A press goes
// where the object shows on screen, and only when nothing (an ad card, another widget) covers it.
#pragma once

#include "platform/engine/engine.h"
#include "platform/pointer/pointer_router.h"

namespace bot {

class Hands {
 public:
  explicit Hands(platform::PointerRouter& pointer) : pointer_(pointer) {}

  // Press and release on the object: true when the press reached it.
  bool Tap(platform::SceneObject& o);
  // Keep the object pressed (pressing it first when something else is held).
  bool Hold(platform::SceneObject& o);
  // One drag step on the object: pressed at one end, then one move a frame, back and forth.
  bool Drag(platform::SceneObject& o);
  // One step of a sweep over a rectangle of the screen (pixels, y up), held down, row by row.
  void Sweep(platform::Vec2 min, platform::Vec2 max);
  // Lets go of whatever is held.
  void Release();
  // The close button of a shown ad card, when one shows: true when it was pressed.
  bool CloseAd();

  platform::SceneObject* holding() const { return holding_.get(); }

 private:
  bool Reaches(platform::Vec2 p, platform::SceneObject& o, bool drag) const;
  void Press(platform::Vec2 p);

  platform::PointerRouter& pointer_;
  platform::Ref<platform::SceneObject> holding_;
  bool held_ = false;
  bool sweeping_ = false;
  platform::Vec2 at_{0, 0};
  float direction_ = 1;
};

}  // namespace bot
