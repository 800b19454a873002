// SDL's events in the game's terms: key names, the primary pointer from the mouse or the first
// finger (other fingers as extra touches), gamepad sticks, triggers and buttons. Pointer events
// go to the pointer router, keys and axes to the input layer; what concerns the window itself
// comes back to the caller.
#pragma once

#include <SDL2/SDL.h>

#include <map>
#include <string>

#include "platform/engine/math.h"

namespace platform {
class Input;
class PointerRouter;
}  // namespace platform

namespace platform::render {

// Script names of the keys the game and the developer tools listen to ("Up", "W", "F12"); empty
// for the others.
std::string KeyName(SDL_Keycode k);

class SdlEvents {
 public:
  SdlEvents() = default;
  SdlEvents(const SdlEvents&) = delete;
  SdlEvents& operator=(const SdlEvents&) = delete;
  ~SdlEvents();

  // Where the events of one process state go; either may be null.
  struct Targets {
    PointerRouter* pointer = nullptr;
    Input* input = nullptr;
  };
  // What the window has to do about an event.
  enum class WindowAction { None, Close, Resized, ScreenshotKey, ToggleFullscreen, FocusLost, FocusGained };

  // `window` maps window coordinates (y down) to drawable pixels (y up); `drawable` is that size.
  WindowAction Handle(const SDL_Event& e, const Targets& to, SDL_Window* window, Vec2 drawable);
  void Rumble(int ms);
  void ClosePads();

 private:
  Vec2 FromWindow(SDL_Window* window, Vec2 drawable, float x, float y) const;

  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  float stickY_ = 0, throttle_ = 0, brake_ = 0;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  SDL_FingerID primaryFinger_ = 0;
};

}  // namespace platform::render
