// The one path of the primary pointer, shared by the window and the automation driver so that
// scripts press where players press. A press on a shown ad's card goes to the ad (its close
// button skips it, elsewhere on the card clicks it), a press on a banner clicks the banner; a
// press that began on an overlay never reaches the game, nor do its moves and its release. Every
// other press goes to the input layer, then to the UI.
//
// Screen pixels, y up. Input, UI and the ad hub may each be absent; what is absent is skipped.
#pragma once

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/input/input.h"
#include "platform/pointer/overlay_layout.h"

namespace platform {

class SceneObject;
class UiSystem;
namespace sdk {
class AdsHub;
}

// What the pointer is holding down, for the pressed look of widgets.
struct PressState {
  Ref<SceneObject> pressed;  // the selectable under the press
  bool over = false;         // the pointer is still over it
};

// Where a press at a point lands. While an ad card shows it covers the whole screen: a press
// beside the card (on its backdrop) does nothing, but still never reaches the game.
enum class PressLanding { Game, AdClose, AdCard, AdBackdrop, Banner };
const char* Describe(PressLanding where);  // "the ad card", ...

class PointerRouter {
 public:
  PointerRouter(sdk::AdsHub* ads, Input* input, UiSystem* ui);
  PointerRouter(const PointerRouter&) = delete;
  PointerRouter& operator=(const PointerRouter&) = delete;

  PressLanding Down(Vec2 p);
  void Move(Vec2 p);
  void Up(Vec2 p);
  // Fingers other than the primary pointer are extra touches of the input layer only.
  void Touch(int id, PointerEvent::Type phase, Vec2 p);

  // Where a press at p would land now, without pressing.
  PressLanding LandingAt(Vec2 p) const;
  OverlayLayout overlays() const;
  Vec2 screenSize() const;

  bool held() const { return held_; }
  bool heldOnOverlay() const { return held_ && overlayPress_; }
  const PressState& press() const { return press_; }
  // Forgets a press in progress (the state it belonged to went away).
  void Reset();

 private:
  sdk::AdsHub* ads_;
  Input* input_;
  UiSystem* ui_;
  bool held_ = false;
  bool overlayPress_ = false;
  PressState press_;
};

}  // namespace platform
