// A channel that carries a 32-bit int.
#pragma once

#include "framework/events/BaseEvent.h"

namespace VorletGame::Events {

class IntEvent : public BaseEvent<int> {};

}  // namespace VorletGame::Events
