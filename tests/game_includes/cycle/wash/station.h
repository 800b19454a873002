// A station that calls the level back directly: the include that closes the circle.
#pragma once

#include <string>

#include "core/money.h"
#include "level/controller.h"

inline void Finish() { TaskCompleted(); }
