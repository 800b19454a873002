// Input: keys, the pointer and touches, gamepad sticks and named axes, for one process state.
// The backend (or the automation driver) feeds raw events at any time; each frame's OnInput turns
// what arrived since the previous frame into that frame's state, so every reader of a frame sees
// the same thing. A change never gets lost: a press and a release of the same key (or pointer)
// arriving in one frame show as down in that frame and up in the next.
//
// Screen positions are pixels with (0, 0) at the bottom-left corner, y up. The primary pointer is
// touch 0 and mouse button 0.
//
// Named axes, each in -1..1 except the pointer ones:
//   "Horizontal"  D / Right arrow +1, A / Left arrow -1, else gamepad "LeftStickX"
//   "Vertical"    W / Up arrow +1, S / Down arrow -1, else gamepad "LeftStickY" (up positive)
//   "Mouse X New", "Mouse Y New" (also "Mouse X", "Mouse Y")
//                 primary pointer movement this frame in pixels × pointerSensitivity (0.1), y up;
//                 0 when it did not move
//   any other gamepad axis by the name the backend gives it
// Keys snap (no smoothing); stick values inside a dead zone of 0.19 read as 0; when keys and stick
// disagree the larger magnitude wins. An override (SetAxisOverride, the driver's `axis`) replaces
// an axis until it is cleared.
//
// Key names are case-insensitive: letters, digits, "Up", "Down", "Left", "Right", "Space",
// "Escape", "Enter", "Tab", "Backspace", "LeftShift", "F1".."F12" and the like; "UpArrow",
// "Alpha1", "Esc" and "Return" are accepted as their plain forms.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace platform {

SB_ENUM(TouchPhase, Began, Moved, Stationary, Ended)

struct Touch {
  int id = 0;
  Vec2 position{0, 0};
  Vec2 deltaPosition{0, 0};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Down;
  Vec2 position{0, 0};
  Vec2 delta{0, 0};  // movement since the previous event of this pointer
  int pointerId = 0;
};

// The keys a gamepad's buttons stand for, for the window and the automation driver alike: "A"
// presses (Space), "B" and "Start" go back (Escape), "Back" pauses (Pause), the d-pad's "Up",
// "Down", "Left" and "Right" are the arrows. Empty for a button the game does not use.
std::string_view PadButtonKey(std::string_view button);
// The button names PadButtonKey knows, for messages.
inline constexpr std::string_view kPadButtons = "a|b|back|start|up|down|left|right";

class Input final : public EngineService {
 public:
  using PointerListener = std::function<void(const PointerEvent&)>;

  static constexpr float kStickDeadZone = 0.19f;

  Input();
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  static Input* Current();

  // ---- feeding: takes effect at the next OnInput ----
  void SetKey(std::string_view name, bool down);
  void SetAxisOverride(std::string_view name, float value);
  void ClearAxisOverride(std::string_view name);
  void PointerDown(float x, float y, int pointerId = 0);
  void PointerMove(float x, float y, int pointerId = 0);
  void PointerUp(float x, float y, int pointerId = 0);
  void SetGamepadAxis(std::string_view name, float value);
  // Everything held is let go (the window lost focus).
  void ReleaseAll();
  // While blocked (a full-screen ad covers the game) keys, pointers and the gamepad reach nothing:
  // what was held is let go when the block starts. Axis overrides still apply.
  void SetBlocked(bool blocked);
  bool blocked() const { return blocked_; }

  // ---- this frame ----
  bool KeyHeld(std::string_view name) const;
  bool KeyPressed(std::string_view name) const;   // went down this frame
  bool KeyReleased(std::string_view name) const;  // went up this frame
  float Axis(std::string_view name) const;
  Vec2 pointerPosition() const { return pointerPosition_; }
  Vec2 pointerDelta() const { return pointerDelta_; }
  const std::vector<Touch>& touches() const { return touches_; }
  bool anyKeyHeld() const { return !held_.empty(); }
  bool anyKeyPressed() const { return !pressed_.empty(); }

  // Pixels of pointer movement to one unit of the "Mouse X New" / "Mouse Y New" axes.
  float pointerSensitivity = 0.1f;

  // Press, move (while pressed) and release of every pointer, in order, during OnInput.
  int AddPointerListener(PointerListener listener);
  void RemovePointerListener(int id);

  // ---- short forms for game code; neutral when there is no Input ----
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
  static Vec3 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static int touchCount();
  static Touch GetTouch(int index);  // a default Touch past the end
  static bool anyKey();
  static bool anyKeyDown();

  void OnInput() override;

 private:
  void QueuePointer(PointerEvent::Type type, float x, float y, int pointerId);
  struct RawEvent {
    enum class Kind { Key, Pointer, AxisOverride, ClearOverride, Gamepad } kind;
    std::string name;  // key or axis
    bool down = false;
    PointerEvent::Type pointer = PointerEvent::Type::Down;
    Vec2 position{0, 0};
    int pointerId = 0;
    float value = 0;
  };

  void Apply(const RawEvent& e, std::set<std::string>& keysChanged, std::set<int>& pointersChanged);
  void Notify(const PointerEvent& e);
  Touch* FindTouch(int id);
  const Touch* FindTouch(int id) const;
  float KeyAxis(std::string_view positive1, std::string_view positive2, std::string_view negative1,
                std::string_view negative2) const;
  float Stick(const std::string& name) const;

  Engine* engine_;
  std::deque<RawEvent> queue_;
  std::set<std::string, std::less<>> held_, pressed_, released_;
  std::map<std::string, float, std::less<>> overrides_, gamepad_;
  std::vector<Touch> touches_;
  Vec2 pointerPosition_{0, 0};
  Vec2 pointerDelta_{0, 0};  // primary pointer, this frame
  std::vector<std::pair<int, PointerListener>> listeners_;
  int nextListener_ = 1;
  mutable std::set<std::string, std::less<>> reportedUnknown_;
  bool blocked_ = false;
};

}  // namespace platform
