/*
 * Translates one SDL event at a time into calls on the input layer and the pointer router, and
 * returns what the window itself has to act on. The mouse and the first finger share one primary
 * pointer: mouseDown_ and fingerDown_ are never both set, so a press from one source is not mixed
 * with the other until it ends. Gamepads are opened and closed as they come and go, and their
 * stick and trigger values are kept between events because "LeftStickY" is worked out from three
 * of them. Either target may be null; the pointer and pad state is still updated then.
 */
#include "platform/render/sdl_events.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/input/input.h"
#include "platform/pointer/pointer_router.h"

namespace platform::render {

std::string KeyName(SDL_Keycode k) {
  switch (k) {
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_ESCAPE: return "Escape";
    case SDLK_SPACE: return "Space";
    case SDLK_RETURN: return "Return";
    case SDLK_TAB: return "Tab";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_LSHIFT: return "LeftShift";
    case SDLK_RSHIFT: return "RightShift";
    case SDLK_LCTRL: return "LeftControl";
    case SDLK_RCTRL: return "RightControl";
    default: break;
  }
  // These ranges rely on SDL numbering letters, digits and F1 to F12 without gaps: SDLK_c is 2
  // past SDLK_a and gives "C".
  if (k >= SDLK_a && k <= SDLK_z) return std::string(1, char('A' + (k - SDLK_a)));
  if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, char('0' + (k - SDLK_0)));
  if (k >= SDLK_F1 && k <= SDLK_F12) return "F" + std::to_string(1 + (k - SDLK_F1));
  return {};
}

SdlEvents::~SdlEvents() { ClosePads(); }

// Clearing the map after closing lets the destructor run after an explicit call without closing a
// pad twice.
void SdlEvents::ClosePads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
}

void SdlEvents::Rumble(int ms) {
  for (auto& [id, pad] : pads_) SDL_GameControllerRumble(pad, 0xA000, 0xE000, Uint32(std::clamp(ms, 1, 2000)));
}

// Scales window units to drawable pixels and flips y. With a window of 800x600 and a drawable of
// 1600x1200, (100, 50) becomes (200, 1100). A window size of zero falls back to a scale of 1
// instead of dividing by it.
Vec2 SdlEvents::FromWindow(SDL_Window* window, Vec2 drawable, float x, float y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  float kx = ww > 0 ? drawable.x / float(ww) : 1.f, ky = wh > 0 ? drawable.y / float(wh) : 1.f;
  return {x * kx, drawable.y - y * ky};
}

