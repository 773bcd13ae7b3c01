// A channel that carries a float.
#pragma once

#include "framework/events/BaseEvent.h"

namespace VorletGame::Events {

class FloatEvent : public BaseEvent<float> {};

}  // namespace VorletGame::Events
