/*
 * Passes key, pointer and axis events to the current Input, looked up on each call; with no
 * current Input an event is dropped, not queued. When SB_RENDER_HAVE_INPUT is off, the same
 * functions do nothing and Available returns false, so callers need no conditional code.
 */
#include "platform/render/input_feed.h"

#if SB_RENDER_HAVE_INPUT
#include "platform/input/input.h"
#endif

namespace platform::render::input_feed {

#if SB_RENDER_HAVE_INPUT
bool Available() { return Input::Current() != nullptr; }
void Key(const std::string& name, bool down) {
  if (Input* in = Input::Current()) in->SetKey(name, down);
}
void Pointer(int id, Phase phase, Vec2 p) {
  Input* in = Input::Current();
  if (!in) return;
  switch (phase) {
    case Phase::Down: in->PointerDown(p.x, p.y, id); break;
    case Phase::Move: in->PointerMove(p.x, p.y, id); break;
    case Phase::Up: in->PointerUp(p.x, p.y, id); break;
  }
}
void Axis(const std::string& name, float value) {
  if (Input* in = Input::Current()) in->SetGamepadAxis(name, value);
}
#else
bool Available() { return false; }
void Key(const std::string&, bool) {}
void Pointer(int, Phase, Vec2) {}
void Axis(const std::string&, float) {}
#endif

}  // namespace platform::render::input_feed