SdlEvents::WindowAction SdlEvents::Handle(const SDL_Event& e, const Targets& to, SDL_Window* window, Vec2 drawable) {
  auto key = [&](const char* name, bool down) {
    if (to.input) to.input->SetKey(name, down);
  };
  auto axis = [&](const char* name, float v) {
    if (to.input) to.input->SetGamepadAxis(name, v);
  };
  auto primary = [&](PointerEvent::Type phase, Vec2 p) {
    if (!to.pointer) return;
    switch (phase) {
      case PointerEvent::Type::Down: to.pointer->Down(p); break;
      case PointerEvent::Type::Move: to.pointer->Move(p); break;
      case PointerEvent::Type::Up: to.pointer->Up(p); break;
    }
  };
  switch (e.type) {
    case SDL_QUIT: return WindowAction::Close;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return WindowAction::Close;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        return WindowAction::Resized;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return WindowAction::FocusLost;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) return WindowAction::FocusGained;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // F11 and Alt+Enter belong to the window, as in every desktop game; the game never sees them.
      const bool altEnter = e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
      // The release and the repeats are swallowed too, so holding the key toggles once.
      if (e.key.keysym.sym == SDLK_F11 || altEnter) {
        return e.type == SDL_KEYDOWN && !e.key.repeat ? WindowAction::ToggleFullscreen : WindowAction::None;
      }
      // Held keys repeat in SDL; the input layer gets one down and one up.
      if (e.key.repeat) break;
      std::string name = KeyName(e.key.keysym.sym);
      if (name.empty()) break;
      bool down = e.type == SDL_KEYDOWN;
      key(name.c_str(), down);
      if (down && name == "F12") return WindowAction::ScreenshotKey;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events under this id; they are dropped because the
      // finger events below already cover them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
      mouseDown_ = true;
      primary(PointerEvent::Type::Down, FromWindow(window, drawable, float(e.button.x), float(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
      primary(PointerEvent::Type::Move, FromWindow(window, drawable, float(e.motion.x), float(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      // A release counts only if its press was taken, so one that began during a touch sends no
      // stray Up.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      primary(PointerEvent::Type::Up, FromWindow(window, drawable, float(e.button.x), float(e.button.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions arrive as fractions of the window, so they scale by the drawable
      // directly, without FromWindow.
      Vec2 p{e.tfinger.x * drawable.x, drawable.y - e.tfinger.y * drawable.y};
      PointerEvent::Type phase = e.type == SDL_FINGERDOWN ? PointerEvent::Type::Down
                                 : e.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                                          : PointerEvent::Type::Move;
      // The first finger is the primary pointer; later fingers are extra touches.
      bool isPrimary = fingerDown_ ? e.tfinger.fingerId == primaryFinger_ : (e.type == SDL_FINGERDOWN && !mouseDown_);
      // When the primary finger lifts, those still down stay extra touches; the next new finger
      // becomes primary. A finger landing while the mouse button is held is an extra touch as
      // well.
      if (isPrimary) {
        if (phase == PointerEvent::Type::Down) fingerDown_ = true, primaryFinger_ = e.tfinger.fingerId;
        if (phase == PointerEvent::Type::Up) fingerDown_ = false;
        primary(phase, p);
      } else if (to.pointer) {
        // Extra touches get numbers 1 to 15: finger id 17 becomes 3.
        to.pointer->Touch(1 + int(std::abs(e.tfinger.fingerId) % 15), phase, p);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, but in the removal event it is an instance id, so the map
      // is keyed by the instance id.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // Opening a pad that is already open adds a reference, which is given back here.
        if (pads_.count(id))
          SDL_GameControllerClose(pad);
        else
          pads_[id] = pad;
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        // An unplugged pad sends no final motion, so a held stick or trigger would otherwise stay
        // on.
        stickY_ = throttle_ = brake_ = 0;
        for (const char* name : {"LeftStickX", "LeftStickY", "Throttle", "Brake"}) axis(name, 0);
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // The axis runs from -32768 to 32767; the clamp trims the lowest value, which lands just
      // below -1.
      float v = std::clamp(float(e.caxis.value) / 32767.f, -1.f, 1.f);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: axis("LeftStickX", v); break;
        // SDL counts down as positive. The value is only stored here and sent below, once weighed
        // against the triggers.
        case SDL_CONTROLLER_AXIS_LEFTY: stickY_ = -v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          throttle_ = std::max(v, 0.f);
          axis("Throttle", throttle_);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          brake_ = std::max(v, 0.f);
          axis("Brake", brake_);
          break;
        default: return WindowAction::None;
      }
      // The triggers drive forwards and back where the stick is idle.
      float pedals = throttle_ - brake_;
      // The larger magnitude wins, and a tie goes to the stick. Throttle 0.8 and brake 0.2 give
      // 0.6, which beats a stick at 0.1 but not one at 0.7.
      axis("LeftStickY", std::fabs(stickY_) >= std::fabs(pedals) ? stickY_ : pedals);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      const char* button = nullptr;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: button = "a"; break;
        case SDL_CONTROLLER_BUTTON_B: button = "b"; break;
        case SDL_CONTROLLER_BUTTON_START: button = "start"; break;
        case SDL_CONTROLLER_BUTTON_BACK: button = "back"; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: button = "up"; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: button = "down"; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: button = "left"; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: button = "right"; break;
        default: break;
      }
      // Pad buttons act as keys. The copy into a string supplies the terminating zero that
      // SetKey's C string needs and a string_view does not promise.
      if (button)
        if (std::string_view k = PadButtonKey(button); !k.empty()) key(std::string(k).c_str(), down);
      break;
    }
    default: break;
  }
  return WindowAction::None;
}

}  // namespace platform::render
