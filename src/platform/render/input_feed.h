// Where the window's keys, pointers and gamepad axes go in the input layer. Kept apart so that
// the backend builds before (and without) that layer: without it, only the UI gets pointers.
#pragma once

#include <string>

#include "platform/engine/math.h"

namespace platform::render::input_feed {

enum class Phase { Down, Move, Up };

// Key names as scripts write them: "Up", "W", "Escape", "F12"...
void Key(const std::string& name, bool down);
// id 0 is the primary pointer (the mouse, or the first finger); screen pixels, y up.
void Pointer(int id, Phase phase, Vec2 screenPx);
void Axis(const std::string& name, float value);
bool Available();

}  // namespace platform::render::input_feed
