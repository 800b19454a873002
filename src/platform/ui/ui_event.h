// UI events: the click of a button, the value change of a slider, the press of a hold button.
// They are the engine's events (platform/engine/event.h) under the names the widgets use.
#pragma once

#include "platform/engine/event.h"

namespace platform {

using UiBinding = EventBinding;
using UiEventBase = EventBase;
template <typename... A>
using UiEventT = EventT<A...>;
using UiEvent = Event;

}  // namespace platform
