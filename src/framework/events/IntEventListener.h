// Listens to an int channel and runs its LumoIntEvent response on each raise.
#pragma once

#include "framework/events/BaseEventListener.h"
#include "framework/events/IntEvent.h"
#include "framework/events/LumoEvents.h"

namespace VorletGame::Events {

class IntEventListener : public BaseEventListener<int, IntEvent, LumoIntEvent> {};

}  // namespace VorletGame::Events
