// Listens to a float channel and runs its LumoFloatEvent response on each raise.
#pragma once

#include "framework/events/BaseEventListener.h"
#include "framework/events/FloatEvent.h"
#include "framework/events/LumoEvents.h"

namespace VorletGame::Events {

class FloatEventListener : public BaseEventListener<float, FloatEvent, LumoFloatEvent> {};

}  // namespace VorletGame::Events
